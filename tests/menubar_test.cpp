// The menu bar with pull-down menus: keys, pointing and pressing.
#include "tests/support.h"

#include "menu/menu.h"
#include "platform/pc.h"
#include "screen/input.h"
#include "screen/video.h"
#include "window/window.h"

#include <string>
#include <vector>

namespace {

// A bar of three items on row 0 (or, framed, on row 1 of rows 0 to 2), each with a framed
// pull-down below it that saves the screen under it:
//   " File " columns 0-5: Open 11, Save 12     pull-down columns 0-9
//   " Edit " columns 6-11: Undo 21, Paste 22   pull-down columns 6-15
//   " View " columns 12-17: Zoom 31, Grid 32   pull-down columns 12-21
// The pull-downs' first item is on row top + 2, their second on row top + 3.
struct BarFixture {
    Machine m;
    Menu bar{}, file{}, edit{}, view{};
    Menu* pulldowns[3] = {&file, &edit, &view};

    explicit BarFixture(const std::string& script, bool framed = false, bool mouse = true)
        : m(script, false, mouse) {
        video_setup(1, 40, 25);
        mouse_init();
        paint_pattern();
        const int16_t top = framed ? 3 : 1;
        menu_create(0, 0, 39, framed ? 2 : 0, 0, 0x70, 0x70, 0x1F, 0x74, framed ? 1 : 0, 0, bar);
        menu_add_item(" File ", 1, 1, bar);
        menu_add_item(" Edit ", 2, 1, bar);
        menu_add_item(" View ", 3, 1, bar);
        pulldown(file, 0, top, "Open", 11, "Save", 12);
        pulldown(edit, 6, top, "Undo", 21, "Paste", 22);
        pulldown(view, 12, top, "Zoom", 31, "Grid", 32);
    }
    ~BarFixture() {
        for (Menu* menu : {&bar, &file, &edit, &view}) menu_free(*menu);
    }
    static void pulldown(Menu& menu, int16_t left, int16_t top, const char* a, int16_t code_a,
                         const char* b, int16_t code_b) {
        menu_create(left, top, int16_t(left + 9), int16_t(top + 3), 1, 0x70, 0x70, 0x1F, 0x74, 1, 1,
                    menu);
        menu_add_item(a, code_a, 0, menu);
        menu_add_item(b, code_b, 0, menu);
    }
    static void paint_pattern() {
        for (int r = 0; r < screen_rows; ++r)
            for (int c = 0; c < screen_cols; ++c) {
                video_mem[2 * (r * screen_cols + c)] = uint8_t('a' + (r * 3 + c) % 26);
                video_mem[2 * (r * screen_cols + c) + 1] = uint8_t(r * 5 + c);
            }
    }
    static std::string rows(int from, int to) {
        const size_t start = size_t(2 * from * screen_cols);
        return std::string(reinterpret_cast<char*>(video_mem) + start,
                           size_t(2 * (to - from + 1) * screen_cols));
    }
    int16_t run(int16_t show_bar = 1) { return menubar_run(bar, pulldowns, show_bar); }
};

struct Case {
    const char* script;
    int16_t result;
};

void run_cases(const std::vector<Case>& cases, bool framed = false) {
    for (const Case& c : cases) {
        BarFixture f(c.script, framed);
        EXPECT_EQ(f.run(), c.result) << c.script;
    }
}

} // namespace

TEST(MenuBar, KeysOpenMoveAndChoose) {
    run_cases({
        {"Enter Enter", 11},
        {"Enter Down Enter", 12},
        {"Enter Down Down Enter", 11},
        {"Enter Up Enter", 12},
        {"Enter End Enter", 12},
        {"Enter End Home Enter", 11},
        {"Right Enter Enter", 21},
        {"Left Enter Enter", 31},
        {"Right Right Right Enter Enter", 11},
        {"Enter Right Enter", 21},
        {"Enter Left Enter", 31},
        {"Enter Down Right Right Enter", 31},
    });
}

TEST(MenuBar, BarActiveIgnoresUpAndDownAndOpensOnAHotkey) {
    run_cases({
        {"Down Up End Home Enter Enter", 11},
        {"e Enter", 21},
        {"V Down Enter", 32},
        {"x Enter Enter", 11},
    });
}

TEST(MenuBar, PulldownHotkeysChooseAndOtherLettersDoNothing) {
    run_cases({
        {"Enter s", 12},
        {"Right Enter p", 22},
        {"Enter x Enter", 11},
        {"Enter e Enter", 11}, // a bar hotkey means nothing inside a pull-down
    });
}

TEST(MenuBar, EscClosesThePulldownFirstAndThenEndsTheBar) {
    run_cases({
        {"Esc", 0},
        {"Enter Esc Esc", 0},
        {"Enter Esc Enter Enter", 11},
        {"Enter Esc Down Right Enter Enter", 21},
    });
}

TEST(MenuBar, PulldownsPutBackWhatWasUnderThem) {
    BarFixture f("Enter Right Right Esc Esc");
    const std::string below = BarFixture::rows(1, 24);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(BarFixture::rows(1, 24), below);
    EXPECT_EQ(f.m.row_text(0).substr(0, 18), " File  Edit  View ");
    EXPECT_EQ(f.m.attr(12, 0), 0x1F); // the bar item moved to stays current
}

TEST(MenuBar, WithoutShowBarTheCallerShowsTheBar) {
    BarFixture f("Esc");
    const std::string screen = BarFixture::rows(0, 24);
    EXPECT_EQ(f.run(0), 0);
    EXPECT_EQ(BarFixture::rows(0, 24), screen);
}

TEST(MenuBar, PointingOpensAndHighlightsAndAPressChooses) {
    run_cases({
        {"move:2,0 move:2,3 down:2,3", 12},
        {"move:8,0 down:8,2", 21},
        {"move:14,0 move:14,3 move:14,2 down:14,2", 31},
        {"move:2,0 move:2,3 Enter", 12},
        {"move:2,0 move:8,0 move:8,3 Enter", 22},
        {"move:8,0 Right Enter", 31},
    });
}

TEST(MenuBar, PressesOffTheItems) {
    run_cases({
        {"down:20,10", 0},        // no pull-down open
        {"down:30,0", 0},         // the bar, but no item
        {"move:2,0 down:0,2", 0}, // the pull-down's frame
        {"move:2,0 down:2,4", 0}, // the pull-down's bottom row, below its items
        {"move:2,0 down:25,12", 0},
    });
}

TEST(MenuBar, MovingOffBothClosesThePulldownWithoutAClick) {
    // With the pull-down still open, Down would move to its second item.
    run_cases({
        {"move:2,0 move:20,15 Down Enter Enter", 11},
        {"move:2,0 move:30,0 Down Enter Enter", 11},
        {"move:2,0 move:2,3 Down Enter", 11}, // still open: Down wraps back to Open
        {"move:2,0 move:20,15 move:2,0 Down Enter Enter", 12}, // pointing again reopens it
    });
}

TEST(MenuBar, PointingAgainAtTheOpenBarItemDoesNotReopenIt) {
    // Showing it again would save the open pull-down as the screen under it.
    BarFixture f("move:2,0 move:3,0 move:4,0 move:2,0 Esc Esc");
    const std::string below = BarFixture::rows(1, 24);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(BarFixture::rows(1, 24), below);
}

TEST(MenuBar, AfterEscTheSameBarItemDoesNotReopenButOthersAndEnterDo) {
    run_cases({
        {"move:2,0 Esc move:3,0 Down Enter Enter", 11},
        {"move:2,0 Esc down:3,0 up:3,0 Down Enter Enter", 11},
        {"move:2,0 Esc move:8,0 Enter", 21},
        {"move:2,0 Esc Enter Down Enter", 12},
    });
}

TEST(MenuBar, AFramedBarsBottomRowKeepsThePulldownOpen) {
    run_cases(
        {
            {"move:2,1 move:2,2 Down Enter", 12},        // the bottom edge: still open
            {"move:2,1 move:30,2 Down Enter", 12},       // anywhere along it
            {"move:2,1 move:30,1 Down Enter Enter", 11}, // the item row past the items: closed
            {"move:2,1 move:2,4 down:2,4", 11},
        },
        true);
}

TEST(MenuBar, WithoutAMouseThePointerIsIgnored) {
    // A missing driver gives back cell (0, 0), on " File ", whenever it is asked.
    for (bool mouse : {true, false}) {
        BarFixture f("move:8,0 Enter Enter", false, mouse);
        EXPECT_EQ(f.run(), mouse ? 21 : 11) << "mouse " << mouse;
        BarFixture g("Right wait:200 Enter Enter", false, mouse);
        EXPECT_EQ(g.run(), 21) << "mouse " << mouse;
    }
}

TEST(MenuBar, TheIdleHookRunsEveryTurn) {
    static int calls;
    calls = 0;
    BarFixture f("Right Enter Enter");
    set_idle_hook([] { ++calls; });
    EXPECT_EQ(f.run(), 21);
    EXPECT_GE(calls, 3);
    set_idle_hook(nullptr);
}
