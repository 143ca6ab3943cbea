// Bad input in a message: a short part of it, with bytes that would upset a terminal spelled
// out, so that a binary token or a whole file never reaches the screen.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// `text` in double quotes, at most `limit` characters of it, each byte outside printable
// ASCII as \xHH, and "..." where it was cut.
inline std::string excerpt(std::string_view text, size_t limit = 24) {
    std::string shown = "\"";
    size_t i = 0;
    for (; i < text.size() && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c <= 0x7E) {
            shown += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    shown += '"';
    if (i < text.size()) shown += "...";
    return shown;
}
