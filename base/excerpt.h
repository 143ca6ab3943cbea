// Bad input in a message: a short part of it, with bytes that would upset a terminal spelled
// out, so that a binary token or a whole file never reaches the screen.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// The start of `text` in double quotes, each byte outside printable ASCII as \xHH, at most
// `limit` characters between the quotes, and "..." where it was cut.
inline std::string excerpt(std::string_view text, size_t limit = 24) {
    std::string shown = "\"";
    size_t i = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char piece[5] = {char(c), '\0'};
        if (c < 0x20 || c > 0x7E) std::snprintf(piece, sizeof piece, "\\x%02X", c);
        if (shown.size() - 1 + std::strlen(piece) > limit) break;
        shown += piece;
    }
    shown += '"';
    if (i < text.size()) shown += "...";
    return shown;
}
