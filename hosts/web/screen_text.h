// The screen as text for a screen reader: what a sighted pupil reads. Its rows as lines, with
// the glyphs that draw frames, bars and pictures left out; while a framed box is up, the box's
// title and text alone, since the page behind it shows only in pieces around its edges. And
// the cell that stands for the program's cursor (the one blinking cell, or else the one cell
// whose colours no other cell has), with its letter and place.
#pragma once

#include "platform/host.h"

#include <string>

struct ScreenText {
    std::string text;    // one line per row, UTF-8, blanks at the ends of rows left out; in a
                         // box, its non-blank rows without the blanks at either end
    bool box = false;    // the text is a box's
    int cursor_col = -1; // -1: no cell stands out as a cursor
    int cursor_row = -1;
    std::string cursor_char; // UTF-8; a blank cell gives " "
    bool operator==(const ScreenText&) const = default;
};

// A frame, bar or block glyph of code page 437 (0xB0 to 0xDF): drawing, not text.
bool screen_text_graphic(uint8_t ch);

ScreenText screen_text(const Screen& screen);
