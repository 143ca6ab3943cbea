#include "hosts/sdl/keys.h"

#include "base/cp437.h"
#include "platform/host.h"

#include <array>

namespace {

// A key without a character and the scan codes the BIOS gives it alone and with Shift, Ctrl
// or Alt held (0: the BIOS drops that combination).
struct NamedKey {
    SDL_Keycode sym;
    uint8_t scan, shifted, ctrl, alt;
};

constexpr std::array<NamedKey, 10> named_keys = {{
    {SDLK_HOME, scan::home, scan::home, scan::ctrl_home, scan::alt_home},
    {SDLK_UP, scan::up, scan::up, 0x8D, scan::alt_up},
    {SDLK_PAGEUP, scan::pgup, scan::pgup, 0x84, 0x99},
    {SDLK_LEFT, scan::left, scan::left, scan::ctrl_left, scan::alt_left},
    {SDLK_RIGHT, scan::right, scan::right, scan::ctrl_right, scan::alt_right},
    {SDLK_END, scan::end, scan::end, scan::ctrl_end, scan::alt_end},
    {SDLK_DOWN, scan::down, scan::down, 0x91, scan::alt_down},
    {SDLK_PAGEDOWN, scan::pgdn, scan::pgdn, 0x76, 0xA1},
    {SDLK_INSERT, scan::ins, scan::ins, 0x92, 0xA2},
    {SDLK_DELETE, scan::del, scan::del, 0x93, 0xA3},
}};

// The number pad without Num Lock is the cursor block.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> keypad_keys = {{
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// A control character and its scan code, alone, with Ctrl (character) and with Alt (scan).
struct ControlKey {
    SDL_Keycode sym;
    uint8_t scan, character, ctrl_character, alt_scan;
};

constexpr std::array<ControlKey, 5> control_keys = {{
    {SDLK_RETURN, scan::enter, 13, 10, 0},
    {SDLK_KP_ENTER, scan::enter, 13, 10, 0},
    {SDLK_ESCAPE, scan::esc, 27, 27, 0},
    {SDLK_BACKSPACE, scan::backspace, 8, 127, scan::backspace},
    {SDLK_TAB, scan::tab, 9, 0, 0},
}};

constexpr uint8_t shift_f1 = 0x54, ctrl_f1 = 0x5E, alt_f1 = 0x68, alt_1 = 0x78;

bool held(uint16_t mod, uint16_t keys) {
    return (mod & keys) != 0;
}

KeyDown as_key(uint8_t scan, uint8_t character, uint16_t mod) {
    if (scan == 0 && character == 0) return {};
    return {KeyUse::key, {scan, character, shift_state_of(mod)}, false};
}

SDL_Keycode without_num_lock(SDL_Keycode sym, uint16_t mod) {
    if (held(mod, KMOD_NUM)) return sym;
    for (const auto& [pad, key] : keypad_keys)
        if (pad == sym) return key;
    return sym;
}

KeyDown named_key(const NamedKey& k, uint16_t mod) {
    if (held(mod, KMOD_ALT)) return as_key(k.alt, 0, mod);
    if (held(mod, KMOD_CTRL)) return as_key(k.ctrl, 0, mod);
    return as_key(held(mod, KMOD_SHIFT) ? k.shifted : k.scan, 0, mod);
}

KeyDown control_key(const ControlKey& k, uint16_t mod) {
    if (k.sym == SDLK_TAB && held(mod, KMOD_SHIFT)) return as_key(scan::tab, 0, mod); // back tab
    if (held(mod, KMOD_ALT)) return as_key(k.alt_scan, 0, mod);
    if (held(mod, KMOD_CTRL)) return as_key(k.ctrl_character ? k.scan : 0, k.ctrl_character, mod);
    return as_key(k.scan, k.character, mod);
}

KeyDown function_key(int n, uint16_t mod) {
    uint8_t i = uint8_t(n - 1);
    if (held(mod, KMOD_ALT)) return as_key(uint8_t(alt_f1 + i), 0, mod);
    if (held(mod, KMOD_CTRL)) return as_key(uint8_t(ctrl_f1 + i), 0, mod);
    if (held(mod, KMOD_SHIFT)) return as_key(uint8_t(shift_f1 + i), 0, mod);
    return as_key(uint8_t(scan::f1 + i), 0, mod);
}

// The letter a key stands for: its label in the current layout, else its place on a US board.
char letter_of(SDL_Keycode sym, SDL_Scancode code) {
    if (sym >= SDLK_a && sym <= SDLK_z) return char(sym);
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return char('a' + (code - SDL_SCANCODE_A));
    return 0;
}

int digit_of(SDL_Keycode sym, SDL_Scancode code) {
    if (sym >= SDLK_0 && sym <= SDLK_9) return sym - SDLK_0;
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return (code - SDL_SCANCODE_1 + 1) % 10;
    return -1;
}

// Alt+letter and Alt+digit have no character; Ctrl+letter is the control character 1 to 26.
// The text event that Alt+letter also sends on some systems must not become a key.
KeyDown combination(SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
    bool alt = held(mod, KMOD_ALT), ctrl = held(mod, KMOD_CTRL);
    if (alt == ctrl) return {};
    if (char letter = letter_of(sym, code)) {
        uint8_t scan_code = alt_scan_of_letter(letter);
        KeyDown k =
            alt ? as_key(scan_code, 0, mod) : as_key(scan_code, uint8_t(letter - 'a' + 1), mod);
        k.swallow_text = alt;
        return k;
    }
    int digit = digit_of(sym, code);
    if (alt && digit >= 0) {
        KeyDown k = as_key(uint8_t(alt_1 + (digit + 9) % 10), 0, mod);
        k.swallow_text = true;
        return k;
    }
    return {};
}

// One code point from UTF-8; malformed bytes come out as U+FFFD, one at a time.
char32_t next_code_point(const unsigned char*& p) {
    unsigned char b = *p++;
    if (b < 0x80) return b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    char32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (*p++ & 0x3F);
    }
    return c;
}

bool key_of_code_point(char32_t c, uint8_t shift, PcKey& key) {
    if (c >= 0x20 && c < 0x7F) {
        key = {scan_of_char(uint8_t(c)), uint8_t(c), shift};
        return true;
    }
    for (int ch = 0x80; ch <= 0xFF; ++ch) {
        if (cp437_to_unicode(uint8_t(ch)) == c) {
            key = {0, uint8_t(ch), shift};
            return true;
        }
    }
    return false;
}

} // namespace

uint8_t shift_state_of(uint16_t mod) {
    uint8_t s = 0;
    if (held(mod, KMOD_RSHIFT)) s |= shift::right_shift;
    if (held(mod, KMOD_LSHIFT)) s |= shift::left_shift;
    if (held(mod, KMOD_CTRL)) s |= shift::ctrl;
    if (held(mod, KMOD_ALT)) s |= shift::alt;
    if (held(mod, KMOD_NUM)) s |= 0x20;
    if (held(mod, KMOD_CAPS)) s |= 0x40;
    return s;
}

KeyDown translate_key_down(SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (sym == SDLK_F11 || (enter && held(mod, KMOD_ALT))) return {KeyUse::fullscreen, {}, false};
    sym = without_num_lock(sym, mod);
    for (const NamedKey& k : named_keys)
        if (k.sym == sym) return named_key(k, mod);
    for (const ControlKey& k : control_keys)
        if (k.sym == sym) return control_key(k, mod);
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return function_key(sym - SDLK_F1 + 1, mod);
    return combination(sym, code, mod);
}

int keys_of_text(const char* utf8, uint8_t shift, std::span<PcKey> out) {
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p && size_t(n) < out.size()) {
        PcKey key;
        if (key_of_code_point(next_code_point(p), shift, key)) out[size_t(n++)] = key;
    }
    return n;
}
