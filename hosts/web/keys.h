// The page's keyboard events as the keys of a PC keyboard: the scan code, character code and
// shift state that the BIOS would put in its buffer. Plain C++, so it is tested natively.
#pragma once

#include "hosts/common/pc_keys.h"

#include <cstdint>
#include <string_view>

// The modifier bits the page sends with a key.
namespace web_mod {
constexpr uint8_t shift = 1, ctrl = 2, alt = 4, caps_lock = 8, num_lock = 16, meta = 32;
}

enum class WebKeyUse {
    browser,    // not a key of the PC: the browser does what it does with it (Tab moves focus)
    key,        // `key` goes to the PC, and the browser's own use of it is stopped
    fullscreen, // F11 or Alt+Enter
};

struct WebKeyDown {
    WebKeyUse use = WebKeyUse::browser;
    PcKey key{};
};

// The BIOS shift-state byte for the page's modifier bits.
uint8_t web_shift_state(uint8_t mods);

// A key press as the page reports it: `key` is the event's key value ("a", "A", "ArrowLeft",
// "F1", "Enter"), `code` the physical key ("KeyA", "Digit1"), `mods` the web_mod bits.
WebKeyDown translate_web_key(std::string_view key, std::string_view code, uint8_t mods);
