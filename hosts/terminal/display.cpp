#include "hosts/terminal/display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <cwchar>

namespace {

constexpr int max_cols = 80, max_rows = 50;

struct Display {
    ColourModel model = ColourModel::mono;
    bool no_blink = false;
    bool narrow = false;
    std::array<char32_t, 256> glyphs{};
    // The screen as the terminal now shows it; valid only when `drawn` is set.
    std::array<uint8_t, 2 * max_cols * max_rows> shown{};
    Screen last{};
    Layout layout{};
    bool drawn = false;
    bool notice_up = false;
    int cursor = -1; // curs_set visibility last asked for
    int cursor_x = -1, cursor_y = -1;
};

Display d;

// A glyph the terminal cannot show in exactly one column would push the rest of the row
// aside; its ASCII stand-in is shown instead.
void build_glyphs(bool unicode) {
    for (int ch = 0; ch < 256; ++ch) {
        char32_t g = cell_glyph(uint8_t(ch), unicode);
        if (unicode && ::wcwidth(wchar_t(g)) != 1) g = cell_glyph(uint8_t(ch), false);
        d.glyphs[size_t(ch)] = g;
    }
}

void put(int y, int x, char32_t glyph, attr_t attrs, short pair) {
    wchar_t text[2] = {wchar_t(glyph), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &cc);
}

void draw_cell(const Screen& s, int col, int row) {
    const uint8_t* cell = s.cells + 2 * (row * s.cols + col);
    CellLook look = look_of(cell[1], d.model, d.no_blink);
    attr_t attrs = (look.bold ? A_BOLD : 0) | (look.blink ? A_BLINK : 0) |
                   (look.reverse ? A_REVERSE : 0) | (look.underline ? A_UNDERLINE : 0);
    int y = d.layout.top + row, x = d.layout.left + col * d.layout.cell_width;
    put(y, x, look.blank ? U' ' : d.glyphs[cell[0]], attrs, look.pair);
    if (d.layout.cell_width == 2)
        put(y, x + 1, look.blank ? U' ' : d.glyphs[second_column(cell[0])], attrs, look.pair);
}

void show_notice(const Screen& s) {
    char size[40];
    std::snprintf(size, sizeof size, "at least %d x %d.", s.cols, s.rows);
    const char* lines[] = {"Please make this window larger:", size};
    erase();
    int top = std::max(0, (LINES - 2) / 2);
    for (int i = 0; i < 2 && top + i < LINES; ++i) {
        int length = int(std::strlen(lines[i]));
        int x = std::max(0, (COLS - length) / 2);
        mvaddnstr(top + i, x, lines[i], COLS - x);
    }
}

void set_cursor(int visibility) {
    if (visibility == d.cursor) return;
    d.cursor = visibility;
    curs_set(visibility);
    leaveok(stdscr, visibility == 0); // a hidden cursor need not be moved at all
}

// The hardware cursor where the PC shows it: an underline, or a block for a tall shape.
// True when it changed.
bool place_cursor(const Screen& s) {
    int visibility = 0, x = -1, y = -1;
    if (s.cursor_visible && d.layout.fits) {
        y = d.layout.top + s.cursor_row;
        x = d.layout.left + s.cursor_col * d.layout.cell_width;
        visibility = s.cursor_last - s.cursor_first >= 3 ? 2 : 1;
    }
    bool changed = visibility != d.cursor || x != d.cursor_x || y != d.cursor_y;
    set_cursor(visibility);
    d.cursor_x = x;
    d.cursor_y = y;
    if (visibility) move(y, x); // after the cells, so that drawing them leaves it here
    return changed;
}

bool same_geometry(const Screen& a, const Screen& b) {
    return a.cols == b.cols && a.rows == b.rows && a.mode == b.mode;
}

// Draws the cells that differ from what is shown; true when any did.
bool draw_changes(const Screen& s) {
    bool any = false;
    for (int row = 0; row < s.rows; ++row) {
        for (int col = 0; col < s.cols; ++col) {
            size_t i = size_t(2 * (row * s.cols + col));
            if (d.drawn && d.shown[i] == s.cells[i] && d.shown[i + 1] == s.cells[i + 1]) continue;
            draw_cell(s, col, row);
            any = true;
        }
    }
    return any;
}

void remember(const Screen& s) {
    if (s.cells != d.shown.data())
        std::memcpy(d.shown.data(), s.cells, size_t(2 * s.cols * s.rows));
    d.last = s;
    d.last.cells = d.shown.data();
}

} // namespace

void display_begin(ColourModel model, bool no_blink, bool unicode, bool narrow) {
    d = Display{};
    d.model = model;
    d.no_blink = no_blink;
    d.narrow = narrow;
    build_glyphs(unicode);
}

void display_present(const Screen& screen) {
    const Screen& s = screen;
    if (!s.cells || s.cols < 1 || s.cols > max_cols || s.rows < 1 || s.rows > max_rows) return;
    Layout layout = layout_for(COLS, LINES, s.cols, s.rows, d.narrow);
    if (!(layout == d.layout) || !same_geometry(s, d.last)) d.drawn = false;
    d.layout = layout;
    if (!layout.fits) {
        remember(s);
        d.drawn = false;
        if (d.notice_up) return;
        show_notice(s);
        set_cursor(0);
        refresh();
        d.notice_up = true;
        return;
    }
    if (d.drawn && std::memcmp(d.shown.data(), s.cells, size_t(2 * s.cols * s.rows)) == 0) {
        d.last.cursor_col = s.cursor_col; // nothing else changed: the usual case while waiting
        d.last.cursor_row = s.cursor_row;
        d.last.cursor_visible = s.cursor_visible;
        if (place_cursor(s)) refresh();
        return;
    }
    if (!d.drawn) erase();
    d.notice_up = false;
    bool changed = draw_changes(s);
    d.drawn = true;
    remember(s);
    if (place_cursor(s) || changed) refresh();
}

void display_invalidate() {
    d.drawn = false;
    d.notice_up = false;
    d.cursor = -1;
    d.cursor_x = d.cursor_y = -1;
    clearok(curscr, TRUE);
}

void display_redraw() {
    if (d.last.cells) display_present(d.last);
}

const Layout& display_layout() {
    return d.layout;
}
