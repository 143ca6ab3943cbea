#include "screen/video.h"

#include "platform/pc.h"

uint16_t startup_mode = 0;
uint8_t screen_cols = 0;
uint8_t screen_rows = 0;
uint8_t* video_mem = nullptr;
uint16_t video_segment = 0;
uint16_t video_offset = 0;
int16_t saved_cursor_col = 0;
int16_t saved_cursor_row = 0;

const uint16_t cursor_shapes[6] = {
    0x0607, 0x0407, 0x0107, // colour: lines 6-7, 4-7, 1-7
    0x090A, 0x060A, 0x010A, // monochrome and black-and-white: lines 9-10, 6-10, 1-10
};

namespace {

// The EGA/VGA video control byte; bit 0 turns the BIOS's cursor emulation off.
constexpr uint16_t video_control = 0x87;

void load_font(uint8_t height) {
    uint16_t saved = bios_data_word(video_control);
    bios_set_data_word(video_control, uint16_t(saved | 1));
    bios_load_rom_font(height);
    bios_set_data_word(video_control, saved);
}

} // namespace

void video_reset() {
    startup_mode = 0;
    screen_cols = screen_rows = 0;
    video_mem = nullptr;
    video_segment = video_offset = 0;
    saved_cursor_col = saved_cursor_row = 0;
}

void video_save_mode() {
    uint8_t mode = bios_get_mode();
    startup_mode = (mode == 2 || mode == 7) ? mode : 3;
}

void video_set_buffer(uint16_t segment, uint16_t offset) {
    video_segment = segment;
    video_offset = offset;
    uint8_t* base = pc_video_memory(segment);
    video_mem = base ? base + offset : nullptr;
}

void video_locate_buffer() {
    uint16_t segment = startup_mode == 7 ? 0xB000 : 0xB800;
    uint16_t offset = 0;
    if (dos_desqview_present()) desqview_video_buffer(segment, offset);
    video_set_buffer(segment, offset);
}

void video_setup(int16_t mode, int16_t cols, int16_t rows) {
    video_save_mode();
    bios_set_mode(uint8_t(mode));
    screen_cols = uint8_t(cols);
    screen_rows = uint8_t(rows);
    video_locate_buffer();
    cursor_park();
}

void video_setup_rows(int16_t cols, int16_t rows) {
    video_save_mode();
    if (startup_mode == 3) {
        if (rows > 25)
            video_load_font8x8();
        else
            bios_set_mode(3); // also brings back the 25-row font
    }
    screen_cols = uint8_t(cols);
    screen_rows = uint8_t(video_query_rows());
    video_locate_buffer();
    cursor_park();
}

int16_t video_query_rows() {
    int16_t rows = int16_t(bios_font_last_row() + 1);
    return (rows == 25 || rows == 43 || rows == 50) ? rows : 25;
}

void video_load_font8x8() {
    load_font(8);
}

void video_load_font8x16() {
    load_font(16);
}

void video_restore() {
    bios_set_mode(uint8_t(startup_mode));
}

// On a monochrome start-up every colour becomes normal, bright, reverse or bright-reverse.
Attr attr_for_display(Attr attr) {
    if (startup_mode == 3) return attr;
    Attr result = ((attr >> 4) & 7) < 7 ? 0x07 : 0x70;
    if ((attr & 0x0F) >= 8) result |= 0x08;
    if (attr & 0x80) result |= 0x80;
    return result;
}

// What the colour screen sets apart by colour alone shows reversed on a display without
// colour: there the paragraph of Practice and Apply would look like its cursor, and Learn's
// marked capitals like the letters beside them.
Attr attr_reversed_on_mono(Attr attr) {
    if (startup_mode == 3) return attr;
    return Attr((attr & 0x80) | 0x70); // black on light grey: bright on it would be hard to read
}

Attr attr_swap(Attr attr) {
    return Attr((attr & 0x07) << 4 | attr >> 4);
}

void cursor_get(int16_t& col, int16_t& row) {
    uint8_t c = 0, r = 0;
    bios_get_cursor(c, r);
    col = c;
    row = r;
}

void cursor_set(int16_t col, int16_t row) {
    bios_set_cursor(uint8_t(col), uint8_t(row));
}

void cursor_park() {
    cursor_get(saved_cursor_col, saved_cursor_row);
    // Row 40 on a 40-column screen: below the last row, so the cursor is not seen.
    cursor_set(0, screen_cols);
}

void cursor_restore() {
    cursor_set(saved_cursor_col, saved_cursor_row);
}

void cursor_shape(int16_t index) {
    int first = startup_mode == 3 ? 0 : 3;
    bios_set_cursor_shape(cursor_shapes[first + index]);
}
