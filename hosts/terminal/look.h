// How a cell looks in a terminal: its glyph, the glyph of its second column, and its colours as
// a curses colour pair with bold, blink, reverse and underline. Pure: no terminal is needed.
#pragma once

#include "hosts/common/look.h"

#include <cstdint>

enum class ColourModel {
    sixteen, // 16 foregrounds on 8 backgrounds, one colour pair each
    eight,   // 8 colours and 64 pairs (the Linux console): bright foregrounds through bold
    mono,    // no colours: the program maps its attributes for a monochrome display
    bright,  // without blinking: 16 foregrounds on 16 backgrounds
    palette, // the high-contrast look: a pair for each attribute from the 256-colour palette
};

// The model for a terminal and a look: `palette` only for the high-contrast look, which needs
// 256 colours; `bright` for a look without blinking where the terminal has the pairs.
ColourModel colour_model(bool has_colours, int colours, int pairs, const Look& look = {});

struct CellLook {
    short pair = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool blank = false;     // foreground and background are the same: no glyph is seen
    bool underline = false; // a mark that may not blink, where no bright background can show
    bool operator==(const CellLook&) const = default;
};

CellLook look_of(uint8_t attr, ColourModel model, bool no_blink = false);

// The colour pairs a model uses are 1..last_pair(model), none in mono.
short last_pair(ColourModel model);
// The curses foreground and background of a pair.
void pair_colours(short pair, ColourModel model, short& fg, short& bg);
// The curses colour number of a PC colour (0-15): the PC counts blue first, curses red first.
short curses_colour(int pc_colour);

// The code page 437 character that fills the second column of a two-column cell: the same
// block or line again, the horizontal line that leaves a corner or junction to the right, or a
// blank.
uint8_t second_column(uint8_t ch);

// What a terminal shows for a code page 437 character: its Unicode glyph, or a plain ASCII
// stand-in when `unicode` is false (a terminal that cannot show the glyph in one column).
char32_t cell_glyph(uint8_t ch, bool unicode);
