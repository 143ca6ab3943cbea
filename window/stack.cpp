// The list of overlapping windows, bottom-most first, and the coverage masks that let a lower
// window go on writing without spoiling the windows above it. Invariants: the head has no
// `prev`, the top has no `next`, and the top window's mask is all zero.
#include "screen/video.h"
#include "window/internal.h"
#include "window/window.h"

#include <algorithm>
#include <climits>

// Keeps the windows in a doubly linked list and works out, for each lower window, which of its
// cells the windows above hide. A mask cell counts the windows lying over it, so a repaint may
// touch the screen only where the count is zero. Adding, removing or raising a window changes the
// links first, then the masks and cover flags. The one-cell moves adjust just the column or row
// given up and the one gained, then repaint what was uncovered. The rect helpers at the end decide
// which windows affect each other.
TextWindow* win_list_head = nullptr;
TextWindow* win_list_top = nullptr;
int16_t win_count = 0;

namespace {

using namespace win_internal;

bool has_buffers(const TextWindow* w) {
    return w && win_has_buffers(*w);
}

// Compares addresses only and never looks inside `win`, so null or a window that was never pushed
// simply gives false.
bool is_listed(const TextWindow* win) {
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (w == win) return true;
    return false;
}

// The flags and cursor a repaint changes; a row's repaint pushes the column first, a column's
// the row.
constexpr Kept row_repaint_kept[] = {Kept::advance, Kept::frame, Kept::col, Kept::row};
constexpr Kept col_repaint_kept[] = {Kept::advance, Kept::frame, Kept::row, Kept::col};

std::span<const Kept> repaint_kept(bool col_first) {
    return col_first ? std::span<const Kept>(row_repaint_kept) : col_repaint_kept;
}

// The state is saved before the flags are cleared. With has_frame clear the cursor counts from the
// window's edge, so a repaint reaches the frame cells too. end_repaint must get the same
// `col_first`, or the values come off the stack in the wrong order.
KeptState begin_repaint(TextWindow& w, bool col_first) {
    KeptState s = keep_state(w);
    push_state(s, repaint_kept(col_first));
    set_flag(w, win_flag::has_frame | win_flag::auto_advance, false);
    return s;
}

void end_repaint(TextWindow& w, KeptState s, bool col_first) {
    // The pops write only into `s`; put_back then carries the values over to the window, so it has
    // to come second.
    pop_state(s, repaint_kept(col_first));
    put_back(w, s, repaint_kept(col_first));
}

// The cell of `cells` at the cursor goes to the screen unless the mask hides it; the places
// are null where the cell lies off the window or off the screen.
void refresh_cursor_cell(TextWindow& win) {
    CursorCells at = win_cursor_cells(win);
    if (!at.screen || !at.cell) return;
    if ((win.flags & win_flag::use_mask) && (!at.mask || *at.mask != 0)) return;
    at.screen[0] = at.cell[0];
    at.screen[1] = at.cell[1];
}

// `win` must be on the list, since a window other than the head is taken to have a `prev`.
// win_list_top is left alone, and the callers set it afterwards.
void unlink(TextWindow* win) {
    if (win == win_list_head) {
        win_list_head = win->next;
        if (win_list_head) win_list_head->prev = nullptr;
    } else {
        win->prev->next = win->next;
        if (win->next) win->next->prev = win->prev;
    }
    win->next = win->prev = nullptr;
}

// One cell of the mask of w at screen cell (x, y), or null outside w.
uint8_t* mask_at(int x, int y, TextWindow* w) {
    if (!has_buffers(w)) return nullptr;
    const Rect& r = w->rect;
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return nullptr;
    // The mask holds one byte per cell, row by row, frame included. For a window 20 wide at left
    // 10, top 5, screen cell (12, 6) is byte (6 - 5) * 20 + 2 = 22.
    return &w->mask[(y - r.top) * w->width + (x - r.left)];
}

// A rect whose far edges would not fit in 16 bits cannot be held.
bool fits_at(int col, int row, const TextWindow* win) {
    // The sums are made as int, so they can pass the limit and be seen to: width 80 at column
    // 32700 would end at 32779, above 32767, and is refused.
    return col + win->width - 1 <= INT16_MAX && row + win->height - 1 <= INT16_MAX;
}

// The one-cell moves keep the masks below right only for the top window, whose own mask the
// adjusters skip: a listed window below the top would count its own move into its mask. A
// window that is not listed moves as the top one does.
bool moves_by_cells(const TextWindow* win) {
    return win && (win == win_list_top || !is_listed(win));
}

} // namespace

// Forgets the windows without freeing them or clearing their links; win_push clears a window's
// links before it joins the list again.
void win_list_reset() {
    win_list_head = win_list_top = nullptr;
    win_count = 0;
}

TextWindow* win_push(TextWindow* win) {
    if (!has_buffers(win)) return nullptr;
    // A window already listed keeps its place and is not raised. Linking it again would break the
    // chain and count its cover twice.
    if (is_listed(win)) return win;
    win_count += 1;
    win->next = win->prev = nullptr;
    if (!win_list_head) {
        win_list_head = win;
    } else {
        TextWindow* last = win_last(win_list_head);
        last->next = win;
        win->prev = last;
        win_cover_others(win);
    }
    win_open(*win);
    win_list_top = win;
    win_update_cover_flags();
    return win;
}

int16_t win_remove(TextWindow* win) {
    if (!is_listed(win)) return 0;
    // win_uncover_others takes one from every window that `win` meets, above or below. Raising
    // first makes sure each of them has counted it; otherwise a zero in a window above would wrap
    // to 255 and hide that cell.
    if (win != win_list_top) win_raise(win);
    win_count -= 1;
    unlink(win);
    cursor_park();
    win_uncover_others(win);
    win_free(*win);
    if (win_list_head) {
        win_list_top = win_last(win_list_head);
        // Must follow the uncovering, because mask_cover sets use_mask even when it subtracts, and
        // must precede the repaint below, which goes by use_mask.
        win_update_cover_flags();
    } else {
        cursor_park();
        win_list_top = nullptr;
    }
    win_refresh_rect_rows(win->rect);
    return 1;
}

// Returns 1 when the window was covered and had its cells repainted, 0 when it is not listed,
// already on top or was not covered.
int16_t win_raise(TextWindow* win) {
    if (!is_listed(win) || win == win_last(win_list_head)) return 0;
    // Read before the window moves up, since updating the flags clears both of these for the top
    // window.
    const bool covered = win->flags & (win_flag::partly_covered | win_flag::fully_covered);
    win_to_top(win);
    if (covered) {
        win_update_cover_flags();
        win_rebuild_masks(); // win, now on top, gets an all-zero mask
        win_copy_area(win_copy::to_screen, win_copy::cells, *win);
        return 1;
    }
    // Nothing above overlapped it, so no mask changes; only the frame may need mending.
    win_draw_frame(*win);
    win_update_cover_flags();
    return 0;
}

// Changes the links only. Masks and cover flags still describe the old order until the caller
// brings them up to date.
void win_to_top(TextWindow* win) {
    if (!is_listed(win) || !win->next) return;
    TextWindow* old_top = win_last(win_list_head);
    unlink(win);
    old_top->next = win;
    win->prev = old_top;
    win->next = nullptr;
    win_list_top = win;
}

TextWindow* win_last(TextWindow* win) {
    if (!win) return nullptr;
    while (win->next) win = win->next;
    return win;
}

// Searches from the top down, so where windows overlap the one in front is found.
TextWindow* win_hit_test(int16_t x, int16_t y) {
    for (TextWindow* w = win_last(win_list_head); w; w = w->prev)
        if (rect_contains_point(x, y, w->rect)) return w;
    return nullptr;
}

// Compares each window with every one above it. fully_covered needs a single window that contains
// it whole: two windows that hide half each leave it only partly_covered. Both flags can be set at
// once by different windows.
void win_update_cover_flags() {
    for (TextWindow* w = win_list_head; w; w = w->next) {
        set_flag(*w, win_flag::partly_covered | win_flag::fully_covered | win_flag::use_mask,
                 false);
        for (TextWindow* v = w->next; v; v = v->next) {
            const int16_t relation = rect_relation(w->rect, v->rect);
            if (relation == rect_rel::overlapping || relation == rect_rel::encloses)
                set_flag(*w, win_flag::partly_covered | win_flag::use_mask, true);
            else if (relation == rect_rel::inside)
                set_flag(*w, win_flag::fully_covered | win_flag::use_mask, true);
        }
    }
}

void win_rebuild_masks() {
    for (TextWindow* w = win_list_head; w; w = w->next) {
        mask_clear(w);
        for (TextWindow* v = w->next; v; v = v->next)
            if (rect_relation(w->rect, v->rect) != rect_rel::apart) mask_cover(1, w, v);
    }
}

// Goes through the whole list, not just the windows below, so `win` must be the top one for the
// counts to be right.
void win_cover_others(TextWindow* win) {
    if (!win) return;
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (w != win && rect_relation(w->rect, win->rect) != rect_rel::apart) mask_cover(1, w, win);
}

void win_uncover_others(TextWindow* win) {
    if (!win) return;
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (w != win && rect_relation(w->rect, win->rect) != rect_rel::apart) mask_cover(0, w, win);
}

void win_repaint_all() {
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (has_buffers(w)) win_copy_area(win_copy::to_screen, win_copy::cells, *w);
}

void win_refresh_row(int16_t r, TextWindow* win) {
    if (!has_buffers(win) || r < 0 || r >= win->height) return;
    const KeptState saved = begin_repaint(*win, true);
    win->cur_row = r;
    for (int16_t k = 0; k < win->width; ++k) {
        win->cur_col = k;
        refresh_cursor_cell(*win);
    }
    end_repaint(*win, saved, true);
}

void win_refresh_col(int16_t c, TextWindow* win) {
    if (!has_buffers(win) || c < 0 || c >= win->width) return;
    const KeptState saved = begin_repaint(*win, false);
    win->cur_col = c;
    for (int16_t j = 0; j < win->height; ++j) {
        win->cur_row = j;
        refresh_cursor_cell(*win);
    }
    end_repaint(*win, saved, false);
}

// Turns the screen row into each window's own row: y = 7 with top = 5 is row 2.
void win_refresh_screen_row(int16_t y) {
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (w->rect.top <= y && y <= w->rect.bottom) win_refresh_row(int16_t(y - w->rect.top), w);
}

void win_refresh_screen_col(int16_t x) {
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (w->rect.left <= x && x <= w->rect.right) win_refresh_col(int16_t(x - w->rect.left), w);
}

// Only the top and bottom of `rect` matter; windows on those rows are repainted across their full
// width.
void win_refresh_rect_rows(const Rect& rect) {
    for (int y = rect.top; y <= rect.bottom; ++y) win_refresh_screen_row(int16_t(y));
}

void win_move_to(int16_t col, int16_t row, TextWindow* win) {
    if (!has_buffers(win) || !fits_at(col, row, win)) return;
    const bool save = win->flags & win_flag::save_background;
    // The saved background goes back while the rect still names the old place. The new background
    // is then picked up before the window's cells are drawn over it. Masks are left to the caller.
    if (save) win_copy_area(win_copy::to_screen, win_copy::background, *win);
    win->rect.left = col;
    win->rect.top = row;
    win->rect.right = int16_t(col + win->width - 1);
    win->rect.bottom = int16_t(row + win->height - 1);
    if (save) win_copy_area(win_copy::to_buffer, win_copy::background, *win);
    win_copy_area(win_copy::to_screen, win_copy::cells, *win);
}

void win_move_left(int16_t n, TextWindow* win) {
    if (!moves_by_cells(win)) return;
    for (int16_t i = 0; i < n; ++i) {
        // A copy from before the step, so its edges still name the old place after win_move_to.
        // For columns 10 to 29, column 29 loses one count, the window goes to 9 to 28, column 9
        // gains one, and column 29 is repainted last, when the masks no longer hide it.
        const Rect r = win->rect;
        if (r.left <= 0) break;
        masks_adjust_col(r.right, r.top, r.bottom, -1);
        win_move_to(int16_t(r.left - 1), r.top, win);
        masks_adjust_col(int16_t(r.left - 1), r.top, r.bottom, 1);
        win_refresh_screen_col(r.right);
    }
}

void win_move_right(int16_t n, TextWindow* win) {
    if (!moves_by_cells(win)) return;
    for (int16_t i = 0; i < n; ++i) {
        const Rect r = win->rect;
        // Stops at the last screen column even if steps remain.
        if (r.right >= screen_cols - 1) break;
        masks_adjust_col(r.left, r.top, r.bottom, -1);
        win_move_to(int16_t(r.left + 1), r.top, win);
        masks_adjust_col(int16_t(r.right + 1), r.top, r.bottom, 1);
        win_refresh_screen_col(r.left);
    }
}

void win_move_up(int16_t n, TextWindow* win) {
    if (!moves_by_cells(win)) return;
    for (int16_t i = 0; i < n; ++i) {
        const Rect r = win->rect;
        if (r.top <= 0) break;
        masks_adjust_row(r.bottom, r.left, r.right, -1);
        win_move_to(r.left, int16_t(r.top - 1), win);
        masks_adjust_row(int16_t(r.top - 1), r.left, r.right, 1);
        win_refresh_screen_row(r.bottom);
    }
}

void win_move_down(int16_t n, TextWindow* win) {
    if (!moves_by_cells(win)) return;
    for (int16_t i = 0; i < n; ++i) {
        const Rect r = win->rect;
        if (r.bottom >= screen_rows - 1) break;
        masks_adjust_row(r.top, r.left, r.right, -1);
        win_move_to(r.left, int16_t(r.top + 1), win);
        masks_adjust_row(int16_t(r.bottom + 1), r.left, r.right, 1);
        win_refresh_screen_row(r.top);
    }
}

void mask_cover(int16_t add, TextWindow* w, const TextWindow* other) {
    if (!has_buffers(w) || !other) return;
    const Rect& a = w->rect;
    const Rect& b = other->rect;
    // Adding 0xFF to a byte takes one away: 2 + 255 = 257, kept as 1. Because cells count rather
    // than just mark, one covered by two windows stays hidden when the first of them goes.
    const uint8_t step = add ? 1 : 0xFF; // 8-bit, wrapping both ways
    for (int y = std::max(a.top, b.top); y <= std::min(a.bottom, b.bottom); ++y)
        for (int x = std::max(a.left, b.left); x <= std::min(a.right, b.right); ++x)
            if (uint8_t* m = mask_at(x, y, w)) *m = uint8_t(*m + step);
    set_flag(*w, win_flag::use_mask, true);
}

void mask_clear(TextWindow* w) {
    if (!has_buffers(w)) return;
    std::fill_n(w->mask, w->width * w->height, uint8_t(0));
    set_flag(*w, win_flag::use_mask, false);
}

// Cells outside `w` are skipped by mask_at, so the full edge of a moving window can be passed for
// any window.
void mask_adjust_col(int16_t x, int16_t y1, int16_t y2, int8_t delta, TextWindow* w) {
    for (int y = y1; y <= y2; ++y)
        if (uint8_t* m = mask_at(x, y, w)) *m = uint8_t(*m + delta);
}

void mask_adjust_row(int16_t y, int16_t x1, int16_t x2, int8_t delta, TextWindow* w) {
    for (int x = x1; x <= x2; ++x)
        if (uint8_t* m = mask_at(x, y, w)) *m = uint8_t(*m + delta);
}

void masks_adjust_col(int16_t x, int16_t y1, int16_t y2, int8_t delta) {
    for (TextWindow* w = win_list_head; w && w != win_list_top; w = w->next)
        mask_adjust_col(x, y1, y2, delta, w);
}

void masks_adjust_row(int16_t y, int16_t x1, int16_t x2, int8_t delta) {
    for (TextWindow* w = win_list_head; w && w != win_list_top; w = w->next)
        mask_adjust_row(y, x1, x2, delta, w);
}

// The one-cell moves change mask counts but not use_mask. A lower window that a move newly reaches
// obeys its mask only if the flag is already set, as it is after this.
void win_mask_all_below() {
    for (TextWindow* w = win_list_head; w; w = w->next)
        if (w->next) set_flag(*w, win_flag::use_mask, true);
}

void rect_set(Rect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
}

int16_t rect_equal(const Rect& a, const Rect& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

// Edges are inclusive and may coincide, so equal rects lie inside each other.
int16_t rect_inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

namespace {
bool within(int v, int lo, int hi) {
    return lo <= v && v <= hi;
}

// All four tests are needed: for 1 to 9 against 3 to 5, only the ends of the second span fall
// within the first. Spans 0 to 4 and 5 to 9 do not meet.
bool spans_meet(int a1, int a2, int b1, int b2) {
    return within(a1, b1, b2) || within(a2, b1, b2) || within(b1, a1, a2) || within(b2, a1, a2);
}
} // namespace

// Describes `a` as seen from `b`, so swapping them swaps inside and encloses. Equal rects give
// inside, as that is tested first. Comparing spans rather than corners also finds two rects that
// cross like a plus sign.
int16_t rect_relation(const Rect& a, const Rect& b) {
    if (rect_inside(a, b)) return rect_rel::inside;
    if (rect_inside(b, a)) return rect_rel::encloses;
    const bool cols = spans_meet(a.left, a.right, b.left, b.right);
    const bool rows = spans_meet(a.top, a.bottom, b.top, b.bottom);
    return cols && rows ? rect_rel::overlapping : rect_rel::apart;
}

void rect_offset(Rect& rect, int16_t dx, int16_t dy) {
    rect.left = int16_t(rect.left + dx);
    rect.right = int16_t(rect.right + dx);
    rect.top = int16_t(rect.top + dy);
    rect.bottom = int16_t(rect.bottom + dy);
}
