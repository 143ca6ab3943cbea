// Text windows: rectangles of screen cells drawn straight into video memory, each with its own
// cell buffer, background save buffer and coverage mask; text output, frames, dividers and the
// list of overlapping windows.
#pragma once

#include <cstdint>

// A rectangle of screen cells; all four edges inclusive.
struct Rect {
    int16_t left, right, top, bottom;
};

// The one-bit flags of TextWindow::flags.
namespace win_flag {
constexpr uint16_t fully_covered = 0x0002;
constexpr uint16_t partly_covered = 0x0004;
constexpr uint16_t auto_advance = 0x0008;
constexpr uint16_t has_frame = 0x0020;
constexpr uint16_t use_mask = 0x0040;
constexpr uint16_t save_background = 0x0200;
constexpr uint16_t scroll_enabled = 0x0400;
constexpr uint16_t wrap = 0x1000;
} // namespace win_flag

// win_copy_area's direction and buffer.
namespace win_copy {
constexpr int16_t to_buffer = 0;  // the screen's cells into the buffer
constexpr int16_t to_screen = 1;  // the buffer onto the screen
constexpr int16_t cells = 0;      // the window's own cells
constexpr int16_t background = 1; // the save buffer: what the window hides
} // namespace win_copy

// What rect_relation(a, b) finds.
namespace rect_rel {
constexpr int16_t apart = 0;
constexpr int16_t overlapping = 1; // they share cells, neither inside the other
constexpr int16_t inside = 2;      // a lies inside b (or equals it)
constexpr int16_t encloses = 3;    // b lies inside a
} // namespace rect_rel

struct TextWindow {
    TextWindow* next; // the window above this one in the window list
    TextWindow* prev; // the window below
    Rect rect;        // the whole window, frame included
    int16_t height;
    int16_t width;
    int16_t cur_col; // cursor, in inner coordinates
    int16_t cur_row;
    uint16_t text_attr; // an Attr in the low byte
    uint16_t frame_attr;
    uint16_t frame_style; // 0 none, 1 to 5 a row of frame_glyphs
    int16_t title_col;
    const char* title;
    uint8_t* save_buf; // 2 * width * height + width bytes each
    uint8_t* cells;
    uint8_t* mask; // width * height + width bytes
    int16_t scroll_top;
    int16_t scroll_bottom;
    uint16_t flags;
};

// The three places of the cursor cell. Each is null where the cell lies outside the window or
// outside the video buffer, so that nothing is ever written out of bounds.
struct CursorCells {
    uint8_t* screen;
    uint8_t* cell;
    uint8_t* mask;
};

constexpr uint8_t default_text_attr = 0x4E;
constexpr uint8_t default_frame_attr = 0x4F;
constexpr int win_state_capacity = 64;
extern uint16_t win_state_stack[win_state_capacity];
extern int16_t win_state_depth;

// The state stack and the window list as they are before the first window: empty, with no
// refused push waiting for its pop.
void win_reset();

// Push and pop one value. A push beyond the capacity is refused (returns false) and the
// matching pop then leaves the value alone.
bool win_state_push(uint16_t value);
bool win_state_pop(uint16_t& value);
bool win_state_pop(int16_t& value);

// Record and lifecycle.
int16_t win_create(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t frame_style,
                   int16_t save, TextWindow& win);
void win_open(TextWindow& win);
void win_clear(TextWindow& win);
void win_free(TextWindow& win);
void win_copy_area(int16_t direction, int16_t buffer, TextWindow& win);
CursorCells win_cursor_cells(TextWindow& win);
// The three places of window cell (x, y), counted from the window's top-left cell with the
// frame included, whatever has_frame says; null where the cell is off the window or the screen.
CursorCells win_cell_places(TextWindow& win, int x, int y);
int16_t rect_contains_point(int16_t x, int16_t y, const Rect& rect);
int16_t win_inner_width(const TextWindow& win);
int16_t win_inner_height(const TextWindow& win);
// True while the window holds its three buffers (from a successful win_create to win_free).
// A window without them ignores every operation.
bool win_has_buffers(const TextWindow& win);

// A box's window, held while the box waits for a key. Should the run end meanwhile, its
// buffers are released all the same and the box stays on the screen as the run left it.
struct HeldWindow {
    TextWindow win{};
    HeldWindow() = default;
    HeldWindow(const HeldWindow&) = delete;
    HeldWindow& operator=(const HeldWindow&) = delete;
    ~HeldWindow();
};

// Text output.
void win_set_colour(uint8_t attr, TextWindow& win); // of the text written from now on
void win_put_char(uint8_t ch, TextWindow& win);
uint8_t win_read_char(TextWindow& win);
void win_repeat_char(int16_t count, uint8_t ch, TextWindow& win);
void win_put_text(const char* str, TextWindow& win);
void win_put_text_n(const char* str, int16_t count, TextWindow& win);
void win_text_at(int16_t col, int16_t row, const char* str, TextWindow& win);
int win_printf(TextWindow& win, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int16_t win_advance(TextWindow& win);
void win_scroll(int16_t direction, TextWindow& win);
void win_vertical_run(int16_t count, uint8_t ch, TextWindow& win);

// Frames.
extern const uint8_t frame_glyphs[6][13];
void win_draw_frame(TextWindow& win);

// Dividers.
void win_hdivider(int16_t row, int16_t kind, TextWindow& win);
void win_vdivider(int16_t col, int16_t kind, TextWindow& win);

// The window list and coverage masks.
extern TextWindow* win_list_head;
extern TextWindow* win_list_top;
extern int16_t win_count;
void win_list_reset(); // no window listed; the windows themselves are their owners' to free
TextWindow* win_push(TextWindow* win);
int16_t win_remove(TextWindow* win);
int16_t win_raise(TextWindow* win);
void win_to_top(TextWindow* win);
TextWindow* win_last(TextWindow* win);
TextWindow* win_hit_test(int16_t x, int16_t y);
void win_update_cover_flags();
void win_rebuild_masks();
void win_cover_others(TextWindow* win);
void win_uncover_others(TextWindow* win);
void win_repaint_all();
void win_refresh_row(int16_t r, TextWindow* win);
void win_refresh_col(int16_t c, TextWindow* win);
void win_refresh_screen_row(int16_t y);
void win_refresh_screen_col(int16_t x);
void win_refresh_rect_rows(const Rect& rect);
void win_move_to(int16_t col, int16_t row, TextWindow* win);
void win_move_left(int16_t n, TextWindow* win);
void win_move_right(int16_t n, TextWindow* win);
void win_move_up(int16_t n, TextWindow* win);
void win_move_down(int16_t n, TextWindow* win);
void mask_cover(int16_t add, TextWindow* w, const TextWindow* other);
void mask_clear(TextWindow* w);
void mask_adjust_col(int16_t x, int16_t y1, int16_t y2, int8_t delta, TextWindow* w);
void mask_adjust_row(int16_t y, int16_t x1, int16_t x2, int8_t delta, TextWindow* w);
void masks_adjust_col(int16_t x, int16_t y1, int16_t y2, int8_t delta);
void masks_adjust_row(int16_t y, int16_t x1, int16_t x2, int8_t delta);
void win_mask_all_below();
void rect_set(Rect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t rect_equal(const Rect& a, const Rect& b);
int16_t rect_inside(const Rect& a, const Rect& b);
int16_t rect_relation(const Rect& a, const Rect& b);
void rect_offset(Rect& rect, int16_t dx, int16_t dy);
