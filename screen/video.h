// The text screen: video mode and buffer, screen geometry, colours for monochrome displays,
// and the hardware cursor.
#pragma once

#include <cstdint>

// Colour attribute of a cell: bits 0-3 foreground (bit 3 bright), 4-6 background, 7 blink.
using Attr = uint8_t;

extern uint16_t startup_mode; // 2, 7, or 3 for every other mode found at start-up
extern uint8_t screen_cols;
extern uint8_t screen_rows;
extern uint8_t* video_mem;     // the text buffer in use
extern uint16_t video_segment; // its far address
extern uint16_t video_offset;
extern int16_t saved_cursor_col;
extern int16_t saved_cursor_row;
extern const uint16_t cursor_shapes[6];
// The row each page writes its prompt on, and the reading aloud its notice.
constexpr int16_t prompt_row = 23;

// The module's state as before the first video_setup.
void video_reset();
void video_setup(int16_t mode, int16_t cols, int16_t rows);
void video_restore();
void video_setup_rows(int16_t cols, int16_t rows);
int16_t video_query_rows();
void video_set_buffer(uint16_t segment, uint16_t offset);
void video_save_mode();
void video_locate_buffer();
void video_load_font8x8();
void video_load_font8x16();

Attr attr_for_display(Attr attr);
// The colour unchanged on a colour display, and black on light grey (blinking where it
// blinks) on one without colour: for what stands apart from its surroundings by colour alone.
Attr attr_reversed_on_mono(Attr attr);
Attr attr_swap(Attr attr);

void cursor_get(int16_t& col, int16_t& row);
void cursor_set(int16_t col, int16_t row);
void cursor_park();
void cursor_restore();
void cursor_shape(int16_t index);
