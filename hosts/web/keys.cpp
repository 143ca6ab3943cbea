#include "hosts/web/keys.h"

#include "base/cp437.h"
#include "platform/host.h"

#include <array>

namespace {

// A key without a character and the scan codes the BIOS gives it alone and with Shift, Ctrl
// or Alt held (0: the BIOS drops that combination).
struct NamedKey {
    std::string_view name;
    uint8_t scan, shifted, ctrl, alt;
};

constexpr std::array<NamedKey, 10> named_keys = {{
    {"Home", scan::home, scan::home, scan::ctrl_home, scan::alt_home},
    {"ArrowUp", scan::up, scan::up, 0x8D, scan::alt_up},
    {"PageUp", scan::pgup, scan::pgup, 0x84, 0x99},
    {"ArrowLeft", scan::left, scan::left, scan::ctrl_left, scan::alt_left},
    {"ArrowRight", scan::right, scan::right, scan::ctrl_right, scan::alt_right},
    {"End", scan::end, scan::end, scan::ctrl_end, scan::alt_end},
    {"ArrowDown", scan::down, scan::down, 0x91, scan::alt_down},
    {"PageDown", scan::pgdn, scan::pgdn, 0x76, 0xA1},
    {"Insert", scan::ins, scan::ins, 0x92, 0xA2},
    {"Delete", scan::del, scan::del, 0x93, 0xA3},
}};

// A control character and its scan code, alone, with Ctrl (character) and with Alt (scan).
struct ControlKey {
    std::string_view name;
    uint8_t scan, character, ctrl_character, alt_scan;
};

constexpr std::array<ControlKey, 3> control_keys = {{
    {"Enter", scan::enter, 13, 10, 0},
    {"Escape", scan::esc, 27, 27, 0},
    {"Backspace", scan::backspace, 8, 127, scan::backspace},
}};

constexpr uint8_t shift_f1 = 0x54, ctrl_f1 = 0x5E, alt_f1 = 0x68, alt_1 = 0x78;

bool held(uint8_t mods, uint8_t bits) {
    return (mods & bits) != 0;
}

// A key the PC knows, or one that the BIOS drops: either way the browser does not act on it.
WebKeyDown as_key(uint8_t scan_code, uint8_t character, uint8_t mods) {
    WebKeyDown k;
    k.use = WebKeyUse::key;
    if (scan_code || character) k.key = {scan_code, character, web_shift_state(mods)};
    return k;
}

WebKeyDown named_key(const NamedKey& k, uint8_t mods) {
    if (held(mods, web_mod::alt)) return as_key(k.alt, 0, mods);
    if (held(mods, web_mod::ctrl)) return as_key(k.ctrl, 0, mods);
    return as_key(held(mods, web_mod::shift) ? k.shifted : k.scan, 0, mods);
}

WebKeyDown control_key(const ControlKey& k, uint8_t mods) {
    if (held(mods, web_mod::alt)) return as_key(k.alt_scan, 0, mods);
    if (held(mods, web_mod::ctrl))
        return as_key(k.ctrl_character ? k.scan : 0, k.ctrl_character, mods);
    return as_key(k.scan, k.character, mods);
}

// "F1" to "F12" as 1 to 12, anything else as 0.
int function_number(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

WebKeyDown function_key(int n, uint8_t mods) {
    uint8_t i = uint8_t(n - 1);
    if (held(mods, web_mod::alt)) return as_key(uint8_t(alt_f1 + i), 0, mods);
    if (held(mods, web_mod::ctrl)) return as_key(uint8_t(ctrl_f1 + i), 0, mods);
    if (held(mods, web_mod::shift)) return as_key(uint8_t(shift_f1 + i), 0, mods);
    return as_key(uint8_t(scan::f1 + i), 0, mods);
}

// The letter a key stands for: its label in the current layout, else its place on the board.
char letter_of(std::string_view key, std::string_view code) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return key[0];
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return char(key[0] - 'A' + 'a');
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return char(code[3] - 'A' + 'a');
    return 0;
}

int digit_of(std::string_view code) {
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5] - '0';
    return -1;
}

// One code point from UTF-8 that must be the whole of `text`; 0 otherwise.
char32_t single_code_point(std::string_view text) {
    if (text.empty()) return 0;
    auto b = static_cast<unsigned char>(text[0]);
    size_t more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 9;
    if (text.size() != more + 1) return 0;
    char32_t c = more ? char32_t(b & (0x3F >> more)) : b;
    for (size_t i = 1; i <= more; ++i) {
        auto n = static_cast<unsigned char>(text[i]);
        if ((n & 0xC0) != 0x80) return 0;
        c = c << 6 | (n & 0x3F);
    }
    return c;
}

// A typed character: ASCII with its scan code, other code page 437 characters with scan code
// 0, as Alt with the number pad would give them.
WebKeyDown character_key(char32_t c, uint8_t mods) {
    if (c >= 0x20 && c < 0x7F) return as_key(scan_of_char(uint8_t(c)), uint8_t(c), mods);
    for (int ch = 0x80; ch <= 0xFF; ++ch)
        if (cp437_to_unicode(uint8_t(ch)) == c) return as_key(0, uint8_t(ch), mods);
    return as_key(0, 0, mods); // a character the PC cannot show is dropped
}

} // namespace

uint8_t web_shift_state(uint8_t mods) {
    uint8_t s = 0;
    if (held(mods, web_mod::shift)) s |= shift::left_shift;
    if (held(mods, web_mod::ctrl)) s |= shift::ctrl;
    if (held(mods, web_mod::alt)) s |= shift::alt;
    if (held(mods, web_mod::num_lock)) s |= 0x20;
    if (held(mods, web_mod::caps_lock)) s |= 0x40;
    return s;
}

WebKeyDown translate_web_key(std::string_view key, std::string_view code, uint8_t mods) {
    // The system's own shortcuts stay the system's.
    if (held(mods, web_mod::meta)) return {};
    bool alt = held(mods, web_mod::alt), ctrl = held(mods, web_mod::ctrl);
    if (key == "F11" || (key == "Enter" && alt)) return {WebKeyUse::fullscreen, {}};
    for (const NamedKey& k : named_keys)
        if (k.name == key) return named_key(k, mods);
    for (const ControlKey& k : control_keys)
        if (k.name == key) return control_key(k, mods);
    if (int n = function_number(key)) return n <= 10 ? function_key(n, mods) : WebKeyDown{};
    // Alt+letter and Alt+digit have no character; Ctrl+letter is the control character 1 to
    // 26. Both together (AltGr on many layouts) type the character the key shows.
    if (alt != ctrl) {
        if (char letter = letter_of(key, code)) {
            uint8_t scan_code = alt_scan_of_letter(letter);
            return alt ? as_key(scan_code, 0, mods)
                       : as_key(scan_code, uint8_t(letter - 'a' + 1), mods);
        }
        int digit = digit_of(code);
        if (alt && digit >= 0) return as_key(uint8_t(alt_1 + (digit + 9) % 10), 0, mods);
        if (ctrl) return {}; // Ctrl with anything else is the browser's (copy, zoom)
    }
    if (char32_t c = single_code_point(key)) return character_key(c, mods);
    return {};
}
