#include "hosts/web/screen_text.h"

#include "base/cp437.h"

#include <array>

namespace {

// The one cell that `pick` takes, or -1 when none or more than one.
template <typename Pick> int only_cell(const Screen& s, Pick pick) {
    int found = -1;
    for (int i = 0; i < s.rows * s.cols; ++i) {
        if (!pick(s.cells[2 * i + 1])) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

int cursor_cell(const Screen& s) {
    const int blinking = only_cell(s, [](uint8_t attr) { return (attr & 0x80) != 0; });
    if (blinking >= 0) return blinking;
    std::array<int, 256> uses{};
    for (int i = 0; i < s.rows * s.cols; ++i) ++uses[s.cells[2 * i + 1]];
    return only_cell(s, [&](uint8_t attr) { return uses[attr] == 1; });
}

} // namespace

ScreenText screen_text(const Screen& s) {
    ScreenText out;
    if (!s.cells) return out;
    for (int r = 0; r < s.rows; ++r) {
        std::string line;
        size_t kept = 0; // the line up to its last character that is not a blank
        for (int c = 0; c < s.cols; ++c) {
            const uint8_t ch = s.cells[2 * (r * s.cols + c)];
            line += cp437_to_utf8(ch);
            if (ch != ' ' && ch != 0) kept = line.size();
        }
        line.resize(kept);
        out.text += line + "\n";
    }
    const int cell = cursor_cell(s);
    if (cell >= 0) {
        out.cursor_col = cell % s.cols;
        out.cursor_row = cell / s.cols;
        out.cursor_char = cp437_to_utf8(s.cells[2 * cell]);
    }
    return out;
}
