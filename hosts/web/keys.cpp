#include "hosts/web/keys.h"

#include "base/ascii.h"
#include "platform/host.h"

#include <array>
#include <utility>

namespace {

// The keys without a character, by the page's name for them.
constexpr std::array<std::pair<std::string_view, NamedKey>, 10> named_keys = {{
    {"Home", NamedKey::home},
    {"ArrowUp", NamedKey::up},
    {"PageUp", NamedKey::pgup},
    {"ArrowLeft", NamedKey::left},
    {"ArrowRight", NamedKey::right},
    {"End", NamedKey::end},
    {"ArrowDown", NamedKey::down},
    {"PageDown", NamedKey::pgdn},
    {"Insert", NamedKey::ins},
    {"Delete", NamedKey::del},
}};

// The keys that type a control character; Tab is the browser's, for moving the focus.
constexpr std::array<std::pair<std::string_view, ControlKey>, 3> control_keys = {{
    {"Enter", ControlKey::enter},
    {"Escape", ControlKey::esc},
    {"Backspace", ControlKey::backspace},
}};

bool held(uint8_t mods, uint8_t bits) {
    return (mods & bits) != 0;
}

Held held_of(uint8_t mods) {
    return {held(mods, web_mod::shift), held(mods, web_mod::ctrl), held(mods, web_mod::alt)};
}

// A key the PC knows, or one that the BIOS drops: either way the browser does not act on it.
WebKeyDown as_key(PcKey key) {
    WebKeyDown k;
    k.use = WebKeyUse::key;
    if (!key.dropped()) k.key = key;
    return k;
}

WebKeyDown as_key(uint8_t scan_code, uint8_t character, uint8_t mods) {
    return as_key({scan_code, character, web_shift_state(mods)});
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

// The letter a key stands for: its label in the current layout, else its place on the board.
char letter_of(std::string_view key, std::string_view code) {
    if (key.size() == 1 && ascii_is_letter(key[0])) return ascii_to_lower(key[0]);
    if (code.size() == 4 && code.substr(0, 3) == "Key" && ascii_is_upper(code[3]))
        return ascii_to_lower(code[3]);
    return 0;
}

int digit_of(std::string_view code) {
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && ascii_is_digit(code[5]))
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

// A typed character; one the PC cannot show is dropped.
WebKeyDown character_key(char32_t c, uint8_t mods) {
    PcKey key;
    if (!pc_key_of_character(c, web_shift_state(mods), key)) key = {};
    return as_key(key);
}

} // namespace

uint8_t web_shift_state(uint8_t mods) {
    uint8_t s = 0;
    if (held(mods, web_mod::shift)) s |= shift::left_shift;
    if (held(mods, web_mod::ctrl)) s |= shift::ctrl;
    if (held(mods, web_mod::alt)) s |= shift::alt;
    if (held(mods, web_mod::num_lock)) s |= shift_lock::num;
    if (held(mods, web_mod::caps_lock)) s |= shift_lock::caps;
    return s;
}

WebKeyDown translate_web_key(std::string_view key, std::string_view code, uint8_t mods) {
    // The system's own shortcuts stay the system's.
    if (held(mods, web_mod::meta)) return {};
    bool alt = held(mods, web_mod::alt), ctrl = held(mods, web_mod::ctrl);
    if (key == "F11" || (key == "Enter" && alt)) return {WebKeyUse::fullscreen, {}};
    for (const auto& [name, named] : named_keys)
        if (name == key) return as_key(named_key_scan(named, held_of(mods)), 0, mods);
    for (const auto& [name, control] : control_keys)
        if (name == key) return as_key(control_key(control, held_of(mods), web_shift_state(mods)));
    if (int n = function_number(key))
        return n <= 10 ? as_key(function_key_scan(n, held_of(mods)), 0, mods) : WebKeyDown{};
    // Alt+letter and Alt+digit have no character; Ctrl+letter is the control character 1 to
    // 26. Both together (AltGr on many layouts) type the character the key shows.
    if (alt != ctrl) {
        if (char letter = letter_of(key, code)) {
            uint8_t scan_code = alt_scan_of_letter(letter);
            return alt ? as_key(scan_code, 0, mods)
                       : as_key(scan_code, uint8_t(letter - 'a' + 1), mods);
        }
        int digit = digit_of(code);
        if (alt && digit >= 0) return as_key(alt_digit_scan(digit), 0, mods);
        if (ctrl) return {}; // Ctrl with anything else is the browser's (copy, zoom)
    }
    if (char32_t c = single_code_point(key)) return character_key(c, mods);
    return {};
}
