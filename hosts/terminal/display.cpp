#include "hosts/terminal/display.h"

#include "hosts/terminal/paint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <cwchar>

namespace {

constexpr int max_cols = 80, max_rows = 50;

// The cells go out as this host's own bytes (hosts/terminal/paint.h): curses would end every
// frame with 22 bytes of attribute resets and send each colour apart. Curses keeps the
// terminal's modes, its input and the cursor's visibility, and draws nothing.
struct Display {
    std::FILE* out = nullptr;
    TermStrings strings;
    Painter painter;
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

Pen pen_of(const CellLook& look) {
    Pen pen;
    pen.bold = look.bold;
    pen.blink = look.blink;
    pen.reverse = look.reverse;
    pen.underline = look.underline;
    if (look.pair > 0) pair_colours(look.pair, d.model, pen.fg, pen.bg);
    return pen;
}

void draw_cell(const Screen& s, int col, int row) {
    const uint8_t* cell = s.cells + 2 * (row * s.cols + col);
    CellLook look = look_of(cell[1], d.model, d.no_blink);
    if (row < d.layout.first_row || row >= d.layout.first_row + d.layout.shown_rows) return;
    int y = d.layout.top + row - d.layout.first_row, x = d.layout.left + col * d.layout.cell_width;
    paint_move(d.painter, d.strings, y, x);
    paint_pen(d.painter, d.strings, pen_of(look));
    paint_glyph(d.painter, d.strings, look.blank ? U' ' : d.glyphs[cell[0]]);
    if (d.layout.cell_width == 2)
        paint_glyph(d.painter, d.strings, look.blank ? U' ' : d.glyphs[second_column(cell[0])]);
}

// What was painted goes to the terminal now, ending in the terminal's own attributes: what
// else may write to it (a shell, after the program is stopped from outside) writes plainly.
void send() {
    if (d.painter.out.empty()) return;
    paint_pen(d.painter, d.strings, Pen{});
    std::fwrite(d.painter.out.data(), 1, d.painter.out.size(), d.out);
    std::fflush(d.out);
    d.painter.out.clear();
}

void clear_screen() {
    d.strings.cols = COLS;
    paint_clear(d.painter, d.strings);
}

void show_notice(const Screen& s) {
    char size[40];
    const TermSize least = smallest_terminal(s.cols, s.rows);
    std::snprintf(size, sizeof size, "at least %d x %d.", least.cols, least.rows);
    const char* lines[] = {"Please make this window larger:", size};
    clear_screen();
    int top = std::max(0, (LINES - 2) / 2);
    for (int i = 0; i < 2 && top + i < LINES; ++i) {
        int length = int(std::strlen(lines[i]));
        int x = std::max(0, (COLS - length) / 2);
        paint_move(d.painter, d.strings, top + i, x);
        for (int c = 0; c < length && x + c < COLS; ++c)
            paint_glyph(d.painter, d.strings, char32_t(uint8_t(lines[i][c])));
    }
}

void set_cursor(int visibility) {
    if (visibility == d.cursor) return;
    d.cursor = visibility;
    curs_set(visibility);
}

// The hardware cursor where the PC shows it: an underline, or a block for a tall shape.
// True when it changed.
bool place_cursor(const Screen& s) {
    int visibility = 0, x = -1, y = -1;
    const int shown_row = s.cursor_row - d.layout.first_row;
    if (s.cursor_visible && d.layout.fits && shown_row >= 0 && shown_row < d.layout.shown_rows) {
        y = d.layout.top + shown_row;
        x = d.layout.left + s.cursor_col * d.layout.cell_width;
        visibility = s.cursor_last - s.cursor_first >= 3 ? 2 : 1;
    }
    bool changed = visibility != d.cursor || x != d.cursor_x || y != d.cursor_y;
    set_cursor(visibility);
    d.cursor_x = x;
    d.cursor_y = y;
    if (visibility) paint_move(d.painter, d.strings, y, x); // after the cells
    return changed;
}

// No glyph on the top row: only blanks, whatever their colours.
bool top_row_blank(const Screen& s) {
    for (int col = 0; col < s.cols; ++col) {
        const uint8_t ch = s.cells[2 * col];
        if (ch != ' ' && ch != 0 && ch != 0xFF) return false;
    }
    return true;
}

bool same_geometry(const Screen& a, const Screen& b) {
    return a.cols == b.cols && a.rows == b.rows && a.mode == b.mode;
}

bool cell_changed(const Screen& s, int col, int row) {
    size_t i = size_t(2 * (row * s.cols + col));
    return !d.drawn || d.shown[i] != s.cells[i] || d.shown[i + 1] != s.cells[i + 1];
}

int utf8_length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Unchanged cells between two changes on a row are written again when that is shorter than
// moving the cursor over them, and needs no other attributes.
bool rewrite_gap(const Screen& s, int row, int from, int to) {
    if (from < 0 || from >= to) return false;
    int bytes = 0;
    for (int col = from; col < to; ++col) {
        const uint8_t* cell = s.cells + 2 * (row * s.cols + col);
        CellLook look = look_of(cell[1], d.model, d.no_blink);
        if (!(pen_of(look) == d.painter.pen)) return false;
        bytes += look.blank
                     ? d.layout.cell_width
                     : utf8_length(d.glyphs[cell[0]]) +
                           (d.layout.cell_width == 2 ? utf8_length(d.glyphs[second_column(cell[0])])
                                                     : 0);
    }
    int y = d.layout.top + row, x = d.layout.left + to * d.layout.cell_width;
    return size_t(bytes) < d.strings.cup(y, x).size();
}

// Draws the cells that differ from what is shown.
void draw_changes(const Screen& s) {
    for (int row = 0; row < s.rows; ++row) {
        int next = -1; // the column after the last one drawn on this row
        for (int col = 0; col < s.cols; ++col) {
            if (!cell_changed(s, col, row)) continue;
            if (rewrite_gap(s, row, next, col))
                for (int gap = next; gap < col; ++gap) draw_cell(s, gap, row);
            draw_cell(s, col, row);
            next = col + 1;
        }
    }
}

void remember(const Screen& s) {
    if (s.cells != d.shown.data())
        std::memcpy(d.shown.data(), s.cells, size_t(2 * s.cols * s.rows));
    d.last = s;
    d.last.cells = d.shown.data();
}

} // namespace

void display_begin(std::FILE* out, ColourModel model, bool no_blink, bool unicode, bool narrow) {
    d = Display{};
    d.out = out;
    d.strings = term_strings_from_terminfo(COLS);
    d.model = model;
    d.no_blink = no_blink;
    d.narrow = narrow;
    build_glyphs(unicode);
}

void display_present(const Screen& screen) {
    const Screen& s = screen;
    if (!s.cells || s.cols < 1 || s.cols > max_cols || s.rows < 1 || s.rows > max_rows) return;
    Layout layout = layout_for(COLS, LINES, s.cols, s.rows, d.narrow, top_row_blank(s));
    if (!(layout == d.layout) || !same_geometry(s, d.last)) d.drawn = false;
    d.layout = layout;
    if (!layout.fits) {
        remember(s);
        d.drawn = false;
        if (d.notice_up) return;
        show_notice(s);
        set_cursor(0);
        send();
        d.notice_up = true;
        return;
    }
    if (d.drawn && std::memcmp(d.shown.data(), s.cells, size_t(2 * s.cols * s.rows)) == 0) {
        d.last.cursor_col = s.cursor_col; // nothing else changed: the usual case while waiting
        d.last.cursor_row = s.cursor_row;
        d.last.cursor_visible = s.cursor_visible;
        place_cursor(s);
        send();
        return;
    }
    if (!d.drawn) clear_screen();
    d.notice_up = false;
    draw_changes(s);
    d.drawn = true;
    remember(s);
    place_cursor(s);
    send();
}

void display_invalidate() {
    d.drawn = false;
    d.notice_up = false;
    d.cursor = -1;
    d.cursor_x = d.cursor_y = -1;
    paint_forget(d.painter); // curses may have drawn meanwhile
}

void display_redraw() {
    if (d.last.cells) display_present(d.last);
}

const Layout& display_layout() {
    return d.layout;
}
