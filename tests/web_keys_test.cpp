// The page's key events as PC keys: the same codes as the window host gives.
#include "hosts/web/keys.h"
#include "platform/host.h"

#include <gtest/gtest.h>

namespace {

using web_mod::alt;
using web_mod::ctrl;
using web_mod::shift;

// Runs a table of browser key events through translate_web_key and checks both halves of its
// answer: who handles the event, and which PC key comes out. A row supplies the event's key, code
// and modifier bits, then the expected use and PcKey. The single test walks the table with
// non-fatal checks, so a failing row is reported under its label and the later rows still run.
struct Case {
    const char* label;
    const char* key;
    const char* code;
    // Bits from web_mod. A name before :: is looked up among namespaces, types and templates, so
    // plain shift here is the web modifier while shift::left_shift in the same row is the PC's
    // bit.
    uint8_t mods;
    WebKeyUse use;
    PcKey expected;
};

// With Alt the scan follows the physical code: "ł" on KeyL gives 0x26. A typed character picks its
// own scan instead: '@' on KeyQ expects 0x03, and "é" gives scan 0. Ctrl+c gives 3, which is 'c'
// (0x63) & 0x1F. The euro row pairs use key with an empty PcKey: the event is consumed but yields
// nothing.
const Case cases[] = {
    {"a letter", "a", "KeyA", 0, WebKeyUse::key, {0x1E, 'a', 0}},
    {"a capital with Shift", "A", "KeyA", shift, WebKeyUse::key, {0x1E, 'A', shift::left_shift}},
    {"space", " ", "Space", 0, WebKeyUse::key, {scan::space, ' ', 0}},
    {"punctuation", "?", "Slash", shift, WebKeyUse::key, {0x35, '?', shift::left_shift}},
    {"Enter", "Enter", "Enter", 0, WebKeyUse::key, {scan::enter, 13, 0}},
    {"Ctrl+Enter is LF", "Enter", "Enter", ctrl, WebKeyUse::key, {scan::enter, 10, shift::ctrl}},
    {"Escape", "Escape", "Escape", 0, WebKeyUse::key, {scan::esc, 27, 0}},
    {"Backspace", "Backspace", "Backspace", 0, WebKeyUse::key, {scan::backspace, 8, 0}},
    {"Left", "ArrowLeft", "ArrowLeft", 0, WebKeyUse::key, {scan::left, 0, 0}},
    {"Ctrl+Left",
     "ArrowLeft",
     "ArrowLeft",
     ctrl,
     WebKeyUse::key,
     {scan::ctrl_left, 0, shift::ctrl}},
    {"Ctrl+Right",
     "ArrowRight",
     "ArrowRight",
     ctrl,
     WebKeyUse::key,
     {scan::ctrl_right, 0, shift::ctrl}},
    {"Alt+Left", "ArrowLeft", "ArrowLeft", alt, WebKeyUse::key, {scan::alt_left, 0, shift::alt}},
    {"Home", "Home", "Home", 0, WebKeyUse::key, {scan::home, 0, 0}},
    {"End", "End", "End", 0, WebKeyUse::key, {scan::end, 0, 0}},
    {"Ctrl+Home", "Home", "Home", ctrl, WebKeyUse::key, {scan::ctrl_home, 0, shift::ctrl}},
    {"Delete", "Delete", "Delete", 0, WebKeyUse::key, {scan::del, 0, 0}},
    {"F1", "F1", "F1", 0, WebKeyUse::key, {scan::f1, 0, 0}},
    {"F10", "F10", "F10", 0, WebKeyUse::key, {scan::f10, 0, 0}},
    {"Shift+F1", "F1", "F1", shift, WebKeyUse::key, {0x54, 0, shift::left_shift}},
    {"Alt+F4 is the PC's", "F4", "F4", alt, WebKeyUse::key, {0x6B, 0, shift::alt}},
    {"Alt+letter has no character", "l", "KeyL", alt, WebKeyUse::key, {0x26, 0, shift::alt}},
    {"Alt+letter on another layout", "ł", "KeyL", alt, WebKeyUse::key, {0x26, 0, shift::alt}},
    {"Alt+digit", "1", "Digit1", alt, WebKeyUse::key, {0x78, 0, shift::alt}},
    {"Ctrl+letter is a control character",
     "c",
     "KeyC",
     ctrl,
     WebKeyUse::key,
     {0x2E, 3, shift::ctrl}},
    {"AltGr types the character",
     "@",
     "KeyQ",
     ctrl | alt,
     WebKeyUse::key,
     {0x03, '@', shift::ctrl | shift::alt}},
    {"code page 437 letter", "é", "Slash", 0, WebKeyUse::key, {0, 0x82, 0}},
    {"a character the PC cannot show is dropped, not the browser's",
     "€",
     "KeyE",
     0,
     WebKeyUse::key,
     {}},
    {"Caps Lock and Num Lock in the shift state",
     "a",
     "KeyA",
     web_mod::caps_lock | web_mod::num_lock,
     WebKeyUse::key,
     {0x1E, 'a', 0x60}},
    {"F11 is full screen", "F11", "F11", 0, WebKeyUse::fullscreen, {}},
    {"Alt+Enter is full screen", "Enter", "Enter", alt, WebKeyUse::fullscreen, {}},
    {"Tab moves the focus", "Tab", "Tab", 0, WebKeyUse::browser, {}},
    {"F12 is the browser's", "F12", "F12", 0, WebKeyUse::browser, {}},
    {"Ctrl+minus zooms", "-", "Minus", ctrl, WebKeyUse::browser, {}},
    {"Meta+letter is the system's", "l", "KeyL", web_mod::meta, WebKeyUse::browser, {}},
    {"Shift alone", "Shift", "ShiftLeft", shift, WebKeyUse::browser, {}},
};

TEST(WebKeys, PageKeysBecomePcKeys) {
    for (const Case& c : cases) {
        WebKeyDown k = translate_web_key(c.key, c.code, c.mods);
        EXPECT_EQ(k.use, c.use) << c.label;
        // The key is compared for browser and full-screen rows too, so those must come back with
        // an empty PcKey. The int casts print numbers where a byte would stream as a raw
        // character.
        EXPECT_EQ(k.key, c.expected) << c.label << ": scan " << int(k.key.scan) << " character "
                                     << int(k.key.character) << " shift " << int(k.key.shift);
    }
}

} // namespace
