/*
 * Centres a screen of cells in the terminal and maps terminal positions back to cells through the
 * same Layout.
 */
#include "hosts/terminal/layout.h"

Layout layout_for(int term_cols, int term_rows, int cols, int rows, bool narrow, bool top_blank) {
    Layout l;
    l.cols = cols;
    l.rows = rows;
    l.cell_width = !narrow && term_cols >= 2 * cols ? 2 : 1;
    const bool one_short = rows > 1 && term_rows == rows - 1;
    l.fits = cols > 0 && rows > 0 && term_cols >= cols && (term_rows >= rows || one_short);
    if (!l.fits) return l;
    l.shown_rows = one_short ? rows - 1 : rows;
    l.first_row = one_short && top_blank ? 1 : 0;
    // An odd spare column falls on the right: 83 columns for 80 cells give left 1.
    l.left = (term_cols - cols * l.cell_width) / 2;
    l.top = (term_rows - l.shown_rows) / 2;
    return l;
}

TermSize smallest_terminal(int cols, int rows) {
    return {cols, rows > 1 ? rows - 1 : rows};
}

bool cell_at(const Layout& layout, int x, int y, int& col, int& row) {
    // Checked before dividing: with two-column cells, -1 / 2 rounds to 0 and would pass as column
    // 0.
    if (!layout.fits || x < layout.left || y < layout.top) return false;
    col = (x - layout.left) / layout.cell_width;
    row = y - layout.top + layout.first_row;
    return col < layout.cols && row < layout.first_row + layout.shown_rows;
}
