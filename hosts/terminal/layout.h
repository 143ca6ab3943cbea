// Where the PC's screen sits in the terminal: centred, each cell one or two columns wide.
// Pure: no terminal is needed.
#pragma once

struct Layout {
    int cell_width = 1; // terminal columns per cell
    int left = 0;       // terminal column of cell (0, first_row)
    int top = 0;        // terminal row of cell (0, first_row)
    int cols = 0;       // the screen's size in cells
    int rows = 0;
    bool fits = false; // false: the terminal is too small and shows a notice instead
    // A terminal one row short (80x24 for a 25-row screen) shows all rows but one: the top
    // row when it is blank, else the last (where the action row stands, whose keys work
    // without it).
    int first_row = 0;
    int shown_rows = 0;
    bool operator==(const Layout&) const = default;
};

// Two columns a cell where the terminal has room for them (so a 40-column screen keeps the
// shape it has on a PC), one with `narrow` or on a narrower terminal. `top_blank`: the
// screen's top row holds nothing, so a terminal one row short may leave it out.
Layout layout_for(int term_cols, int term_rows, int cols, int rows, bool narrow,
                  bool top_blank = false);

// The smallest terminal that shows a screen of cols x rows: one column a cell, and one row
// short. The notice asks for this much.
struct TermSize {
    int cols = 0, rows = 0;
    bool operator==(const TermSize&) const = default;
};
TermSize smallest_terminal(int cols, int rows);

// The screen cell under terminal column x, row y; false outside the screen.
bool cell_at(const Layout& layout, int x, int y, int& col, int& row);
