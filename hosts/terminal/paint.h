// The bytes that change what a terminal shows. Attributes change by as little as they can and
// stay as the last cell left them (no reset after each frame); the cursor goes the shortest
// way to the next cell that changed. Pure: the terminal's own strings come in TermStrings.
#pragma once

#include <array>
#include <functional>
#include <string>

// What a terminal needs to be sent, from its terminfo entry ("" where it has none).
struct TermStrings {
    std::string sgr0, bold, blink, reverse, underline;
    std::array<std::string, 256> fg, bg; // setaf and setab of each colour
    std::string cub1;                    // one column left
    std::string clear;                   // the screen blank, the cursor at the top left
    std::function<std::string(int row, int col)> cup;
    int cols = 80; // writing the last column leaves the cursor where the terminal likes
    // Every attribute string above is one ECMA-48 "ESC [ ... m": several go in one sequence.
    bool sgr_merges = false;
};

// The terminal's strings from the terminfo entry in use (after setupterm or newterm).
TermStrings term_strings_from_terminfo(int cols);
// Whether every attribute string is one SGR sequence; sets sgr_merges.
void term_strings_check_merge(TermStrings& t);

// How the terminal draws what comes next; -1 is its default colour.
struct Pen {
    bool bold = false, blink = false, reverse = false, underline = false;
    short fg = -1, bg = -1;
    bool operator==(const Pen&) const = default;
};

// What the terminal shows now, as far as the bytes sent so far tell.
struct Painter {
    Pen pen;
    bool pen_known = false;
    int row = -1, col = -1; // the cursor; -1 when not known
    std::string out;        // bytes not yet sent
};

void paint_forget(Painter& p);                      // after output from elsewhere
void paint_clear(Painter& p, const TermStrings& t); // the whole screen blank
void paint_move(Painter& p, const TermStrings& t, int row, int col);
void paint_pen(Painter& p, const TermStrings& t, const Pen& pen);
void paint_glyph(Painter& p, const TermStrings& t, char32_t glyph); // one column
