// The screen as text for a screen reader: its rows as lines, and the cell that stands for the
// program's cursor (the one blinking cell, or else the one cell whose colours no other cell
// has), with its letter and place.
#pragma once

#include "platform/host.h"

#include <string>

struct ScreenText {
    std::string text;    // one line per row, UTF-8, blanks at the ends of rows left out
    int cursor_col = -1; // -1: no cell stands out as a cursor
    int cursor_row = -1;
    std::string cursor_char; // UTF-8; a blank cell gives " "
    bool operator==(const ScreenText&) const = default;
};

ScreenText screen_text(const Screen& screen);
