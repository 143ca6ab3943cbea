// The keys of a PC keyboard that every host translates its own keys into: what the BIOS puts
// in its buffer (scan code, character code, shift state) for the cursor block, the control
// characters, the function keys and Alt with a digit, alone and with Shift, Ctrl or Alt held.
// A host maps its own names for these keys (SDL's key codes, the page's key values, ncurses'
// codes and escape sequences) to the names here, and takes the codes from here.
#pragma once

#include "base/cp437.h"
#include "platform/host.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A key as the BIOS buffer holds it.
struct PcKey {
    uint8_t scan = 0;
    uint8_t character = 0; // 0 for keys without one: the program sees 0x100 + scan
    uint8_t shift = 0;     // the shift-state byte that goes with it
    bool dropped() const { return scan == 0 && character == 0; } // the BIOS has no code for it
    bool operator==(const PcKey&) const = default;
};

// The lock bits of the BIOS shift-state byte, beside the keys of host.h's `shift`.
namespace shift_lock {
constexpr uint8_t num = 0x20, caps = 0x40;
}

// The modifiers held with a key. The BIOS gives a key one code alone and one with each of
// Shift, Ctrl and Alt; with more than one held, Alt counts before Ctrl and Ctrl before Shift.
struct Held {
    bool shift = false, ctrl = false, alt = false;
};

// The keys without a character.
enum class NamedKey : uint8_t { home, up, pgup, left, right, end, down, pgdn, ins, del };

struct NamedKeyScans {
    uint8_t alone, shifted, ctrl, alt; // 0: the BIOS drops that combination
};

// In NamedKey's order.
inline constexpr std::array<NamedKeyScans, 10> named_key_scans = {{
    {scan::home, scan::home, scan::ctrl_home, scan::alt_home},
    {scan::up, scan::up, 0x8D, scan::alt_up},
    {scan::pgup, scan::pgup, 0x84, 0x99},
    {scan::left, scan::left, scan::ctrl_left, scan::alt_left},
    {scan::right, scan::right, scan::ctrl_right, scan::alt_right},
    {scan::end, scan::end, scan::ctrl_end, scan::alt_end},
    {scan::down, scan::down, 0x91, scan::alt_down},
    {scan::pgdn, scan::pgdn, 0x76, 0xA1},
    {scan::ins, scan::ins, 0x92, 0xA2},
    {scan::del, scan::del, 0x93, 0xA3},
}};

constexpr uint8_t named_key_scan(NamedKey key, Held held) {
    const NamedKeyScans& s = named_key_scans[size_t(key)];
    if (held.alt) return s.alt;
    if (held.ctrl) return s.ctrl;
    return held.shift ? s.shifted : s.alone;
}

// F1 to F10, n from 1; 0 for any other n (F11 and F12 have no modified codes).
constexpr uint8_t function_key_scan(int n, Held held) {
    constexpr uint8_t shift_f1 = 0x54, ctrl_f1 = 0x5E, alt_f1 = 0x68;
    if (n < 1 || n > 10) return 0;
    const auto i = uint8_t(n - 1);
    if (held.alt) return uint8_t(alt_f1 + i);
    if (held.ctrl) return uint8_t(ctrl_f1 + i);
    if (held.shift) return uint8_t(shift_f1 + i);
    return uint8_t(scan::f1 + i);
}

// Alt with a digit of the top row, 0 to 9; 0 for anything else.
constexpr uint8_t alt_digit_scan(int digit) {
    constexpr uint8_t alt_1 = 0x78; // Alt+1 to Alt+9, then Alt+0
    if (digit < 0 || digit > 9) return 0;
    return uint8_t(alt_1 + (digit + 9) % 10);
}

// The keys that type a control character.
enum class ControlKey : uint8_t { enter, esc, backspace, tab };

struct ControlKeyCodes {
    uint8_t scan, character;
    uint8_t ctrl_character; // with Ctrl held; 0: the BIOS drops it
    uint8_t alt_scan;       // with Alt held, without a character; 0: dropped
};

// In ControlKey's order.
inline constexpr std::array<ControlKeyCodes, 4> control_key_codes = {{
    {scan::enter, 13, 10, 0},
    {scan::esc, 27, 27, 0},
    {scan::backspace, 8, 127, scan::backspace},
    {scan::tab, 9, 0, 0},
}};

// The key with the shift-state byte `state` (the whole byte: the lock bits too). Shift+Tab is
// the back tab, a scan code without a character.
constexpr PcKey control_key(ControlKey key, Held held, uint8_t state) {
    const ControlKeyCodes& k = control_key_codes[size_t(key)];
    if (key == ControlKey::tab && held.shift) return {scan::tab, 0, state};
    if (held.alt) return {k.alt_scan, 0, state};
    if (held.ctrl) return {k.ctrl_character ? k.scan : uint8_t{0}, k.ctrl_character, state};
    return {k.scan, k.character, state};
}

// A typed character (Unicode): printable ASCII with its scan code on a US keyboard, another
// character of code page 437 with scan code 0, as Alt with the number pad gives it; false for
// a character the PC cannot show.
inline bool pc_key_of_character(char32_t c, uint8_t state, PcKey& key) {
    if (c >= 0x20 && c < 0x7F) {
        key = {scan_of_char(uint8_t(c)), uint8_t(c), state};
        return true;
    }
    for (int ch = 0x80; ch <= 0xFF; ++ch) {
        if (cp437_to_unicode(uint8_t(ch)) == c) {
            key = {0, uint8_t(ch), state};
            return true;
        }
    }
    return false;
}
