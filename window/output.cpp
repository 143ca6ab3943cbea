// Text output into windows: every character goes to the screen cell (unless another window
// covers it) and to the window's own cell buffer in the same step.
#include "window/window.h"

#include "screen/video.h"
#include "window/internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

using namespace win_internal;

Attr text_attr(const TextWindow& win) {
    return attr_for_display(Attr(win.text_attr & 0xFF));
}

// Writes one cell at its places; a covered screen cell is skipped, a missing place dropped.
void write_cell(const CursorCells& p, uint8_t ch, Attr a, bool masked) {
    if (p.screen && !(masked && *p.mask != 0)) {
        p.screen[0] = ch;
        p.screen[1] = a;
    }
    if (p.cell) {
        p.cell[0] = ch;
        p.cell[1] = a;
    }
}

// Moves the cursor to column 0 of the next line, scrolling at the end of the region.
void new_line(int16_t scroll_bottom, TextWindow& win) {
    win.cur_col = 0;
    ++win.cur_row;
    if (win.cur_row >= scroll_bottom) {
        --win.cur_row;
        win_scroll(0, win);
    }
}

// The loop shared by runs of one character (str null) and strings: the places move along the
// row with each character; with auto_advance the cursor follows and wraps at the inner width.
void put_run(const char* str, uint8_t ch, int16_t count, TextWindow& win) {
    if (!win_has_buffers(win)) return;
    const bool masked = flag_set(win, win_flag::use_mask);
    const Attr a = text_attr(win);
    const int16_t iw = win_inner_width(win);
    const int16_t sb = win.scroll_bottom;
    const int f = frame_offset(win);
    int x = win.cur_col + f, y = win.cur_row + f;
    for (; count > 0 && !(str && *str == '\0'); --count) {
        const uint8_t c = str ? uint8_t(*str++) : ch;
        write_cell(win_cell_places(win, x, y), c, a, masked);
        ++x;
        if (!flag_set(win, win_flag::auto_advance)) continue;
        if (++win.cur_col < iw) continue;
        new_line(sb, win);
        x = win.cur_col + f;
        y = win.cur_row + f;
    }
}

// The column for win_text_at's negative codes; a string wider than the window starts at 0.
int16_t code_column(int16_t code, const char* str, const TextWindow& win) {
    const long room = long(win_inner_width(win)) - long(std::strlen(str));
    long col = 0;
    if (code == -1) col = room / 2;
    if (code == -3) col = room;
    return int16_t(col < 0 ? 0 : col);
}

void move_row(int from, int to, int iw, TextWindow& win) {
    const int f = frame_offset(win);
    uint8_t* src = win.cells + 2 * ((from + f) * win.width + f);
    uint8_t* dst = win.cells + 2 * ((to + f) * win.width + f);
    std::memmove(dst, src, size_t(2 * iw));
}

void blank_row(int row, int iw, Attr a, TextWindow& win) {
    uint8_t* cell = win.cells + 2 * ((row + frame_offset(win)) * win.width + frame_offset(win));
    for (int i = 0; i < iw; ++i, cell += 2) {
        cell[0] = ' ';
        cell[1] = a;
    }
}

} // namespace

void win_set_colour(uint8_t attr, TextWindow& win) {
    win.text_attr = attr;
}

void win_put_char(uint8_t ch, TextWindow& win) {
    if (!win_has_buffers(win)) return;
    write_cell(win_cursor_cells(win), ch, text_attr(win), flag_set(win, win_flag::use_mask));
    if (flag_set(win, win_flag::auto_advance)) win_advance(win);
}

uint8_t win_read_char(TextWindow& win) {
    CursorCells p = win_cursor_cells(win);
    return p.cell ? p.cell[0] : uint8_t(' ');
}

void win_repeat_char(int16_t count, uint8_t ch, TextWindow& win) {
    put_run(nullptr, ch, count, win);
}

void win_put_text(const char* str, TextWindow& win) {
    win_put_text_n(str, 32000, win);
}

void win_put_text_n(const char* str, int16_t count, TextWindow& win) {
    if (str) put_run(str, 0, count, win);
}

void win_text_at(int16_t col, int16_t row, const char* str, TextWindow& win) {
    if (!str || !win_has_buffers(win)) return;
    win.cur_col = col < 0 ? code_column(col, str, win) : col;
    win.cur_row = row;
    win_put_text(str, win);
}

int win_printf(TextWindow& win, const char* fmt, ...) {
    char buffer[256] = "";
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) return n;
    // Longer text is cut to what the buffer holds.
    win_put_text(buffer, win);
    return n < int(sizeof buffer) ? n : int(sizeof buffer) - 1;
}

int16_t win_advance(TextWindow& win) {
    if (!win_has_buffers(win)) return 0;
    const int16_t iw = win_inner_width(win);
    if (!flag_set(win, win_flag::wrap)) {
        if (win.cur_col < iw - 1) ++win.cur_col;
        return 0;
    }
    if (++win.cur_col < iw) return 0;
    new_line(win.scroll_bottom, win);
    return 1;
}

void win_scroll(int16_t direction, TextWindow& win) {
    if (!win_has_buffers(win) || !flag_set(win, win_flag::scroll_enabled)) return;
    if (direction != 0 && direction != 1) return;
    const int iw = win_inner_width(win);
    const int ih = win_inner_height(win);
    // Only rows inside the window take part, whatever the region fields say.
    const int top = win.scroll_top < 0 ? 0 : win.scroll_top;
    const int bottom = win.scroll_bottom > ih ? ih : win.scroll_bottom;
    if (bottom <= top || iw <= 0) return;
    const int n = bottom - top - 1;
    int row = direction == 0 ? top : bottom - 2;
    for (int i = 0; i < n; ++i) {
        if (direction == 0) {
            move_row(row + 1, row, iw, win);
            ++row;
        } else {
            move_row(row, row + 1, iw, win);
            --row;
        }
    }
    if (direction == 1) ++row;
    blank_row(row, iw, text_attr(win), win);
    win_copy_area(1, 0, win);
}

void win_vertical_run(int16_t count, uint8_t ch, TextWindow& win) {
    if (!win_has_buffers(win)) return;
    const int16_t c = win.cur_col, r = win.cur_row;
    for (int16_t i = 0; i < count; ++i) {
        win.cur_col = c;
        win.cur_row = int16_t(r + i);
        win_put_char(ch, win);
    }
}
