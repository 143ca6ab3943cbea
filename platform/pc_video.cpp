// Video: the text buffers at B000h and B800h and the video BIOS. Writes take no time and show
// nothing by themselves; the host is handed the display as it then looks (pc_screen) each time
// the program halts.
#include "platform/internal.h"

using namespace pc_internal;

namespace {

bool is_text_mode(uint8_t mode) {
    return mode <= 3 || mode == 7;
}

int mode_cols(uint8_t mode) {
    return mode <= 1 ? 40 : 80;
}

// The 8-line font gives 50 rows and the 16-line font 25, both filling 400 scan lines.
int mode_rows() {
    return pc.font_height == 8 ? 50 : 25;
}

// The first half of vram stands for segment B000h and the second for B800h. A monochrome display
// uses the first half whatever the mode number is.
uint8_t* display_memory() {
    bool mono_buffer = pc.info.mono || pc.mode == 7;
    return pc.vram.data() + (mono_buffer ? 0 : video_segment_bytes);
}

} // namespace

namespace pc_internal {

// A cell is a character byte followed by its attribute; 07h is light grey on black.
void clear_text(uint8_t* mem) {
    for (uint32_t i = 0; i < video_segment_bytes; i += 2) {
        mem[i] = ' ';
        mem[i + 1] = 0x07;
    }
}

} // namespace pc_internal

uint8_t bios_get_mode() {
    service();
    return pc.mode;
}

// Bit 7 of the request means "keep the display memory" and is not part of the mode: 83h sets mode
// 3 and leaves the text, 03h sets mode 3 and blanks it. Either way the font returns to 16 lines,
// so a 50-row screen goes back to 25 rows, and the cursor goes home.
void bios_set_mode(uint8_t mode) {
    service();
    pc.mode = mode & 0x7F;
    pc.font_height = 16;
    pc.cursor_col = pc.cursor_row = 0;
    pc.cursor_shape = (pc.mode == 7 || pc.info.mono) ? 0x0B0C : 0x0607;
    // Must follow the change of pc.mode, because display_memory picks the buffer by the new mode.
    if (!(mode & 0x80) && is_text_mode(pc.mode)) clear_text(display_memory());
}

void bios_get_cursor(uint8_t& col, uint8_t& row) {
    service();
    col = pc.cursor_col;
    row = pc.cursor_row;
}

void bios_set_cursor(uint8_t col, uint8_t row) {
    service();
    pc.cursor_col = col;
    pc.cursor_row = row;
}

void bios_set_cursor_shape(uint16_t cx) {
    service();
    pc.cursor_shape = cx;
}

uint16_t bios_cursor_shape() {
    return pc.cursor_shape;
}

uint8_t bios_font_last_row() {
    service();
    return uint8_t(mode_rows() - 1);
}

void bios_load_rom_font(uint8_t height) {
    service();
    if (height == 8 || height == 16) pc.font_height = height;
}

// The offset wraps within 256 bytes, for the second byte too, and the low byte comes first: at FFh
// the high byte is read from offset 0.
uint16_t bios_data_word(uint16_t offset) {
    service();
    offset &= 0xFF;
    return uint16_t(pc.bios_data[offset] | pc.bios_data[(offset + 1) & 0xFF] << 8);
}

void bios_set_data_word(uint16_t offset, uint16_t value) {
    service();
    offset &= 0xFF;
    pc.bios_data[offset] = uint8_t(value);
    pc.bios_data[(offset + 1) & 0xFF] = uint8_t(value >> 8);
}

uint8_t* pc_video_memory(uint16_t segment) {
    if (segment == 0xB000) return pc.vram.data();
    if (segment == 0xB800) return pc.vram.data() + video_segment_bytes;
    return nullptr;
}

bool dos_desqview_present() {
    return false;
}

void desqview_video_buffer(uint16_t&, uint16_t&) {}

Screen pc_screen() {
    Screen s;
    s.mode = pc.mode;
    s.cols = mode_cols(pc.mode);
    s.rows = mode_rows();
    s.cells = display_memory();
    s.mono = pc.info.mono;
    s.cursor_col = pc.cursor_col;
    s.cursor_row = pc.cursor_row;
    s.cursor_first = uint8_t(pc.cursor_shape >> 8);
    s.cursor_last = uint8_t(pc.cursor_shape);
    // Bit 5 of the first scan line turns the cursor off, as in shape 2000h. A cursor placed
    // outside the current columns or rows is hidden as well.
    bool hidden_by_shape = (s.cursor_first & 0x20) != 0;
    s.cursor_visible = !hidden_by_shape && s.cursor_col < s.cols && s.cursor_row < s.rows;
    return s;
}
