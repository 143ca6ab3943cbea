// SDL's key and text events as the keys of a PC keyboard: the scan code, character code and
// shift state that the BIOS would put in its buffer.
#pragma once

#include "hosts/common/pc_keys.h"

#include <SDL_keycode.h>

#include <cstdint>
#include <span>

enum class KeyUse {
    none,       // no key of its own: the character comes as text, or the key means nothing
    key,        // `key` goes to the PC
    fullscreen, // F11 or Alt+Enter
};

struct KeyDown {
    KeyUse use = KeyUse::none;
    PcKey key{};
    bool swallow_text = false; // the text this key also sends is not a key of its own
};

// The BIOS shift-state byte for SDL's modifier state.
uint8_t shift_state_of(uint16_t mod);

// A key press: keys without a character (arrows, function keys, Alt+letter, Ctrl+letter) and
// the control characters ENTER, ESC, Backspace and Tab. Letters, digits, SPACE and punctuation
// come from the text event instead, so that the keyboard layout is respected.
KeyDown translate_key_down(SDL_Keycode sym, SDL_Scancode code, uint16_t mod);

// The keys typed as `utf8` text: ASCII characters with their US keyboard scan code, other code
// page 437 characters with scan code 0, as Alt with the number pad would give them. Returns
// how many keys were written into `out`; characters beyond its end are dropped.
int keys_of_text(const char* utf8, uint8_t shift, std::span<PcKey> out);
