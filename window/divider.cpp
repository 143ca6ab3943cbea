// Divider lines across a window, in its frame colour, joined to the frame or to another line
// where they meet one.
#include "window/window.h"

#include <span>

namespace {

// A glyph found where the line passes, and what replaces it for a single and a double line.
struct Junction {
    uint8_t found, single_line, double_line;
};

constexpr Junction h_left[] = {{0xB3, 0xC3, 0xC6}, {0xBA, 0xC7, 0xCC}, {0xDB, 0xDB, 0xDB}};
constexpr Junction h_middle[] = {{0xB3, 0xC5, 0xD8}, {0xBA, 0xD7, 0xCE}};
constexpr Junction h_right[] = {{0xB3, 0xB4, 0xB5}, {0xBA, 0xB6, 0xB9}, {0xDB, 0xDB, 0xDB}};
constexpr Junction h_plain = {0, 0xC4, 0xCD};

// The block frame's top edge is ▀ and its bottom edge ▄, so the block glyphs kept here are
// the reverse ones and a vertical line simply crosses a block frame.
constexpr Junction v_top[] = {{0xC4, 0xC2, 0xD2}, {0xCD, 0xD1, 0xCB}, {0xDC, 0xDC, 0xDC}};
constexpr Junction v_middle[] = {{0xC4, 0xC5, 0xD7}, {0xCD, 0xD8, 0xCE}};
constexpr Junction v_bottom[] = {{0xC4, 0xC1, 0xD0}, {0xCD, 0xCF, 0xCA}, {0xDF, 0xDF, 0xDF}};
constexpr Junction v_plain = {0, 0xB3, 0xBA};

uint8_t junction(uint8_t found, int16_t kind, std::span<const Junction> table,
                 const Junction& plain) {
    const Junction* j = &plain;
    for (const Junction& row : table)
        if (row.found == found) j = &row;
    return kind == 1 ? j->single_line : j->double_line;
}

// The first cell, the last cell or one between, of a line of `length` cells.
std::span<const Junction> place(int16_t at, int16_t length, std::span<const Junction> first,
                                std::span<const Junction> middle, std::span<const Junction> last) {
    if (at == 0) return first;
    if (at == length - 1) return last;
    return middle;
}

void set_flag(TextWindow& w, uint16_t flag, bool on) {
    w.flags = on ? uint16_t(w.flags | flag) : uint16_t(w.flags & ~flag);
}

// What a divider changes while it draws. has_frame, text_attr and the cursor go on the state
// stack in that order; they are kept here as well, so they come back even when the stack was
// full and refused them.
struct LineState {
    uint16_t frame, attr, advance;
    int16_t col, row;
};

// The line is drawn cell by cell at a cursor placed each time, with auto_advance clear for the
// duration, so that neither a clear auto_advance nor a set wrap can move the cursor off the
// line or scroll the window. auto_advance is kept here only, not on the stack.
LineState begin_line(TextWindow& win) {
    LineState s{uint16_t(win.flags & win_flag::has_frame), win.text_attr,
                uint16_t(win.flags & win_flag::auto_advance), win.cur_col, win.cur_row};
    win_state_push(s.frame);
    win_state_push(s.attr);
    win_state_push(uint16_t(s.col));
    win_state_push(uint16_t(s.row));
    set_flag(win, win_flag::has_frame | win_flag::auto_advance, false);
    win.text_attr = win.frame_attr;
    return s;
}

void end_line(TextWindow& win, LineState s) {
    win_state_pop(s.row);
    win_state_pop(s.col);
    win_state_pop(s.attr);
    win_state_pop(s.frame);
    win.cur_col = s.col;
    win.cur_row = s.row;
    win.text_attr = s.attr;
    set_flag(win, win_flag::auto_advance, s.advance != 0);
    set_flag(win, win_flag::has_frame, s.frame != 0);
}

int16_t frame_offset(const TextWindow& win) {
    return win.frame_style != 0 ? 1 : 0;
}

} // namespace

void win_hdivider(int16_t row, int16_t kind, TextWindow& win) {
    const int r = row + frame_offset(win);
    if (!win_has_buffers(win) || r < 0 || r >= win.height) return;
    const LineState saved = begin_line(win);
    win.cur_row = int16_t(r);
    for (int16_t c = 0; c < win.width; ++c) {
        win.cur_col = c;
        auto table = place(c, win.width, h_left, h_middle, h_right);
        win_put_char(junction(win_read_char(win), kind, table, h_plain), win);
    }
    end_line(win, saved);
}

void win_vdivider(int16_t col, int16_t kind, TextWindow& win) {
    const int c = col + frame_offset(win);
    if (!win_has_buffers(win) || c < 0 || c >= win.width) return;
    const LineState saved = begin_line(win);
    win.cur_col = int16_t(c);
    for (int16_t r = 0; r < win.height; ++r) {
        win.cur_row = r;
        auto table = place(r, win.height, v_top, v_middle, v_bottom);
        win_put_char(junction(win_read_char(win), kind, table, v_plain), win);
    }
    end_line(win, saved);
}
