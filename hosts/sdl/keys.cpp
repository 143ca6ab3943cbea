#include "hosts/sdl/keys.h"

#include "platform/host.h"

#include <array>
#include <utility>

namespace {

// The keys without a character, by SDL's name for them.
constexpr std::array<std::pair<SDL_Keycode, NamedKey>, 10> named_keys = {{
    {SDLK_HOME, NamedKey::home},
    {SDLK_UP, NamedKey::up},
    {SDLK_PAGEUP, NamedKey::pgup},
    {SDLK_LEFT, NamedKey::left},
    {SDLK_RIGHT, NamedKey::right},
    {SDLK_END, NamedKey::end},
    {SDLK_DOWN, NamedKey::down},
    {SDLK_PAGEDOWN, NamedKey::pgdn},
    {SDLK_INSERT, NamedKey::ins},
    {SDLK_DELETE, NamedKey::del},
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

// The keys that type a control character, by SDL's name for them.
constexpr std::array<std::pair<SDL_Keycode, ControlKey>, 5> control_keys = {{
    {SDLK_RETURN, ControlKey::enter},
    {SDLK_KP_ENTER, ControlKey::enter},
    {SDLK_ESCAPE, ControlKey::esc},
    {SDLK_BACKSPACE, ControlKey::backspace},
    {SDLK_TAB, ControlKey::tab},
}};

// One matching bit is enough, so KMOD_CTRL or KMOD_ALT accepts the left or the right key.
bool held(uint16_t mod, uint16_t keys) {
    return (mod & keys) != 0;
}

Held held_of(uint16_t mod) {
    return {held(mod, KMOD_SHIFT), held(mod, KMOD_CTRL), held(mod, KMOD_ALT)};
}

KeyDown as_key(PcKey key) {
    if (key.dropped()) return {};
    return {KeyUse::key, key, false};
}

KeyDown as_key(uint8_t scan_code, uint8_t character, uint16_t mod) {
    return as_key({scan_code, character, shift_state_of(mod)});
}

SDL_Keycode without_num_lock(SDL_Keycode sym, uint16_t mod) {
    // With Num Lock on, a digit key of the pad keeps its own code, matches no cursor entry and is
    // left to the text event.
    if (held(mod, KMOD_NUM)) return sym;
    for (const auto& [pad, key] : keypad_keys)
        if (pad == sym) return key;
    return sym;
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
    // SDL numbers the row 1 to 9 and then 0, so the 0 key gives (9 + 1) % 10 = 0.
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
        KeyDown k = as_key(alt_digit_scan(digit), 0, mod);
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
    // The lead byte keeps 5, 4 or 3 bits for 1, 2 or 3 following bytes: C3 A9 gives 3 << 6 | 0x29
    // = 0xE9.
    char32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The byte that doesn't fit is not consumed: it starts the next code point, and a
        // terminating zero in a cut-off sequence still ends the caller's loop.
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (*p++ & 0x3F);
    }
    return c;
}

} // namespace

uint8_t shift_state_of(uint16_t mod) {
    uint8_t s = 0;
    if (held(mod, KMOD_RSHIFT)) s |= shift::right_shift;
    if (held(mod, KMOD_LSHIFT)) s |= shift::left_shift;
    if (held(mod, KMOD_CTRL)) s |= shift::ctrl;
    if (held(mod, KMOD_ALT)) s |= shift::alt;
    if (held(mod, KMOD_NUM)) s |= shift_lock::num;
    if (held(mod, KMOD_CAPS)) s |= shift_lock::caps;
    return s;
}

KeyDown translate_key_down(SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (sym == SDLK_F11 || (enter && held(mod, KMOD_ALT))) return {KeyUse::fullscreen, {}, false};
    sym = without_num_lock(sym, mod);
    for (const auto& [name, key] : named_keys)
        if (name == sym) return as_key(named_key_scan(key, held_of(mod)), 0, mod);
    for (const auto& [name, key] : control_keys)
        if (name == sym) return as_key(control_key(key, held_of(mod), shift_state_of(mod)));
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return as_key(function_key_scan(sym - SDLK_F1 + 1, held_of(mod)), 0, mod);
    return combination(sym, code, mod);
}

int keys_of_text(const char* utf8, uint8_t shift, std::span<PcKey> out) {
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p && size_t(n) < out.size()) {
        PcKey key;
        if (pc_key_of_character(next_code_point(p), shift, key)) out[size_t(n++)] = key;
    }
    return n;
}
