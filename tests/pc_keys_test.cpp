// The keys without a character, and the function and digit keys with Shift, Ctrl or Alt: the
// BIOS's codes for them, as the window host and the page give them. The codes are written
// out here as the BIOS tables have them, apart from the table the hosts share.
#include "hosts/common/pc_keys.h"
#include "hosts/sdl/keys.h"
#include "hosts/web/keys.h"

#include <gtest/gtest.h>

namespace {

// One bit for each key, so that they combine: sh | ct is 3. The values belong to this test alone,
// and the three functions below the table translate them for each side.
enum Mod : uint8_t { none = 0, sh = 1, ct = 2, al = 4 };

// One key press as both hosts would report it, with the single BIOS code that they must agree on.
struct Case {
    const char* label;
    SDL_Keycode sym;
    const char* web_key;
    // The page is given the key's place on the keyboard as well as its meaning: "Digit1" beside
    // "1".
    const char* web_code;
    uint8_t mods;
    uint8_t scan; // 0: the BIOS has no code for it
    uint8_t character;
};

// The function keys run in tens, so the first and the last of each run are enough: F1 is 0x3B and
// F10 is 0x3B + 9 = 0x44, and with Shift they go from 0x54 to 0x5D. With Alt the digit 0 comes
// after 9, at 0x81. When several keys are held, one of them decides: Shift+Ctrl+Up has the code of
// Ctrl+Up, 0x8D.
const Case cases[] = {
    {"Home", SDLK_HOME, "Home", "Home", none, 0x47, 0},
    {"Shift+Home", SDLK_HOME, "Home", "Home", sh, 0x47, 0},
    {"Ctrl+Home", SDLK_HOME, "Home", "Home", ct, 0x77, 0},
    {"Alt+Home", SDLK_HOME, "Home", "Home", al, 0x97, 0},
    {"Ctrl+Up", SDLK_UP, "ArrowUp", "ArrowUp", ct, 0x8D, 0},
    {"Alt+Up", SDLK_UP, "ArrowUp", "ArrowUp", al, 0x98, 0},
    {"Ctrl+PgUp", SDLK_PAGEUP, "PageUp", "PageUp", ct, 0x84, 0},
    {"Alt+PgUp", SDLK_PAGEUP, "PageUp", "PageUp", al, 0x99, 0},
    {"Ctrl+Left", SDLK_LEFT, "ArrowLeft", "ArrowLeft", ct, 0x73, 0},
    {"Alt+Left", SDLK_LEFT, "ArrowLeft", "ArrowLeft", al, 0x9B, 0},
    {"Ctrl+Right", SDLK_RIGHT, "ArrowRight", "ArrowRight", ct, 0x74, 0},
    {"Alt+Right", SDLK_RIGHT, "ArrowRight", "ArrowRight", al, 0x9D, 0},
    {"Ctrl+End", SDLK_END, "End", "End", ct, 0x75, 0},
    {"Alt+End", SDLK_END, "End", "End", al, 0x9F, 0},
    {"Ctrl+Down", SDLK_DOWN, "ArrowDown", "ArrowDown", ct, 0x91, 0},
    {"Alt+Down", SDLK_DOWN, "ArrowDown", "ArrowDown", al, 0xA0, 0},
    {"Ctrl+PgDn", SDLK_PAGEDOWN, "PageDown", "PageDown", ct, 0x76, 0},
    {"Alt+PgDn", SDLK_PAGEDOWN, "PageDown", "PageDown", al, 0xA1, 0},
    {"Shift+Ins", SDLK_INSERT, "Insert", "Insert", sh, 0x52, 0},
    {"Ctrl+Ins", SDLK_INSERT, "Insert", "Insert", ct, 0x92, 0},
    {"Alt+Ins", SDLK_INSERT, "Insert", "Insert", al, 0xA2, 0},
    {"Ctrl+Del", SDLK_DELETE, "Delete", "Delete", ct, 0x93, 0},
    {"Alt+Del", SDLK_DELETE, "Delete", "Delete", al, 0xA3, 0},
    {"Alt counts before Ctrl", SDLK_DELETE, "Delete", "Delete", ct | al, 0xA3, 0},
    {"Ctrl counts before Shift", SDLK_UP, "ArrowUp", "ArrowUp", sh | ct, 0x8D, 0},
    {"F1", SDLK_F1, "F1", "F1", none, 0x3B, 0},
    {"Shift+F1", SDLK_F1, "F1", "F1", sh, 0x54, 0},
    {"Ctrl+F1", SDLK_F1, "F1", "F1", ct, 0x5E, 0},
    {"Alt+F1", SDLK_F1, "F1", "F1", al, 0x68, 0},
    {"F10", SDLK_F10, "F10", "F10", none, 0x44, 0},
    {"Shift+F10", SDLK_F10, "F10", "F10", sh, 0x5D, 0},
    {"Ctrl+F10", SDLK_F10, "F10", "F10", ct, 0x67, 0},
    {"Alt+F10", SDLK_F10, "F10", "F10", al, 0x71, 0},
    {"Alt+1", SDLK_1, "1", "Digit1", al, 0x78, 0},
    {"Alt+9", SDLK_9, "9", "Digit9", al, 0x80, 0},
    {"Alt+0", SDLK_0, "0", "Digit0", al, 0x81, 0},
    {"ENTER", SDLK_RETURN, "Enter", "Enter", none, 0x1C, 13},
    {"Shift+ENTER", SDLK_RETURN, "Enter", "Enter", sh, 0x1C, 13},
    {"Ctrl+ENTER", SDLK_RETURN, "Enter", "Enter", ct, 0x1C, 10},
    {"Alt+ESC is dropped", SDLK_ESCAPE, "Escape", "Escape", al, 0, 0},
    {"Ctrl+Backspace", SDLK_BACKSPACE, "Backspace", "Backspace", ct, 0x0E, 127},
    {"Alt+Backspace", SDLK_BACKSPACE, "Backspace", "Backspace", al, 0x0E, 0},
};

// Only the left-hand keys are set, as SDL has separate bits for left and right.
uint16_t sdl_mod(uint8_t mods) {
    return uint16_t((mods & sh ? KMOD_LSHIFT : 0) | (mods & ct ? KMOD_LCTRL : 0) |
                    (mods & al ? KMOD_LALT : 0));
}

uint8_t web_mods(uint8_t mods) {
    return uint8_t((mods & sh ? web_mod::shift : 0) | (mods & ct ? web_mod::ctrl : 0) |
                   (mods & al ? web_mod::alt : 0));
}

// The flags that the finished key must carry. Shift is expected as the left one, which matches
// what sdl_mod sends.
uint8_t bios_shift(uint8_t mods) {
    return uint8_t((mods & sh ? shift::left_shift : 0) | (mods & ct ? shift::ctrl : 0) |
                   (mods & al ? shift::alt : 0));
}

} // namespace

// Both hosts are held against the same expected key, so a difference between them shows up as a
// failure of the one that strays.
TEST(PcKeys, EveryHostGivesTheBiosCodes) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A case with neither scan code nor character expects an empty key, without even its shift
        // flags: for Alt+ESC the Alt is not kept.
        const PcKey want =
            c.scan || c.character ? PcKey{c.scan, c.character, bios_shift(c.mods)} : PcKey{};

        // The scan code is given as unknown, so the window host has to find these keys by their
        // key symbol alone.
        const KeyDown window = translate_key_down(c.sym, SDL_SCANCODE_UNKNOWN, sdl_mod(c.mods));
        EXPECT_EQ(window.use, want.dropped() ? KeyUse::none : KeyUse::key) << "window";
        EXPECT_EQ(window.key, want) << "window";

        // The hosts differ on a dropped key. For Alt+ESC the window reports no use, but the page
        // still reports a key, with an empty code.
        const WebKeyDown page = translate_web_key(c.web_key, c.web_code, web_mods(c.mods));
        EXPECT_EQ(page.use, WebKeyUse::key) << "page: the browser must not act on it";
        EXPECT_EQ(page.key, want) << "page";
    }
}

// Shift+Tab is the back tab whatever else is held; Ctrl+Tab has no code.
TEST(PcKeys, TheBackTab) {
    // The last argument holds the BIOS shift flags, which go into the result unchanged: 2 is the
    // left Shift, and 10 is 2 for Shift plus 8 for Alt.
    EXPECT_EQ(control_key(ControlKey::tab, {.shift = true}, 2), (PcKey{0x0F, 0, 2}));
    EXPECT_EQ(control_key(ControlKey::tab, {.shift = true, .alt = true}, 10), (PcKey{0x0F, 0, 10}));
    EXPECT_TRUE(control_key(ControlKey::tab, {.ctrl = true}, 4).dropped());
    EXPECT_EQ(function_key_scan(11, {}), 0) << "F11 is the window's own";
    // The digits end at 9, so 10 is the first number outside them and gives 0, meaning no code.
    EXPECT_EQ(alt_digit_scan(10), 0);
}
