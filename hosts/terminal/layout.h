// Where the PC's screen sits in the terminal: centred, each cell one or two columns wide.
// Pure: no terminal is needed.
#pragma once

struct Layout {
    int cell_width = 1; // terminal columns per cell
    int left = 0;       // terminal column of cell (0, 0)
    int top = 0;        // terminal row of cell (0, 0)
    int cols = 0;       // the screen's size in cells
    int rows = 0;
    bool fits = false; // false: the terminal is too small and shows a notice instead
    bool operator==(const Layout&) const = default;
};

// Two columns a cell where the terminal has room for them (so a 40-column screen keeps the
// shape it has on a PC), one with `narrow` or on a narrower terminal.
Layout layout_for(int term_cols, int term_rows, int cols, int rows, bool narrow);

// The screen cell under terminal column x, row y; false outside the screen.
bool cell_at(const Layout& layout, int x, int y, int& col, int& row);
