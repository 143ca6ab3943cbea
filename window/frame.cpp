// Frames: the outer ring of a framed window drawn from a table of line-drawing glyphs, with an
// optional title on the top edge.
#include "window/internal.h"
#include "window/window.h"

#include <cstring>

// Per style: left, top, right, bottom edge; top-left, top-right, bottom-left, bottom-right
// corner; junctions of a single line with the left, right, top and bottom edge; a crossing.
const uint8_t frame_glyphs[6][13] = {
    {0xB3, 0xC4, 0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5}, // no frame
    {0xB3, 0xC4, 0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5}, // single
    {0xBA, 0xCD, 0xBA, 0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xC7, 0xB6, 0xD1, 0xCF, 0xC5}, // double
    {0xDB, 0xDF, 0xDB, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDC, 0xDB, 0xDB, 0xDB}, // block
    {0xB3, 0xC4, 0xBA, 0xCD, 0xDA, 0xB7, 0xD4, 0xBC, 0xC3, 0xB6, 0xC2, 0xCF, 0xC5}, // mixed
    {0xB3, 0x20, 0xBA, 0xCD, 0xB8, 0xC9, 0xD4, 0xBC, 0xC3, 0xB6, 0xC2, 0xCF, 0xC5}, // open top
};

namespace {

using namespace win_internal;

constexpr uint16_t style_count = sizeof frame_glyphs / sizeof frame_glyphs[0];

// What drawing a frame changes, in the order it goes on the state stack.
constexpr Kept frame_kept[] = {Kept::attr, Kept::advance, Kept::frame, Kept::col, Kept::row};

void move_to(int col, int row, TextWindow& win) {
    win.cur_col = int16_t(col);
    win.cur_row = int16_t(row);
}

void draw_edges(const uint8_t* g, TextWindow& win) {
    const int w = win.width, h = win.height;
    move_to(0, 1, win);
    win_vertical_run(int16_t(h - 2), g[0], win);
    move_to(w - 1, 1, win);
    win_vertical_run(int16_t(h - 2), g[2], win);
    move_to(1, 0, win);
    win_repeat_char(int16_t(w - 2), g[1], win);
    move_to(1, h - 1, win);
    win_repeat_char(int16_t(w - 2), g[3], win);
}

void draw_corners(const uint8_t* g, TextWindow& win) {
    const int w = win.width, h = win.height;
    move_to(0, 0, win);
    win_put_char(g[4], win);
    move_to(w - 1, 0, win);
    win_put_char(g[5], win);
    move_to(0, h - 1, win);
    win_put_char(g[6], win);
    move_to(w - 1, h - 1, win);
    win_put_char(g[7], win);
}

} // namespace

void win_draw_frame(TextWindow& win) {
    // A style beyond the table has no glyphs to draw.
    if (win.frame_style == 0 || win.frame_style >= style_count) return;
    if (!win_has_buffers(win)) return;
    KeptState kept = keep_state(win);
    push_state(kept, frame_kept);

    const uint8_t* g = frame_glyphs[win.frame_style];
    // From here on the cursor counts from the window's top-left cell, frame included.
    set_flag(win, win_flag::has_frame, false);
    win.text_attr = win.frame_attr;
    set_flag(win, win_flag::auto_advance, false);
    draw_edges(g, win);
    draw_corners(g, win);
    if (win.title && long(std::strlen(win.title)) <= long(win.width) - 2) {
        win_text_at(win.title_col, 0, win.title, win);
    }

    pop_state(kept, frame_kept);
    put_back(win, kept, frame_kept);
}
