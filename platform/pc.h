// The small PC the program runs on: video memory and the video BIOS, the keyboard BIOS and the
// DOS key test, the BIOS clock, the mouse driver, the I/O ports of the timer, the interrupt
// controller and the speaker, interrupt vector 8, and the processor's CLI, STI and HLT.
//
// This is the only interface the program's own code uses to reach the machine. The PC in turn
// talks to a host (platform/host.h), which shows the screen, brings input, tells the time and
// sounds the speaker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Video BIOS (INT 10h) and video memory.
uint8_t bios_get_mode();                          // AH=0Fh
void bios_set_mode(uint8_t mode);                 // AH=00h: clears the screen, cursor to 0,0
void bios_get_cursor(uint8_t& col, uint8_t& row); // AH=03h, page 0
void bios_set_cursor(uint8_t col, uint8_t row);   // AH=02h, page 0; off the screen hides it
void bios_set_cursor_shape(uint16_t cx);          // AH=01h: CH first scan line, CL last
uint16_t bios_cursor_shape();
uint8_t bios_font_last_row();             // AX=1130h: DL, text rows minus one
void bios_load_rom_font(uint8_t height);  // AX=1112h (8) or AX=1114h (16)
uint16_t bios_data_word(uint16_t offset); // the BIOS data area at 0040:offset
void bios_set_data_word(uint16_t offset, uint16_t value);
// The text buffer at segment:0. Segments B000h and B800h hold 32 KiB each; any other segment
// has no video memory and gives null.
uint8_t* pc_video_memory(uint16_t segment);
constexpr uint32_t video_segment_bytes = 0x8000;
bool dos_desqview_present();                                     // INT 21h AX=2B01h
void desqview_video_buffer(uint16_t& segment, uint16_t& offset); // INT 10h AH=FEh

// DOS open for reading (INT 21h AH=3Dh). Only regular files open, so the open never waits (for
// the writer of a named pipe, say). Otherwise null, and `why` (when given) says what the path
// is instead: "No such file or directory", "Permission denied", "a named pipe, not a file"...
std::FILE* dos_open_read(const char* path, const char** why = nullptr);
// The same open as a DOS file handle, for reading or for appending (INT 21h AH=6Ch, the file
// made when it is not there). The open never waits, and what the name leads to is judged on the
// file opened, so that nothing swapped in between is read; a read that would wait fails. -1,
// with `why` as above, for anything but a regular file.
enum class DosAccess { read, append };
int dos_open_file(const char* path, DosAccess access, const char** why = nullptr);
// DOS find first (INT 21h AH=4Eh) of one name: true when nothing has it, not even a link that
// leads nowhere.
bool dos_file_missing(const char* path);

// Keyboard BIOS (INT 16h), DOS key test and the BIOS clock.
bool dos_key_waiting();            // INT 21h AH=0Bh
uint16_t bios_read_key();          // AH=00h: waits; scan << 8 | character
bool bios_peek_key(uint16_t& key); // AH=01h
uint8_t bios_shift_state();        // AH=02h
uint32_t bios_tick_count();        // INT 1Ah AH=00h, ticks since start-up
// INT 21h AH=2Ch: the time of day, CH hour, CL minute, DH second, DL hundredths.
void dos_get_time(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

// Mouse driver (INT 33h). Without a driver the registers come back unchanged.
struct MouseRegs {
    uint16_t ax, bx, cx, dx;
};
// The driver's functions, by their number in AX.
namespace mouse_fn {
constexpr uint16_t reset = 0;        // AX FFFFh and BX the buttons when a driver is there
constexpr uint16_t show = 1;         // the pointer's show count up, at most to 0
constexpr uint16_t hide = 2;         // and down
constexpr uint16_t get_state = 3;    // BX buttons down, CX and DX the position
constexpr uint16_t set_position = 4; // to CX, DX
constexpr uint16_t press_info = 5;   // of button BX: AX buttons down, BX count, CX, DX place
constexpr uint16_t release_info = 6; // the same for releases
constexpr uint16_t set_x_range = 7;  // CX to DX
constexpr uint16_t set_y_range = 8;  // CX to DX
constexpr uint16_t text_cursor = 10; // BX type, CX screen mask, DX cursor mask
constexpr uint16_t motion = 11;      // CX, DX counted since the last call
constexpr uint16_t pen_on = 13;      // light pen emulation
constexpr uint16_t pen_off = 14;
constexpr uint16_t set_ratio = 15; // CX, DX units per 8 pixels
// Not a standard function: the oldest press of button BX kept with its own place, so that
// presses made while the program was busy each keep theirs. BX 1 and CX, DX the place, AX the
// low word of the BIOS tick it came at; BX 0 when none is kept. With CX 1 it stays kept.
// Function 5 takes every kept press with the count.
constexpr uint16_t next_press = 0x50;
} // namespace mouse_fn
void mouse_driver(const MouseRegs& in, MouseRegs& out);

// I/O ports: 0x40, 0x42, 0x43 (timer channels 0 and 2, mode register), 0x20 (end of
// interrupt), 0x61 (speaker gate bits 0 and 1).
void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// Interrupt vectors (INT 21h AH=35h and AH=25h) and the processor.
using InterruptHandler = void (*)();
InterruptHandler dos_get_vector(uint8_t n);
void dos_set_vector(uint8_t n, InterruptHandler handler);
void cpu_cli();
void cpu_sti();
void cpu_halt(); // shows the changed cells, then sleeps until the next interrupt or input

// Halts for a waiting loop that says what it waits for, so that the PC can sleep through the
// ticks in which nothing the loop looks at can change. Each shows the changed cells and sleeps
// until input arrives or until what it names can have happened; the timer interrupts that
// fell in the sleep are delivered, in order, before it returns. A loop that looks at anything
// more (an idle hook, say) halts with cpu_halt().
//
// A loop whose turns keep some rhythm of their own even when they find nothing (asking the
// mouse driver only every few ticks, say) passes that work as `turn`: it runs after each
// interrupt of the sleep that came before the wake, as if the loop had woken for it. A turn
// only looks (the tick count, say); it neither waits nor reads input.
using LoopTurn = void (*)();
void cpu_halt_for_input(LoopTurn turn = nullptr); // a key, a button, the pointer
void cpu_halt_for_interrupts(uint32_t n);         // n timer interrupts from now
void cpu_halt_until_bios_tick(uint32_t count);    // the BIOS tick count reaches count
// For a loop that asks the mouse driver for presses once the BIOS tick count reaches `count`:
// while the driver holds a press not yet asked for, until then; otherwise for input.
void cpu_halt_for_press(uint32_t count, LoopTurn turn = nullptr);

// Speech, a device beside the speaker: it says a list of words and tells which one is being
// said. A word's start comes in as input does, so it wakes a halted PC; the waiting loop then
// reads speech_word().
namespace speech_result {
constexpr int16_t speaking = 0;  // the words are being said
constexpr int16_t off = 1;       // speech is switched off
constexpr int16_t no_voice = 2;  // there is no voice to say them
constexpr int16_t no_device = 3; // there is a voice, but no sound device to say them on
} // namespace speech_result
// Stops what is being said, then says the words in order.
int16_t speech_say(const std::vector<std::string>& words);
void speech_stop();
bool speech_busy();    // words are being said
int16_t speech_word(); // the index of the word being said; -1 before the first and after the last
