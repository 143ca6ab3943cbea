// Divider lines across a window, in its frame colour, joined to the frame or to another line
// where they meet one.
#include "window/internal.h"
#include "window/window.h"

#include <span>

namespace {

using namespace win_internal;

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

// What a divider changes while it draws: has_frame, text_attr and the cursor go on the state
// stack in that order.
constexpr Kept line_pushed[] = {Kept::frame, Kept::attr, Kept::col, Kept::row};
// The line is drawn cell by cell at a cursor placed each time, with auto_advance clear for the
// duration, so that neither a clear auto_advance nor a set wrap can move the cursor off the
// line or scroll the window. auto_advance is put back as well, but it is not on the stack.
constexpr Kept line_put_back[] = {Kept::frame, Kept::attr, Kept::col, Kept::row, Kept::advance};

KeptState begin_line(TextWindow& win) {
    KeptState s = keep_state(win);
    push_state(s, line_pushed);
    set_flag(win, win_flag::has_frame | win_flag::auto_advance, false);
    win.text_attr = win.frame_attr;
    return s;
}

void end_line(TextWindow& win, KeptState s) {
    pop_state(s, line_pushed);
    put_back(win, s, line_put_back);
}

// A divider finds its row or column by the frame style, whatever has_frame says.
int16_t line_offset(const TextWindow& win) {
    return win.frame_style != 0 ? 1 : 0;
}

} // namespace

void win_hdivider(int16_t row, int16_t kind, TextWindow& win) {
    const int r = row + line_offset(win);
    if (!win_has_buffers(win) || r < 0 || r >= win.height) return;
    const KeptState saved = begin_line(win);
    win.cur_row = int16_t(r);
    for (int16_t c = 0; c < win.width; ++c) {
        win.cur_col = c;
        auto table = place(c, win.width, h_left, h_middle, h_right);
        win_put_char(junction(win_read_char(win), kind, table, h_plain), win);
    }
    end_line(win, saved);
}

void win_vdivider(int16_t col, int16_t kind, TextWindow& win) {
    const int c = col + line_offset(win);
    if (!win_has_buffers(win) || c < 0 || c >= win.width) return;
    const KeptState saved = begin_line(win);
    win.cur_col = int16_t(c);
    for (int16_t r = 0; r < win.height; ++r) {
        win.cur_row = r;
        auto table = place(r, win.height, v_top, v_middle, v_bottom);
        win_put_char(junction(win_read_char(win), kind, table, v_plain), win);
    }
    end_line(win, saved);
}
