// What a host gives the virtual PC: it shows the cells, brings input, tells the time and
// sounds the speaker. Only the PC layer and the program's entry point use this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One look at the display, handed to the host whenever the program halts.
struct Screen {
    uint8_t mode = 3;
    int cols = 80;
    int rows = 25;
    const uint8_t* cells = nullptr; // rows * cols cells: character (code page 437), attribute
    int cursor_col = 0;
    int cursor_row = 0;
    bool cursor_visible = false; // on the screen and not switched off by its shape
    uint8_t cursor_first = 6;    // scan lines of the cursor shape
    uint8_t cursor_last = 7;
    bool mono = false; // a display without colour
};

// What the host tells the PC when it starts.
struct HostInfo {
    bool mono = false; // start-up mode 7 instead of 3
    bool mouse = true; // a mouse driver is loaded
};

// Key scan codes (set 1) the hosts send for the keys that produce no character.
namespace scan {
constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
constexpr uint8_t f1 = 0x3B, f10 = 0x44, f11 = 0x57, f12 = 0x58;
constexpr uint8_t home = 0x47, up = 0x48, pgup = 0x49, left = 0x4B, right = 0x4D, end = 0x4F;
constexpr uint8_t down = 0x50, pgdn = 0x51, ins = 0x52, del = 0x53;
constexpr uint8_t ctrl_left = 0x73, ctrl_right = 0x74, ctrl_home = 0x77, ctrl_end = 0x75;
constexpr uint8_t alt_home = 0x97, alt_up = 0x98, alt_left = 0x9B, alt_right = 0x9D;
constexpr uint8_t alt_end = 0x9F, alt_down = 0xA0;
} // namespace scan

// Bits of the BIOS shift-state byte.
namespace shift {
constexpr uint8_t right_shift = 0x01, left_shift = 0x02, ctrl = 0x04, alt = 0x08;
}

// The scan code of an ASCII character on a US keyboard, and whether it needs shift.
uint8_t scan_of_char(uint8_t ch, bool* shifted = nullptr);
// The scan code of a letter for Alt+letter (0 for anything else).
uint8_t alt_scan_of_letter(char letter);

// The PC's side of input, for hosts: keys into the BIOS buffer, the pointer and buttons into
// the mouse driver, and what the headless host needs to know before it delivers more.
class PcInput {
  public:
    void key(uint8_t scan_code, uint8_t character, uint8_t shift_state = 0);
    void pointer(int col, int row); // screen cell
    void button(int button, bool down, int col, int row);
    bool key_waiting() const;
    bool press_waiting(uint64_t max_age_ns) const;         // a press not yet counted by the program
    uint64_t press_fresh_until(uint64_t max_age_ns) const; // when press_waiting() turns false
    // Speech: word `word` of what Host::speak was given as `utterance` starts now; all of it
    // has been said. Events of an utterance stopped or replaced since are dropped.
    void speech_word(uint32_t utterance, int word);
    void speech_done(uint32_t utterance);
};

// What became of words given to Host::speak: said; not, as reading aloud is switched off; not,
// for want of a voice (no speech engine, or none of its voices); not, for want of a sound
// device to say them on.
enum class HostSpeech : uint8_t { speaking, off, no_voice, no_device };

// Thrown by a host through the program when the run has to end: the script is used up, the
// window was closed, input ended or a signal asked to stop. With `shutdown` set the program's
// own shutdown order still runs before the host stops.
struct HostExit {
    int status = 0;
    bool shutdown = false;
};

// The deadline of a wait with nothing to wake for but input.
constexpr uint64_t no_deadline = UINT64_MAX;

class Host {
  public:
    virtual ~Host() = default;
    virtual HostInfo start() = 0;
    virtual void present(const Screen& screen) = 0;
    virtual uint64_t now() = 0; // monotonic nanoseconds
    // The local time of day in milliseconds since midnight, for the DOS clock.
    virtual uint32_t time_of_day_ms();
    // Sleeps until `until` (a time of now()) or until input arrives, whichever is first; with
    // no_deadline, until input only. `until` is the moment the waiting program could next see a
    // difference, which may be many timer ticks away: the PC delivers the ticks that fell in
    // the sleep when the wait returns. So a host must neither wake at each tick nor return
    // before `until` without a reason, or the program wakes for nothing; it must return soon
    // after input of any kind arrives (a key, a button, the pointer moving, the window closing)
    // so that poll() can hand it over. Returning early for anything else (a redraw, a signal)
    // is allowed: the PC simply halts again.
    virtual void wait(uint64_t until) = 0;
    virtual void poll(PcInput& input) = 0; // move arrived keys and presses into the PC
    // The program looks for a key and none is waiting: a person would type now.
    virtual void wants_key(PcInput& input) { poll(input); }
    // At every service of the PC: a host that must end the run now (a signal came) throws
    // HostExit here, so the run ends whatever the program is doing, not only when it waits.
    virtual void check_exit() {}
    virtual void tone(uint32_t hz) = 0; // 0 silences the speaker
    // Says the words, dropping what was being said. While they are said the host hands each
    // word's start, then the end, to the PC through PcInput at a poll, and a wait returns for
    // them as for input. A host without a voice answers no_voice, one without a sound device
    // no_device, and says nothing.
    virtual HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance);
    virtual void stop_speaking() {}
    virtual void stop() = 0;
};

// Host-side control of the PC.
void pc_attach(Host* host); // before the program starts; calls host->start()
void pc_detach();           // after it ends; calls host->stop()
Screen pc_screen();         // the display as it now looks
// The first timer interrupt due at or after t, or no_deadline when none can come: for a host
// that keeps virtual time and lets input arrive only at the interrupts.
uint64_t pc_interrupt_at_or_after(uint64_t t);
uint64_t pc_interrupts_delivered();
void pc_set_sound_log(bool on);
const std::vector<std::string>& pc_sound_log();
// One line for each word as it starts to be said: "TICK say WORD".
void pc_set_speech_log(bool on);
const std::vector<std::string>& pc_speech_log();
constexpr uint32_t pit_hz = 1193182;
