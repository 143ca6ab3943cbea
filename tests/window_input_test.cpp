// The window host's input: SDL keys and text as BIOS keys, and window points as cells.
#include "hosts/sdl/keys.h"
#include "hosts/sdl/view.h"
#include "tests/support.h"

#include <array>

namespace {

// Calls the key translation and picture geometry functions directly, with no window or event
// queue. Key presses go through translate_key_down and typed characters through keys_of_text; both
// yield PcKey values, which this helper turns into text so that a mismatch shows scan, character
// and shift. The view tests place the picture with fit_picture, map points back to cells, and
// compare copied pixels with a separately computed result. The tests share no state and can run in
// any order.
std::string describe(const PcKey& k) {
    // With byte-sized fields the longest text is 25 characters, and snprintf would cut a longer
    // one rather than overrun.
    char text[48];
    std::snprintf(text, sizeof text, "scan %02X char %d shift %02X", k.scan, k.character, k.shift);
    return text;
}

} // namespace

TEST(WindowKeys, KeyPressesAsBiosKeys) {
    struct Case {
        const char* what;
        SDL_Keycode sym;
        // The key's physical position, whereas sym depends on the layout. The Cyrillic row has sym
        // 0x444 but still expects A's scan 0x1E, so Alt+letter has to go by this value.
        SDL_Scancode code;
        uint16_t mod;
        KeyUse use;
        PcKey key;
        // True where the press already made a key but SDL may also send its character as text, as
        // for Alt+letter and Alt+digit. Without the flag one press could enter two keys.
        bool swallow;
    };
    // N marks presses that yield no key by themselves. Plain letters and SPACE are among them
    // because their character arrives as a text event, and a key from both events would type it
    // twice.
    constexpr auto K = KeyUse::key, N = KeyUse::none, F = KeyUse::fullscreen;
    // Modifiers change more than the shift byte: Left is 0x4B but Ctrl+Left is 0x73, and Shift+Tab
    // keeps scan 0x0F while its character drops from 9 to 0. Ctrl+C gives 3, yet Ctrl with Alt
    // gives no key, since AltGr's character comes as text. Num Lock decides whether keypad 4 is
    // Left or a digit left to the text event.
    const Case cases[] = {
        {"ENTER", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, K, {0x1C, 13, 0}, false},
        {"keypad ENTER",
         SDLK_KP_ENTER,
         SDL_SCANCODE_KP_ENTER,
         KMOD_NUM,
         K,
         {0x1C, 13, 0x20},
         false},
        {"ESC", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, K, {0x01, 27, 0}, false},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, K, {0x0E, 8, 0}, false},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, K, {0x0F, 9, 0}, false},
        {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, K, {0x0F, 0, 0x02}, false},
        {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, K, {0x47, 0, 0}, false},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, K, {0x48, 0, 0}, false},
        {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, K, {0x49, 0, 0}, false},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, K, {0x4B, 0, 0}, false},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, K, {0x4D, 0, 0}, false},
        {"End", SDLK_END, SDL_SCANCODE_END, 0, K, {0x4F, 0, 0}, false},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, K, {0x50, 0, 0}, false},
        {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, K, {0x51, 0, 0}, false},
        {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, K, {0x52, 0, 0}, false},
        {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, K, {0x53, 0, 0}, false},
        {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, K, {0x73, 0, 0x04}, false},
        {"Ctrl+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RCTRL, K, {0x74, 0, 0x04}, false},
        {"Ctrl+Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LCTRL, K, {0x77, 0, 0x04}, false},
        {"Alt+Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT, K, {0x98, 0, 0x08}, false},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, K, {0x3B, 0, 0}, false},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, K, {0x44, 0, 0}, false},
        {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_RSHIFT, K, {0x54, 0, 0x01}, false},
        {"Alt+Q", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, K, {0x10, 0, 0x08}, true},
        {"Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_RALT, K, {0x1E, 0, 0x08}, true},
        {"Alt+letter on a Cyrillic layout",
         0x444,
         SDL_SCANCODE_A,
         KMOD_LALT,
         K,
         {0x1E, 0, 0x08},
         true},
        {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, K, {0x78, 0, 0x08}, true},
        {"Alt+0", SDLK_0, SDL_SCANCODE_0, KMOD_LALT, K, {0x81, 0, 0x08}, true},
        {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, K, {0x2E, 3, 0x04}, false},
        {"keypad 4 without Num Lock", SDLK_KP_4, SDL_SCANCODE_KP_4, 0, K, {0x4B, 0, 0}, false},
        {"a letter comes as text", SDLK_a, SDL_SCANCODE_A, 0, N, {}, false},
        {"a capital comes as text", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, N, {}, false},
        {"SPACE comes as text", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, N, {}, false},
        {"keypad 4 with Num Lock", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, N, {}, false},
        {"Ctrl+Alt+letter is AltGr", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, N, {}, false},
        {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, N, {}, false},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, N, {}, false},
        {"F11", SDLK_F11, SDL_SCANCODE_F11, 0, F, {}, false},
        {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, F, {}, false},
    };
    for (const Case& c : cases) {
        KeyDown k = translate_key_down(c.sym, c.code, c.mod);
        // The casts let a failure print the enum values as numbers.
        EXPECT_EQ(int(k.use), int(c.use)) << c.what;
        // The key has a meaning only for this use, so for the others its contents are left
        // unchecked.
        if (c.use == KeyUse::key) {
            EXPECT_EQ(describe(k.key), describe(c.key)) << c.what;
        }
        EXPECT_EQ(k.swallow_text, c.swallow) << c.what;
    }
}

TEST(WindowKeys, ShiftStateByte) {
    struct Case {
        uint16_t mod;
        uint8_t want;
    };
    // The two Shift keys have separate bits, while left and right Ctrl share 0x04. Bits add up:
    // left Shift 0x02, Ctrl 0x04 and Alt 0x08 make 0x0E.
    const Case cases[] = {
        {0, 0x00},          {KMOD_RSHIFT, 0x01}, {KMOD_LSHIFT, 0x02},
        {KMOD_LCTRL, 0x04}, {KMOD_RCTRL, 0x04},  {KMOD_LALT, 0x08},
        {KMOD_NUM, 0x20},   {KMOD_CAPS, 0x40},   {KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT, 0x0E},
    };
    for (const Case& c : cases) EXPECT_EQ(shift_state_of(c.mod), c.want) << "mod " << c.mod;
}

TEST(WindowKeys, TypedTextAsKeys) {
    struct Case {
        const char* text;
        uint8_t shift;
        std::vector<PcKey> want;
    };
    // The bytes C3 A9 decode to U+00E9, which is 0x82 in code page 437; having no PC key of its
    // own, it gets scan 0. Characters without a code and malformed bytes produce no key, and
    // decoding resumes at the next valid character. The given shift byte is carried into the keys
    // unchanged.
    const Case cases[] = {
        {"a", 0, {{0x1E, 'a', 0}}},
        {"A", 0x02, {{0x1E, 'A', 0x02}}},
        {" ", 0, {{0x39, ' ', 0}}},
        {"1", 0, {{0x02, '1', 0}}},
        {"?", 0x01, {{0x35, '?', 0x01}}},
        {".", 0, {{0x34, '.', 0}}},
        {"ab", 0, {{0x1E, 'a', 0}, {0x30, 'b', 0}}},
        {"\xc3\xa9", 0, {{0, 0x82, 0}}},     // é is code page 437 0x82
        {"\xe2\x96\x88", 0, {{0, 0xDB, 0}}}, // the full block
        {"\xe2\x82\xac", 0, {}},             // the euro sign has no code
        {"\xff", 0, {}},                     // not UTF-8
        {"\xc3", 0, {}},                     // cut short
        {"\xc3x", 0, {{0x2D, 'x', 0}}},      // a broken sequence does not eat the next
    };
    for (const Case& c : cases) {
        // Room for eight, more than a row expects, so a surplus key shows up in the count instead
        // of being cut off.
        std::array<PcKey, 8> out{};
        int n = keys_of_text(c.text, c.shift, out);
        // Fatal, because the loop below indexes want up to n.
        ASSERT_EQ(n, int(c.want.size())) << "text \"" << c.text << "\"";
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(describe(out[size_t(i)]), describe(c.want[size_t(i)])) << "text " << c.text;
    }
}

TEST(WindowKeys, TextBeyondTheRoomIsDropped) {
    std::array<PcKey, 2> out{};
    // The result counts the keys stored, not the characters offered: "abcdef" into two places
    // gives 2, and the first two are kept.
    EXPECT_EQ(keys_of_text("abcdef", 0, out), 2);
    EXPECT_EQ(out[1].character, 'b');
}

// The picture fills the window in whole pixels a cell, between the VGA's proportions and a
// 4:3 monitor's, and centred.
TEST(WindowView, PictureFillsTheWindowInWholePixelsACell) {
    struct Case {
        int w, h;
        int x, y, cell_w, cell_h;
    };
    // The grid is 40 by 25 and a cell's height runs from 1 to 1.2 times its width. At 1024x768,
    // 25x30 cells make 1000x750, leaving bars of 12 and 9. At 1279x1000 the width allows 31
    // pixels, so the height stops at 37 although 40 would fit; the spare 39 and 75 pixels halve to
    // 19 and 37, rounded down.
    const Case cases[] = {
        {640, 400, 0, 0, 16, 16},     {1280, 800, 0, 0, 32, 32},    {1300, 820, 10, 10, 32, 32},
        {1300, 850, 10, 0, 32, 34},   {1366, 768, 83, 9, 30, 30},   {1024, 768, 12, 9, 25, 30},
        {1920, 1080, 100, 2, 43, 43}, {1279, 1000, 19, 37, 31, 37}, {2560, 1600, 0, 0, 64, 64},
        {600, 300, 60, 0, 12, 12},
    };
    for (const Case& c : cases) {
        const Viewport v = fit_picture(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " gave " << v.x << "," << v.y
                                        << " cells " << v.cell.w << "x" << v.cell.h);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.cell, (CellSize{c.cell_w, c.cell_h}));
        // The picture must not be wider than the window; for windows under 640 the limit is
        // relaxed to 640.
        EXPECT_LE(v.w(), std::max(c.w, 640));
    }
}

TEST(WindowView, InitialScaleLeavesRoomOnTheDisplay) {
    struct Case {
        int w, h, want;
    };
    // Scale 1 is a 640x400 picture. 1280x1024 expects 1 although 1280x800 would just fit, so an
    // exact fit is not enough. 1920x1050 is held to 2 by its height, as 3 would need 1200. The
    // result does not fall below 1, even on 500x300.
    const Case cases[] = {{1920, 1050, 2}, {1280, 1024, 1}, {800, 600, 1},
                          {3840, 2100, 4}, {500, 300, 1},   {1440, 900, 2}};
    for (const Case& c : cases) EXPECT_EQ(initial_scale(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(WindowView, PointsToCells) {
    const Viewport at_16{0, 0, {16, 16}, 40, 25};
    const Viewport wide{0, 0, {8, 16}, 80, 25};
    // Covers x from 10 to 1289: 40 columns of 32 pixels after a 10-pixel bar.
    const Viewport barred{10, 0, {32, 32}, 40, 25};
    const Viewport uneven{12, 9, {25, 30}, 40, 25};
    struct Case {
        const char* label;
        Viewport view;
        int x, y;
        bool inside;
        // cell is compared just for points inside the picture; nearest is compared for all rows,
        // with points outside pulled to the closest edge cell.
        CellPos cell, nearest;
    };
    // Edges are half-open: the uneven view ends at 12 + 40 * 25 = 1012, so x 1011 is in column 39
    // and 1012 is outside. For x 9 in the barred view, (9 - 10) / 32 truncates to 0, so division
    // alone would wrongly report the first column; the bounds have to be tested as well. Below the
    // picture, x 500 still gives column (500 - 10) / 32 = 15 while the row is held at 24.
    const Case cases[] = {
        {"top-left", at_16, 0, 0, true, {0, 0}, {0, 0}},
        {"the first cell's last pixel", at_16, 15, 15, true, {0, 0}, {0, 0}},
        {"the next cell", at_16, 16, 16, true, {1, 1}, {1, 1}},
        {"bottom-right", at_16, 639, 399, true, {39, 24}, {39, 24}},
        {"bottom-right in 80 columns", wide, 639, 399, true, {79, 24}, {79, 24}},
        {"the picture's corner past a bar", barred, 10, 0, true, {0, 0}, {0, 0}},
        {"in the left bar", barred, 9, 0, false, {}, {0, 0}},
        {"the first cell's last pixel, scaled", barred, 41, 31, true, {0, 0}, {0, 0}},
        {"the next cell, scaled", barred, 42, 32, true, {1, 1}, {1, 1}},
        {"in the right bar", barred, 1290, 400, false, {}, {39, 12}},
        {"below the picture", barred, 500, 900, false, {}, {15, 24}},
        {"25x30 cells: the first", uneven, 12, 9, true, {0, 0}, {0, 0}},
        {"25x30 cells: the second across, down", uneven, 37, 39, true, {1, 1}, {1, 1}},
        {"25x30 cells: the last", uneven, 1011, 758, true, {39, 24}, {39, 24}},
        {"25x30 cells: just past the last", uneven, 1012, 759, false, {}, {39, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<CellPos> cell = cell_at(c.view, c.x, c.y);
        // Fatal on a mismatch, so the checks below run only when inside and outside agree with the
        // row.
        ASSERT_EQ(cell.has_value(), c.inside);
        if (cell) {
            EXPECT_EQ(*cell, c.cell);
        }
        EXPECT_EQ(nearest_cell(c.view, c.x, c.y), c.nearest);
    }
}

// An area of the picture copied into the window's pixels at the viewport: nothing written
// outside the area or the output (nor in the padding at the end of each output row), whether
// the picture lies inside the output or hangs over its edges.
TEST(WindowView, AreasCopyIntoTheOutputAndStayInIt) {
    const Viewport inside{7, 5, {25, 30}, 40, 25};
    // Spans x -20 to 619 and y -50 to 349, so in a 600x300 output it hangs over all four edges.
    const Viewport over{-20, -50, {16, 16}, 40, 25};
    std::vector<Pixel> picture(size_t(inside.w()) * size_t(inside.h()));
    // Gives each pixel its own value, 1 to 750000, so a copy shifted by one pixel or row is
    // noticed and no value equals the untouched marker. The smaller 640x400 view reads from the
    // same buffer.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = Pixel(i + 1);
    const struct {
        const char* label;
        // In picture pixels, before the viewport's offset is added.
        PixelRect area;
        Viewport view;
        int w, h;
    } cases[] = {
        {"one cell", {25, 60, 25, 30}, inside, 1030, 770},
        {"the whole picture", {0, 0, inside.w(), inside.h()}, inside, 1030, 770},
        {"an odd area", {3, 2, 5, 7}, inside, 100, 100},
        {"over the left and top edges", {0, 0, 32, 32}, over, 600, 300},
        {"over the right and bottom edges", {600, 380, 40, 20}, over, 600, 300},
        {"wholly outside", {630, 390, 10, 10}, over, 600, 300},
    };
    constexpr Pixel untouched = 0xFFFFFFFF;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Three extra pixels end each output row, so code that mistakes the width for the pitch
        // writes to the wrong place.
        const int pitch = c.w + 3;
        std::vector<Pixel> out(size_t(pitch) * size_t(c.h), untouched);
        copy_area(picture.data(), c.area, c.view, {out.data(), pitch, c.w, c.h});
        // This call is not given the output's size, so its rectangle may reach outside; the loops'
        // limits and x < c.w do the clipping for the expected result.
        const PixelRect to = output_area(c.view, c.area);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < pitch; ++x) {
                const bool in =
                    x < c.w && x >= to.x && x < to.x + to.w && y >= to.y && y < to.y + to.h;
                // Maps the output pixel back into the picture, whose rows are the view's width
                // long. In the one-cell case, output 32, 65 is picture 25, 60: index 60 * 1000 +
                // 25, value 60026.
                const Pixel want =
                    in ? picture[size_t((y - c.view.y) * c.view.w() + (x - c.view.x))] : untouched;
                // The counter rises on each mismatch, as && skips it for a match, but just the
                // first three are printed so a bad copy does not flood the log.
                if (out[size_t(y * pitch + x)] != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
    // A rectangle starting past the right and bottom edges must clip to empty, not to a negative
    // size.
    EXPECT_TRUE(clipped({630, 390, 10, 10}, 600, 300).empty());
    // Pins the offset by itself, 7 + 1 = 8, because the copy check above relies on output_area for
    // its expected bounds.
    EXPECT_EQ(output_area(inside, {1, 2, 4, 5}).x, 8);
}
