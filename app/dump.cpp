/*
 * Turns the screen's cells, and a run's log lines, into plain text that can be written out or
 * compared.
 */
#include "app/dump.h"

#include "base/cp437.h"

#include <cstdio>

std::string screen_dump(const Screen& screen, uint64_t ticks) {
    std::string out;
    for (int r = 0; r < screen.rows; ++r) {
        // A cell is two bytes, character then attribute: with 80 columns, row 1, column 2 has its
        // character at 164 and its attribute at 165.
        for (int c = 0; c < screen.cols; ++c)
            out += cp437_to_utf8(screen.cells[2 * (r * screen.cols + c)]);
        out += '\n';
    }
    out += std::string(size_t(screen.cols), '-');
    out += '\n';
    // Two hex digits and the closing zero.
    char hex[3];
    for (int r = 0; r < screen.rows; ++r) {
        for (int c = 0; c < screen.cols; ++c) {
            std::snprintf(hex, sizeof hex, "%02x", screen.cells[2 * (r * screen.cols + c) + 1]);
            out += hex;
        }
        out += '\n';
    }
    out += "ticks: " + std::to_string(ticks) + "\n";
    return out;
}

std::string sound_log_text(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}
