// The window record: creation with clamping to the screen, opening, clearing, freeing, the copy
// between the screen and a window's buffers, and the stack of saved window state.
#include "window/window.h"

#include "platform/pc.h"
#include "screen/video.h"
#include "window/internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Values come off in the reverse order they went on, so code that pushes must pop in mirrored
// order. win_state_depth is the index of the next free slot: 0 means empty, win_state_capacity
// means full.
uint16_t win_state_stack[win_state_capacity];
int16_t win_state_depth = 0;

namespace {

// Pushes refused because the stack was full. They are always the newest, so the next pops
// are theirs and leave their values alone.
int win_state_refused = 0;

// The window columns [lo, hi) of window row y that lie on the screen and inside the video
// segment; empty when the row is off the screen.
struct Span {
    int lo, hi;
};

// On an 80-column screen a window of width 10 at left -3 gives [3, 10), and at left 75 it gives
// [0, 5), segment end permitting.
Span screen_span(const TextWindow& win, int y) {
    int row = win.rect.top + y;
    if (!video_mem || row < 0 || row >= screen_rows) return {0, 0};
    int lo = std::max(0, -win.rect.left);
    int hi = std::min<int>(win.width, screen_cols - win.rect.left);
    // The buffer ends with the segment, wherever the screen starts in it.
    int segment_cells = (int(video_segment_bytes) - int(video_offset)) / 2;
    // The subtracted term is the screen cell index of window column 0, so the difference is how
    // many columns fit before the segment ends. It can be negative; the max below turns that into
    // an empty span.
    hi = std::min(hi, segment_cells - (row * screen_cols + win.rect.left));
    return {lo, std::max(lo, hi)};
}

// Each cell takes two bytes. Nothing is checked here, so x must come from screen_span for the same
// row.
uint8_t* screen_cell(const TextWindow& win, int x, int y) {
    return video_mem + 2 * ((win.rect.top + y) * screen_cols + win.rect.left + x);
}

using namespace win_internal;

// Each list must go unchanged to push_state, pop_state and put_back. The cursor is missing from
// this one because win_clear leaves it at the top-left.
constexpr Kept clear_kept[] = {Kept::advance};
constexpr Kept copy_kept[] = {Kept::advance, Kept::frame, Kept::col, Kept::row};

void copy_row(int16_t direction, uint8_t* buffer, TextWindow& win, int y) {
    Span s = screen_span(win, y);
    if (s.lo >= s.hi) return;
    uint8_t* screen = screen_cell(win, s.lo, y);
    // Buffer rows are win.width cells long, not screen_cols. Starting at s.lo keeps both sides on
    // the same column, and buffer cells outside the span stay as they were.
    uint8_t* buf = buffer + 2 * (y * win.width + s.lo);
    if (!flag_set(win, win_flag::use_mask)) {
        size_t bytes = size_t(2 * (s.hi - s.lo));
        direction == win_copy::to_screen ? std::memcpy(screen, buf, bytes)
                                         : std::memcpy(buf, screen, bytes);
        return;
    }
    // The mask has one byte per cell, so its offset is not doubled. A nonzero byte skips the cell
    // in both directions.
    const uint8_t* mask = win.mask + y * win.width + s.lo;
    for (int x = s.lo; x < s.hi; ++x, screen += 2, buf += 2, ++mask) {
        if (*mask != 0) continue;
        direction == win_copy::to_screen ? std::memcpy(screen, buf, 2)
                                         : std::memcpy(buf, screen, 2);
    }
}

// The asked-for rectangle moved onto the screen; a framed one (m = 2) keeps at least 3 x 3.
Rect clamp_to_screen(int left, int top, int right, int bottom, int m) {
    Rect r;
    // The left edge stops m short of the last column, so that left + m still fits. With 80 columns
    // and m = 2, a request for 79 to 90 becomes 77 to 79. A right edge lying before the left one
    // is pushed out to left + m.
    r.left = int16_t(std::min(std::max(left, 0), screen_cols - 1 - m));
    r.top = int16_t(std::min(std::max(top, 0), screen_rows - 1 - m));
    r.right = int16_t(std::max(r.left + m, std::min(right, screen_cols - 1)));
    r.bottom = int16_t(std::max(r.top + m, std::min(bottom, screen_rows - 1)));
    return r;
}

// Zeroed memory matters for the mask: a new window starts with no cell covered.
uint8_t* take_block(size_t bytes) {
    return static_cast<uint8_t*>(std::calloc(bytes, 1));
}

// Each buffer has one spare row at its end.
bool take_buffers(int16_t save, TextWindow& win) {
    const size_t cells = size_t(win.width) * size_t(win.height);
    win.cells = take_block(2 * cells + size_t(win.width));
    // The flag alone decides whether the background is saved and restored. save_buf is allocated
    // either way, because win_has_buffers demands all three blocks.
    if (save == 1) set_flag(win, win_flag::save_background, true);
    win.save_buf = take_block(2 * cells + size_t(win.width));
    win.mask = take_block(cells + size_t(win.width));
    return win_has_buffers(win);
}

// Nulling the pointers makes a second call harmless and turns win_has_buffers false.
void release_buffers(TextWindow& win) {
    std::free(win.cells);
    std::free(win.save_buf);
    std::free(win.mask);
    win.cells = win.save_buf = win.mask = nullptr;
}

} // namespace

void win_reset() {
    std::fill_n(win_state_stack, win_state_capacity, uint16_t(0));
    win_state_depth = 0;
    win_state_refused = 0;
    win_list_reset();
}

bool win_state_push(uint16_t value) {
    if (win_state_depth >= win_state_capacity || win_state_refused > 0) {
        ++win_state_refused;
        return false;
    }
    win_state_stack[win_state_depth++] = value;
    return true;
}

bool win_state_pop(uint16_t& value) {
    // Refused pushes are paid off first. With 64 values stored and two pushes refused, the next
    // two pops return false and the third yields the 64th value.
    if (win_state_refused > 0) {
        --win_state_refused;
        return false;
    }
    if (win_state_depth <= 0) return false;
    value = win_state_stack[--win_state_depth];
    return true;
}

bool win_state_pop(int16_t& value) {
    uint16_t v = uint16_t(value);
    bool popped = win_state_pop(v);
    value = int16_t(v);
    return popped;
}

bool win_has_buffers(const TextWindow& win) {
    return win.cells && win.save_buf && win.mask;
}

// This follows the has_frame flag, not frame_style, so the result changes while the flag is
// switched off.
int16_t win_inner_width(const TextWindow& win) {
    return int16_t(flag_set(win, win_flag::has_frame) ? win.width - 2 : win.width);
}

int16_t win_inner_height(const TextWindow& win) {
    return int16_t(flag_set(win, win_flag::has_frame) ? win.height - 2 : win.height);
}

// Returns 0, or -1 when an allocation fails. The record is overwritten without freeing anything,
// so a window that still holds buffers must go through win_free first.
int16_t win_create(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t frame_style,
                   int16_t save, TextWindow& win) {
    win = TextWindow{};
    win.rect = clamp_to_screen(left, top, right, bottom, frame_style != 0 ? 2 : 0);
    win.width = int16_t(win.rect.right - win.rect.left + 1);
    win.height = int16_t(win.rect.bottom - win.rect.top + 1);
    win.scroll_top = 0;
    win.scroll_bottom = int16_t(frame_style != 0 ? win.height - 2 : win.height);
    win.text_attr = default_text_attr;
    win.frame_attr = default_frame_attr;
    win.frame_style = uint16_t(frame_style);
    set_flag(win, win_flag::has_frame, frame_style != 0);
    win.title_col = -1;
    set_flag(win, win_flag::auto_advance, true);
    set_flag(win, win_flag::scroll_enabled, true);
    if (take_buffers(save, win)) return 0;
    // Some of the blocks may have been allocated; dropping them all leaves a window that the other
    // operations ignore.
    release_buffers(win);
    return -1;
}

// The background has to be copied before win_clear overwrites those screen cells.
void win_open(TextWindow& win) {
    if (!win_has_buffers(win)) return;
    if (flag_set(win, win_flag::save_background))
        win_copy_area(win_copy::to_buffer, win_copy::background, win);
    win_clear(win);
    if (win.frame_style != 0) win_draw_frame(win);
}

void win_clear(TextWindow& win) {
    if (!win_has_buffers(win)) return;
    const int16_t iw = win_inner_width(win);
    const int16_t ih = win_inner_height(win);
    KeptState kept = keep_state(win);
    push_state(kept, clear_kept);
    set_flag(win, win_flag::auto_advance, false);
    for (int16_t r = 0; r < ih; ++r) {
        // The cursor is set afresh for each row, so the fill does not depend on where
        // win_repeat_char leaves it.
        win.cur_col = 0;
        win.cur_row = r;
        win_repeat_char(iw, ' ', win);
    }
    win.cur_col = 0;
    win.cur_row = 0;
    pop_state(kept, clear_kept);
    put_back(win, kept, clear_kept);
}

// Puts back the screen as win_open found it. A window created with save = 1 must have been opened
// first, since save_buf holds only zeros until then.
void win_free(TextWindow& win) {
    if (win_has_buffers(win) && flag_set(win, win_flag::save_background)) {
        win_copy_area(win_copy::to_screen, win_copy::background, win);
    }
    release_buffers(win);
}

// Unlike win_free, this does not restore the background. After a win_free the pointers are null
// and nothing happens.
HeldWindow::~HeldWindow() {
    release_buffers(win);
}

void win_copy_area(int16_t direction, int16_t buffer, TextWindow& win) {
    if (!win_has_buffers(win)) return;
    KeptState kept = keep_state(win);
    push_state(kept, copy_kept);
    set_flag(win, win_flag::has_frame, false);
    win.cur_col = win.cur_row = 0;
    set_flag(win, win_flag::auto_advance, false);

    // Any value other than win_copy::cells selects the save buffer, just as copy_row treats any
    // direction other than to_screen as a copy into the buffer.
    uint8_t* b = buffer == win_copy::cells ? win.cells : win.save_buf;
    for (int y = 0; y < win.height; ++y) copy_row(direction, b, win, y);

    pop_state(kept, copy_kept);
    put_back(win, kept, copy_kept);
}

CursorCells win_cell_places(TextWindow& win, int x, int y) {
    if (!win_has_buffers(win) || x < 0 || y < 0 || x >= win.width || y >= win.height) {
        return {nullptr, nullptr, nullptr};
    }
    const int index = y * win.width + x;
    Span s = screen_span(win, y);
    // Only the screen pointer depends on visibility; a window cell that is off the screen still
    // gets its buffer and mask places. In a window 10 wide, cell (3, 2) has index 23: byte 46 of
    // cells, byte 23 of mask.
    uint8_t* screen = x >= s.lo && x < s.hi ? screen_cell(win, x, y) : nullptr;
    return {screen, win.cells + 2 * index, win.mask + index};
}

// The cursor is in inner coordinates, so the frame offset is added to reach the whole-window ones.
// A cursor outside the window yields three nulls.
CursorCells win_cursor_cells(TextWindow& win) {
    const int f = frame_offset(win);
    return win_cell_places(win, win.cur_col + f, win.cur_row + f);
}

// Edges are inclusive: a rectangle with left equal to right still contains one column.
int16_t rect_contains_point(int16_t x, int16_t y, const Rect& rect) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}
