// What the PC's devices share: the one machine in static storage, and the services each device
// starts with or hands to another. No part of the PC's interface: only platform/*.cpp includes
// this header.
#pragma once

#include "platform/host.h"
#include "platform/pc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc_internal {

constexpr uint64_t ns_per_s = 1000000000ull;

constexpr size_t key_buffer_size = 15; // the BIOS buffer holds 15 keys

struct Key {
    uint8_t scan, character, shift;
};

// A press kept with its place and the BIOS tick it came at, oldest first.
struct PressPlace {
    uint16_t x = 0, y = 0;
    uint32_t tick = 0;
};
constexpr int press_queue_size = 16;

struct MouseButton {
    uint16_t presses = 0, releases = 0;
    uint16_t press_x = 0, press_y = 0, release_x = 0, release_y = 0;
    uint64_t last_press = 0; // host time of the newest press, read or not
    std::array<PressPlace, press_queue_size> queue{};
    int queued = 0; // the newest presses not yet taken, at most the queue's size
};

struct Mouse {
    uint16_t x = 0, y = 0, buttons = 0;
    int16_t shown = -1; // the pointer shows at 0 and above
    uint16_t min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    std::array<MouseButton, 3> button{};
    int16_t motion_x = 0, motion_y = 0;
    uint16_t text_type = 0, text_screen = 0, text_cursor = 0;
    bool pen = false;
    uint16_t ratio_h = 8, ratio_v = 16;
};

struct Pit {
    uint16_t count[3] = {0, 0, 0}; // 0 stands for 65536
    uint8_t mode[3] = {3, 3, 3};
    uint8_t access[3] = {3, 3, 3};
    bool low_written[3] = {false, false, false};
    uint8_t low[3] = {0, 0, 0};
};

struct Pc {
    Host* host = nullptr;
    HostInfo info{};
    // video
    std::array<uint8_t, 2 * video_segment_bytes> vram{}; // B000h then B800h
    uint8_t mode = 3;
    uint8_t font_height = 16;
    uint8_t cursor_col = 0, cursor_row = 0;
    uint16_t cursor_shape = 0x0607;
    std::array<uint8_t, 256> bios_data{};
    // keyboard and clock
    std::array<Key, key_buffer_size> keys{};
    size_t key_head = 0, key_count = 0;
    uint8_t shift_state = 0;
    uint32_t bios_ticks = 0;
    // The rhythm of the BIOS clock: the interrupt that last advanced it, and how many came
    // between its last two advances when the two before agreed (0 while not known).
    uint64_t bios_tick_irq = 0;
    uint64_t bios_gap = 0, bios_gap_seen = 0;
    Mouse mouse{};
    // timer, interrupt controller, speaker
    Pit pit{};
    uint8_t port61 = 0;
    uint32_t speaker_hz = 0;
    std::array<InterruptHandler, 256> vectors{};
    bool interrupts_enabled = true;
    bool in_service = false; // IRQ 0 delivered and not yet acknowledged
    bool in_handler = false;
    bool in_turn = false; // a waiting loop's turn runs between the interrupts of a sleep
    uint64_t period_ns = 0;
    uint64_t next_irq = no_deadline;
    uint64_t irqs = 0;
    uint64_t eois = 0;
    bool log_sound = false;
    std::vector<std::string> sound_log;
    // speech
    uint32_t utterance = 0; // the newest list of words given to the host
    bool speaking = false;
    int16_t spoken_word = -1;
    std::vector<std::string> speech_words;
    int16_t unlogged_word = -1; // started, to be logged once the interrupts due are in
    bool log_speech = false;
    std::vector<std::string> speech_log;
};

extern Pc pc;

// The host side (pc_host.cpp): the host's clock, 0 with no host.
uint64_t host_now();

// Interrupts and halting (pc_halt.cpp). Every service of the PC starts with service(): a host
// that must end the run throws there, and the interrupts that are due come in first.
void service(LoopTurn turn = nullptr);
bool interrupts_can_come();
void end_of_interrupt(); // the interrupt controller's end-of-interrupt command (port 20h)

// The BIOS clock (pc_clock.cpp): the handler on vector 8 at power-on, and what makes it forget
// the rhythm it has kept.
void bios_timer_handler();
void forget_bios_rhythm();

// The timer (pc_timer.cpp): the time between two interrupts for a count of channel 0.
uint64_t pit_period_ns(uint16_t count);

// Video (pc_video.cpp): a text buffer of blanks in light grey.
void clear_text(uint8_t* mem);

// The mouse driver (pc_mouse.cpp): a press the program has not counted yet.
bool press_waiting();

// Speech (pc_speech.cpp): a word that started is logged with the tick it started at.
void log_started_word();

} // namespace pc_internal
