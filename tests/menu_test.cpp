// Menus: the record, items, drawing, showing and hiding, and the keyboard and mouse
// interaction of horizontal and vertical menus.
#include "tests/support.h"

#include "menu/menu.h"
#include "platform/pc.h"
#include "screen/input.h"
#include "screen/video.h"
#include "window/window.h"

#include <cstdio>
#include <string>

namespace {

// Drives the menu functions directly on a 40 by 25 screen, without the rest of the program. Each
// test makes a Machine with its key script, calls start, builds a bar or a framed list, and then
// compares the menu record and the cells on the screen. menu_show has to come before menu_run
// where colours are checked, and the Machine is declared before the menu so that the menu is freed
// first. The tables give a script with the code menu_run returns and the item left current.
const char* const bar_texts[] = {" Info ", " Learn ", " Practice ", " Apply ", " Quit "};

// A menu that gives its window back when the test ends.
struct OwnedMenu {
    Menu m{};
    // Runs after a test that has freed the menu itself too; menu_free accepts a menu whose window
    // is already gone.
    ~OwnedMenu() { menu_free(m); }
};

// The Machine goes unused but has to exist first, because the video and mouse calls below work on
// the PC it provides.
void start(Machine&) {
    video_setup(1, 40, 25);
    mouse_init();
}

// The program's bar: row 0, codes 1 to 5, hotkey position 1.
void build_bar(Menu& menu) {
    // After the corners come the vertical flag, the text, frame, selected and hotkey attributes,
    // then the frame and save flags. Here there is no frame, so items start at column 0 itself.
    menu_create(0, 0, 39, 0, 0, 0x70, 0x70, 0x1F, 0x74, 0, 0, menu);
    for (int i = 0; i < 5; ++i) menu_add_item(bar_texts[i], int16_t(i + 1), 1, menu);
}

// A framed vertical menu 12 cells wide (text area columns 6 to 15, rows 4 to 9).
void build_list(Menu& menu, int16_t save = 0) {
    // The frame takes one cell on each side, which leaves 10 columns and 6 rows for items. With
    // save set, menu_hide can put back what was underneath.
    menu_create(5, 3, 16, 10, 1, 0x1E, 0x1B, 0x70, 0x1C, 1, save, menu);
}

std::string attrs_hex(const Machine& m, int col0, int col1, int row) {
    std::string s;
    char hex[3];
    // Both end columns are included, so columns 6 to 15 give 20 digits.
    for (int c = col0; c <= col1; ++c) {
        std::snprintf(hex, sizeof hex, "%02X", m.attr(c, row));
        s += hex;
    }
    return s;
}

// The bar's colours with item `current` highlighted: hotkey letters (the cell after each
// item's start) red, columns past the items in the bar colour.
std::string bar_attrs(int current) {
    // The last value ends Quit's range; columns 36 to 39 match no range and stay item 5, in the
    // plain bar colour.
    const int starts[] = {0, 6, 13, 23, 30, 36};
    std::string s;
    for (int c = 0; c < 40; ++c) {
        int item = 5;
        for (int i = 0; i < 5; ++i)
            if (c >= starts[i] && c < starts[i + 1]) item = i;
        if (item == current)
            s += "1F";
        else
            s += item < 5 && c == starts[item] + 1 ? "74" : "70";
    }
    return s;
}

// A screen pattern that depends on row and column.
void paint_pattern() {
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c) {
            video_mem[2 * (r * screen_cols + c)] = uint8_t('A' + (r + c) % 26);
            video_mem[2 * (r * screen_cols + c) + 1] = uint8_t(r * 7 + c);
        }
}

std::string screen_bytes() {
    return std::string(reinterpret_cast<char*>(video_mem), size_t(2 * screen_cols * screen_rows));
}

} // namespace

TEST(MenuRecord, CreateFillsTheRecordAndDrawsNothing) {
    Machine m;
    start(m);
    paint_pattern();
    const std::string before = screen_bytes();
    OwnedMenu menu;
    // Values left from an earlier use, to show that menu_create sets the record back to no items
    // with the first one current.
    menu.m.current = 7;
    menu.m.item_count = 3;
    build_list(menu.m);
    ASSERT_NE(menu.m.window, nullptr);
    EXPECT_EQ(menu.m.window->text_attr, 0x1E);
    EXPECT_EQ(menu.m.window->frame_attr, 0x1B);
    EXPECT_EQ(menu.m.sel_attr, 0x70);
    EXPECT_EQ(menu.m.hot_attr, 0x1C);
    EXPECT_EQ(menu.m.vertical, 1);
    EXPECT_EQ(menu.m.current, 0);
    EXPECT_EQ(menu.m.item_count, 0);
    EXPECT_NE(menu.m.window->flags & win_flag::has_frame, 0);
    EXPECT_EQ(screen_bytes(), before);
}

TEST(MenuRecord, ColumnsAreTheSumOfTheTextsBefore) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_bar(menu.m);
    const uint8_t columns[] = {0, 6, 13, 23, 30};
    ASSERT_EQ(menu.m.item_count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.m.columns[i], columns[i]) << i;
        EXPECT_EQ(menu.m.codes[i], i + 1) << i;
        EXPECT_EQ(menu.m.hotkeys[i], 1) << i;
        // This compares pointers, not letters: the menu keeps the caller's text without copying
        // it, so the text must live as long as the menu.
        EXPECT_EQ(menu.m.texts[i], bar_texts[i]) << i;
    }
}

TEST(MenuRecord, AddingStopsAtTwentyItemsAndColumnsWrapInEightBits) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_list(menu.m);
    const char* const twenty = "abcdefghijklmnopqrst";
    // Each text is 20 long, so item n starts at 20 * n modulo 256: item 13 at 260 - 256 = 4 and
    // item 19 at 380 - 256 = 124. Items 21 to 25 are dropped and overwrite nothing.
    for (int i = 0; i < 25; ++i) menu_add_item(twenty, int16_t(i), 0, menu.m);
    EXPECT_EQ(menu.m.item_count, 20);
    EXPECT_EQ(menu.m.codes[19], 19);
    const struct {
        int item;
        int column;
    } cases[] = {{0, 0}, {12, 240}, {13, 4}, {19, 124}};
    for (auto c : cases) EXPECT_EQ(menu.m.columns[c.item], c.column) << c.item;
}

TEST(MenuRecord, CodesAndHotkeysKeepTheirLowByteWithItsSign) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_list(menu.m);
    // Of 0x1FF the byte 0xFF remains, which reads as -1 when signed; of 0x102 the 2 remains.
    menu_add_item("x", 0x1FF, 0x102, menu.m);
    menu_add_item("y", -3, 0, menu.m);
    EXPECT_EQ(menu.m.codes[0], -1);
    EXPECT_EQ(menu.m.hotkeys[0], 2);
    EXPECT_EQ(menu.m.codes[1], -3);
}

TEST(MenuRecord, WrapAroundBothWays) {
    const struct {
        int16_t value, lo, hi, inc, dec;
    } cases[] = {{3, 0, 4, 4, 2}, {4, 0, 4, 0, 3},      {0, 0, 4, 1, 4},
                 {0, 0, 0, 0, 0}, {-2, -3, -1, -1, -3}, {-3, -3, -1, -2, -1}};
    for (auto c : cases) {
        // Both functions change their argument and also return it, so each needs its own copy. The
        // cases include a range of a single value, which stays where it is, and ranges below zero.
        int16_t up = c.value, down = c.value;
        EXPECT_EQ(wrap_inc(up, c.lo, c.hi), c.inc) << c.value << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(up, c.inc);
        EXPECT_EQ(wrap_dec(down, c.lo, c.hi), c.dec) << c.value << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(down, c.dec);
    }
}

TEST(MenuRecord, KeyFoldUppersOnlyLowerCaseLetters) {
    const struct {
        KeyCode key, folded;
    } cases[] = {{'q', 'Q'},
                 {'Q', 'Q'},
                 {'a', 'A'},
                 {'z', 'Z'},
                 {'`', '`'},
                 {'{', '{'},
                 {'1', '1'},
                 {0xE1, 0xE1},
                 {0x149, 0x149},
                 {0x161, 0x161},
                 {key::enter, key::enter}};
    for (auto c : cases) EXPECT_EQ(key_fold(c.key), c.folded) << std::hex << c.key;
}

TEST(MenuDrawing, BarShowsTheCurrentItemAndHotkeyLetters) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_bar(menu.m);
    for (int current = 0; current < 5; ++current) {
        // menu_show draws from the record, so setting current by hand is enough to move the
        // highlight.
        menu.m.current = int16_t(current);
        menu_show(menu.m);
        EXPECT_EQ(m.row_text(0), " Info  Learn  Practice  Apply  Quit     ") << current;
        EXPECT_EQ(attrs_hex(m, 0, 39, 0), bar_attrs(current)) << current;
    }
}

TEST(MenuDrawing, VerticalItemsFillTheTextAreaCutAndFilled) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_list(menu.m);
    menu_add_item("Short", 1, 0, menu.m);
    menu_add_item("A much longer text", 2, 2, menu.m);
    menu_add_item("", 3, 0, menu.m);
    menu_add_item("ab", 4, 1, menu.m);
    menu_show(menu.m);
    // No item reaches row 9, so its frame cell shows what the drawing of the items must leave
    // alone on the rows above.
    const uint8_t right_edge = m.ch(16, 9);
    const struct {
        int row;
        const char* text;
        const char* attrs;
    } rows[] = {
        {4, "Short     ", "70707070707070707070"}, // current: the whole field
        {5, "A much lon", "1E1E1C1E1E1E1E1E1E1E"}, // cut at the field's end
        {6, "          ", "1E1E1E1E1E1E1E1E1E1E"},
        {7, "ab        ", "1E1C1C1C1C1C1C1C1C1C"}, // the fill keeps the hotkey colour
        {8, "          ", "1E1E1E1E1E1E1E1E1E1E"},
    };
    for (auto r : rows) {
        EXPECT_EQ(m.row_text(r.row).substr(6, 10), r.text) << r.row;
        EXPECT_EQ(attrs_hex(m, 6, 15, r.row), r.attrs) << r.row;
        EXPECT_EQ(m.ch(16, r.row), right_edge) << "frame kept on row " << r.row;
    }
    menu_draw_item(menu.m, 1, 2); // an empty current item stays in the normal colour
    EXPECT_EQ(attrs_hex(m, 6, 15, 6), "1E1E1E1E1E1E1E1E1E1E");
    // Items are drawn in other colours than the window's own, which must be back in place
    // afterwards.
    EXPECT_EQ(menu.m.window->text_attr, 0x1E);
    EXPECT_EQ(menu.m.window->flags & win_flag::scroll_enabled, 0);
}

TEST(MenuDrawing, HotkeyOutsideTheTextColoursNothing) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_list(menu.m);
    menu_add_item("Go", 1, 5, menu.m);
    menu_add_item("Stop", 2, -1, menu.m);
    menu_add_item("Up", 3, 2, menu.m);
    // The highlight would cover the whole field of the first item, so it is moved to the third to
    // leave both tested rows in view.
    menu.m.current = 2;
    menu_show(menu.m);
    EXPECT_EQ(attrs_hex(m, 6, 15, 4), "1E1E1E1E1E1E1E1E1E1E");
    EXPECT_EQ(attrs_hex(m, 6, 15, 5), "1E1E1E1E1E1E1E1E1E1E");
}

TEST(MenuDrawing, HideWithoutSaveLeavesTheMenuAndWithSavePutsTheScreenBack) {
    for (bool save : {false, true}) {
        Machine m;
        start(m);
        paint_pattern();
        const std::string before = screen_bytes();
        OwnedMenu menu;
        build_list(menu.m, save);
        menu_add_item("One", 1, 0, menu.m);
        menu_show(menu.m);
        // Without saving, hiding must leave exactly this picture; with saving, the pattern from
        // before.
        const std::string shown = screen_bytes();
        EXPECT_NE(shown, before);
        menu_hide(menu.m);
        EXPECT_EQ(screen_bytes(), save ? before : shown) << "save " << save;
    }
}

TEST(MenuDrawing, FreeReleasesTheWindowAndAFreedMenuDoesNothing) {
    Machine m("Enter");
    start(m);
    paint_pattern();
    const std::string before = screen_bytes();
    OwnedMenu menu;
    build_list(menu.m);
    menu_add_item("One", 1, 0, menu.m);
    menu_free(menu.m);
    EXPECT_EQ(menu.m.window, nullptr);
    menu_show(menu.m);
    menu_draw_item(menu.m, 1, 0);
    // A freed menu returns 0 without acting on the waiting Enter. The second menu_free below, and
    // a third from OwnedMenu, must do nothing either.
    EXPECT_EQ(menu_run(menu.m, 0), 0);
    menu_hide(menu.m);
    menu_free(menu.m);
    EXPECT_EQ(screen_bytes(), before);
}

TEST(MenuRun, KeysOnTheBar) {
    const struct {
        const char* script;
        int16_t result, current;
    } cases[] = {
        {"Right Enter", 2, 1},
        {"Left Enter", 5, 4},
        {"End Enter", 5, 4},
        {"End Home Enter", 1, 0},
        {"Up Down Enter", 1, 0},
        {"Right Right Right Right Right Enter", 1, 0},
        {"Right Right Left Enter", 2, 1},
        {"p", 3, 2},
        {"P", 3, 2},
        {"q", 5, 4},
        {"End i", 1, 0},
        {"x Enter", 1, 0},
        {"Space F1 A-p Tab Enter", 1, 0},
        {"Esc", 0, 0},
        {"End Esc", 0, 4},
    };
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        OwnedMenu menu;
        build_bar(menu.m);
        menu_show(menu.m);
        EXPECT_EQ(menu_run(menu.m, 0), c.result) << c.script;
        EXPECT_EQ(menu.m.current, c.current) << c.script;
        EXPECT_EQ(attrs_hex(m, 0, 39, 0), bar_attrs(c.current)) << c.script;
    }
}

TEST(MenuRun, ClicksOnTheBar) {
    const struct {
        const char* script;
        int16_t result, current;
    } cases[] = {
        {"click:15,0", 3, 2},           {"click:13,0", 3, 2},
        {"click:22,0", 3, 2},           {"click:0,0", 1, 0},
        {"click:35,0", 5, 4},           {"click:37,0 Enter", 1, 0},
        {"click:36,0 Right Esc", 0, 1}, {"click:10,5", 0, 0},
        {"click:39,24", 0, 0},          {"rclick:24,0", 4, 3},
        {"mclick:6,0", 2, 1},           {"dclick:30,0", 5, 4},
    };
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        OwnedMenu menu;
        build_bar(menu.m);
        menu_show(menu.m);
        EXPECT_EQ(menu_run(menu.m, 0), c.result) << c.script;
        EXPECT_EQ(menu.m.current, c.current) << c.script;
        EXPECT_EQ(attrs_hex(m, 0, 39, 0), bar_attrs(c.current)) << c.script;
    }
}

TEST(MenuRun, TheCurrentItemSurvivesBetweenShowings) {
    Machine m("Right Enter");
    start(m);
    OwnedMenu menu;
    build_bar(menu.m);
    menu_show(menu.m);
    EXPECT_EQ(menu_run(menu.m, 0), 2);
    menu_hide(menu.m);
    // Paints over the bar, so that the colours checked below must come from the second menu_show.
    paint_pattern();
    menu_show(menu.m);
    EXPECT_EQ(attrs_hex(m, 0, 39, 0), bar_attrs(1));
}

TEST(MenuRun, OncePassesOverTheRecordedEventWithoutWaiting) {
    const struct {
        InputEvent event;
        int16_t result, current;
    } cases[] = {
        {{0, key::right, 0, 0, 0, 0, 0}, 0, 1}, {{0, key::end, 0, 0, 0, 0, 0}, 0, 4},
        {{0, 'x', 0, 0, 0, 0, 0}, 0, 0},        {{0, key::enter, 0, 0, 0, 0, 0}, 1, 0},
        {{0, 'a', 0, 0, 0, 0, 0}, 4, 3},        {{1, 0, 0, 15, 0, 1, 0}, 3, 2},
        {{1, 0, 0, 37, 0, 1, 0}, 0, 0},         {{1, 0, 0, 15, 1, 1, 0}, 0, 0},
    };
    for (auto c : cases) {
        Machine m; // an empty script: a wait would end the run
        start(m);
        OwnedMenu menu;
        build_bar(menu.m);
        menu_show(menu.m);
        input_event = c.event;
        EXPECT_EQ(menu_run(menu.m, 1), c.result) << c.event.ev_key << " at " << c.event.ev_col;
        EXPECT_EQ(menu.m.current, c.current) << c.event.ev_key << " at " << c.event.ev_col;
        EXPECT_EQ(attrs_hex(m, 0, 39, 0), bar_attrs(c.current)) << c.event.ev_key;
    }
}

TEST(MenuRun, VerticalMenuKeysAndClicks) {
    const struct {
        const char* script;
        int16_t result, current;
    } cases[] = {
        {"Down Enter", 20, 1},
        {"Up Enter", 40, 3},
        {"Down Down Down Down Enter", 10, 0},
        {"Left Right Enter", 10, 0},
        {"End Enter", 40, 3},
        {"End Home Enter", 10, 0},
        {"h", 30, 2},
        {"w", 20, 1},
        {"Right Esc", 0, 0}, // Right's low byte is 'M', which is no hotkey
        {"click:10,5", 20, 1},
        {"click:6,7", 40, 3},
        {"click:15,4", 10, 0},
        {"click:5,5 Enter", 10, 0},  // the frame
        {"click:16,6 Enter", 10, 0}, // the frame
        {"click:10,8 Enter", 10, 0}, // below the last item
        {"click:10,3 Enter", 10, 0}, // the top frame row
        {"click:17,5", 0, 0},        // outside
    };
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        OwnedMenu menu;
        build_list(menu.m);
        // The code is worked out from the count before the item is added, which gives 10, 20, 30
        // and 40. Hotkey position 1 makes the letters n, w and h for the first three.
        for (const char* text : {"One", "Two", "Three", "More"})
            menu_add_item(text, int16_t(10 * (menu.m.item_count + 1)), 1, menu.m);
        // Makes M the hotkey of More. If the menu looked only at a key's low byte, Right would
        // choose it and return 40 instead of waiting for Esc.
        menu.m.hotkeys[3] = 0;
        menu_show(menu.m);
        EXPECT_EQ(menu_run(menu.m, 0), c.result) << c.script;
        EXPECT_EQ(menu.m.current, c.current) << c.script;
        // Items start on row 4, below the frame, and exactly the current one may have the selected
        // colour.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.attr(6, 4 + i) == 0x70, i == c.current) << c.script << " row " << 4 + i;
    }
}

TEST(MenuRun, FramedHorizontalMenuCountsFromInsideTheFrame) {
    const struct {
        const char* script;
        int16_t result;
    } cases[] = {{"click:3,11", 1},     {"click:5,11", 1},     {"click:6,11", 2},
                 {"click:8,11", 2},     {"click:9,11 Esc", 0}, {"click:2,11 Esc", 0},
                 {"click:4,12 Esc", 0}, {"click:4,10 Esc", 0}, {"click:4,13", 0}};
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        OwnedMenu menu;
        // The text area starts at column 3 on row 11, so One covers columns 3 to 5 and Two 6 to 8.
        // Clicks on the frame or past Two are ignored and need the Esc to end the menu; the click
        // on row 13 is outside and ends it alone.
        menu_create(2, 10, 30, 12, 0, 0x1E, 0x1E, 0x70, 0x1C, 1, 0, menu.m);
        menu_add_item("One", 1, 0, menu.m);
        menu_add_item("Two", 2, 0, menu.m);
        menu_show(menu.m);
        EXPECT_EQ(m.row_text(11).substr(3, 6), "OneTwo");
        EXPECT_EQ(menu_run(menu.m, 0), c.result) << c.script;
    }
}

TEST(MenuRun, OnlyTheFirstOfSeveralItemsWithOneHotkeyIsChosen) {
    for (const char* script : {"a", "A"}) {
        Machine m(script);
        start(m);
        OwnedMenu menu;
        build_list(menu.m);
        menu_add_item("Banana", 1, 0, menu.m);
        menu_add_item("Apple", 2, 0, menu.m);
        menu_add_item("Avocado", 3, 0, menu.m);
        // The search starts at the first item and not at the current one: from Avocado, a still
        // finds Apple. Banana does not match, because its hotkey is its first letter.
        menu.m.current = 2;
        menu_show(menu.m);
        EXPECT_EQ(menu_run(menu.m, 0), 2) << script;
        EXPECT_EQ(menu.m.current, 1) << script;
        EXPECT_EQ(m.attr(6, 5), 0x70) << script;
        // Avocado is no longer current, so its first cell is back in the hotkey colour.
        EXPECT_EQ(m.attr(6, 6), 0x1C) << script;
    }
}

TEST(MenuRun, HotkeyOutsideTheTextMatchesNothing) {
    // Positions 5, -1 and 2 all lie outside their texts, so none of these letters chooses an item
    // and the menu runs on to Esc.
    Machine m("g s u p Esc");
    start(m);
    OwnedMenu menu;
    build_list(menu.m);
    menu_add_item("Go", 1, 5, menu.m);
    menu_add_item("Stop", 2, -1, menu.m);
    menu_add_item("Up", 3, 2, menu.m);
    menu_show(menu.m);
    EXPECT_EQ(menu_run(menu.m, 0), 0);
    EXPECT_EQ(menu.m.current, 0);
}

TEST(MenuRun, AMenuWithoutItemsReturnsAtOnce) {
    Machine m;
    start(m);
    OwnedMenu menu;
    build_list(menu.m);
    menu_show(menu.m);
    // With no items, End has no last item to go to, so current must stay 0. The script is empty,
    // so a menu that waited for input would end the test with HostExit.
    input_event = {0, key::end, 0, 0, 0, 0, 0};
    EXPECT_EQ(menu_run(menu.m, 0), 0);
    EXPECT_EQ(menu_run(menu.m, 1), 0);
    EXPECT_EQ(menu.m.current, 0);
}
