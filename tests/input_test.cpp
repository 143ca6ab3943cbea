// Keys, clicks, the mouse driver and the waiting loops.
#include "tests/support.h"

#include "platform/pc.h"
#include "screen/input.h"
#include "screen/video.h"
#include "sound/timer.h"

#include <vector>

namespace {

// The screen, the mouse and the fast tick, as at start-up.
void start(Machine& m) {
    m.host().set_end_at_script_end(false);
    video_setup(1, 40, 25);
    mouse_init();
    timer_install(0x3000);
}

// Lets virtual time pass until the BIOS tick count has moved on by n.
void let_ticks_pass(uint32_t n) {
    uint32_t start = bios_tick_count();
    while (bios_tick_count() - start < n) cpu_halt();
}

} // namespace

TEST(Keys, CodesFollowTheBiosRule) {
    struct {
        const char* script;
        KeyCode code;
        uint16_t shift;
    } cases[] = {
        {"a", 0x61, 0},           {"A", 0x41, 0x02},    {"Enter", 13, 0},
        {"Esc", 27, 0},           {"Space", 32, 0},     {"Up", 0x148, 0},
        {"Down", 0x150, 0},       {"Left", 0x14B, 0},   {"Right", 0x14D, 0},
        {"Home", 0x147, 0},       {"End", 0x14F, 0},    {"C-Left", 0x173, 0x04},
        {"C-Right", 0x174, 0x04}, {"A-q", 0x110, 0x08}, {"A-Q", 0x110, 0x08},
        {"F1", 0x13B, 0},         {"F10", 0x144, 0},    {"\"!\"", '!', 0x02},
    };
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        EXPECT_EQ(kbd_wait_key(), c.code) << c.script;
        EXPECT_EQ(input_event.ev_key, c.code) << c.script;
        EXPECT_EQ(input_event.ev_shift, c.shift) << c.script;
    }
}

TEST(Keys, PeekLeavesTheKeyAndTouchesNoEvent) {
    Machine m;
    start(m);
    EXPECT_EQ(kbd_peek_key(), 0);
    PcInput in;
    in.key(0x48, 0);
    input_event.ev_key = 7;
    EXPECT_EQ(kbd_peek_key(), 0x148);
    EXPECT_EQ(input_event.ev_key, 7);
    EXPECT_EQ(kbd_read_key(), 0x148);
}

TEST(Keys, WaitKeyIgnoresTheMouseAndTheRunEndsAfterTheClickIsStale) {
    // The run waits until the newest press is a second old, and no more.
    const struct {
        const char* script;
        uint64_t last_press_ms;
        uint16_t presses;
    } cases[] = {{"click:5,5", 0, 1}, {"dclick:5,5", 50, 2}};
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        m.host().set_end_at_script_end(true);
        EXPECT_THROW(kbd_wait_key(), HostExit) << c.script;
        const uint64_t stale = (c.last_press_ms + 1000) * 1000000u;
        EXPECT_GE(m.host().now(), stale) << c.script;
        EXPECT_LT(m.host().now(), stale + 20000000u) << c.script;
        MouseButtonInfo info{};
        mouse_press_info(0, info);
        EXPECT_EQ(info.count, c.presses) << c.script; // still counted by the driver
    }
}

// A scripted event comes only at a DOS key test that finds no key and no press waiting.
TEST(Keys, ScriptEventsComeOneAtATimeAtTheKeyTest) {
    Machine m("a b");
    start(m);
    EXPECT_TRUE(dos_key_waiting());
    EXPECT_TRUE(dos_key_waiting());
    EXPECT_EQ(kbd_read_key(), 'a');
    EXPECT_EQ(kbd_peek_key(), 0) << "b came while a was waiting, or without a key test";
    EXPECT_EQ(kbd_wait_key(), 'b');
}

TEST(Keys, ScriptWaitLetsTimePassBeforeTheNextEvent) {
    Machine m("a wait:500 b");
    start(m);
    EXPECT_EQ(kbd_wait_key(), 'a');
    const uint64_t read_a = m.host().now();
    EXPECT_EQ(kbd_wait_key(), 'b');
    EXPECT_GE(m.host().now() - read_a, 500000000u);
    EXPECT_LT(m.host().now() - read_a, 520000000u);
}

TEST(Mouse, InitLimitsThePointerToTheScreen) {
    Machine m;
    start(m);
    EXPECT_NE(mouse_present, 0);
    PcInput in;
    in.pointer(100, 100);
    MouseButtonInfo info{};
    mouse_get_state(info);
    EXPECT_EQ(info.col, 39);
    EXPECT_EQ(info.row, 24);
    mouse_set_pos(3, 4);
    mouse_get_state(info);
    EXPECT_EQ(info.col, 3);
    EXPECT_EQ(info.row, 4);
}

TEST(Mouse, WithoutADriverEverythingIsKeyboard) {
    Machine m("click:3,3 x", /*mono=*/false, /*mouse=*/false);
    start(m);
    EXPECT_EQ(mouse_present, 0);
    EXPECT_EQ(input_wait(), 1);
    EXPECT_EQ(input_event.ev_source, 0);
    EXPECT_EQ(input_event.ev_key, 'x');
}

TEST(Mouse, SingleClick) {
    Machine m("click:12,7");
    start(m);
    EXPECT_EQ(input_wait(), 1);
    EXPECT_EQ(input_event.ev_source, 1);
    EXPECT_EQ(input_event.ev_col, 12);
    EXPECT_EQ(input_event.ev_row, 7);
    EXPECT_EQ(input_event.ev_button, 0);
    EXPECT_EQ(input_event.ev_clicks, 1);
}

TEST(Mouse, DoubleClickAndOtherButtons) {
    struct {
        const char* script;
        uint8_t button, clicks;
    } cases[] = {{"dclick:4,4", 0, 2}, {"rclick:4,4", 1, 1}, {"mclick:4,4", 2, 1}};
    for (auto c : cases) {
        Machine m(c.script);
        start(m);
        EXPECT_EQ(input_wait(), 1) << c.script;
        EXPECT_EQ(input_event.ev_source, 1) << c.script;
        EXPECT_EQ(input_event.ev_button, c.button) << c.script;
        EXPECT_EQ(input_event.ev_clicks, c.clicks) << c.script;
    }
}

// The second look of the double-click test makes no key test, so it never takes the next
// scripted click: two clicks in a row are two single clicks.
TEST(Mouse, NextScriptedClickIsNotASecondPress) {
    Machine m("click:4,4 click:9,9");
    start(m);
    for (int col : {4, 9}) {
        EXPECT_EQ(input_wait(), 1) << col;
        EXPECT_EQ(input_event.ev_source, 1) << col;
        EXPECT_EQ(input_event.ev_col, col);
        EXPECT_EQ(input_event.ev_clicks, 1) << col;
    }
}

TEST(Mouse, SecondPressWithinFourTicksMakesADoubleClick) {
    Machine m;
    start(m);
    PcInput in;
    let_ticks_pass(3);
    in.button(0, true, 2, 2);
    in.button(0, false, 2, 2);
    // The second press comes while input_poll waits its four ticks.
    set_idle_hook([] {
        static bool pressed = false;
        if (!pressed && bios_tick_count() >= 5) {
            PcInput later;
            later.button(0, true, 2, 2);
            later.button(0, false, 2, 2);
            pressed = true;
        }
    });
    EXPECT_EQ(input_poll(), 1);
    EXPECT_EQ(input_event.ev_clicks, 2);
    set_idle_hook(nullptr);
}

TEST(Mouse, KeyBeforeClick) {
    Machine m;
    start(m);
    let_ticks_pass(3);
    PcInput in;
    in.button(0, true, 1, 1);
    in.button(0, false, 1, 1);
    in.key(0x1E, 'a');
    EXPECT_EQ(input_poll(), 1);
    EXPECT_EQ(input_event.ev_source, 0);
    EXPECT_EQ(input_event.ev_key, 'a');
    EXPECT_EQ(input_poll(), 1);
    EXPECT_EQ(input_event.ev_source, 1);
}

TEST(Mouse, ThrottleAsksTheDriverAtMostEveryThreeTicks) {
    Machine m;
    start(m);
    let_ticks_pass(3);
    EXPECT_EQ(input_poll(), 0); // asks the driver: nothing
    uint32_t asked = last_mouse_poll;
    PcInput in;
    in.button(0, true, 1, 1);
    for (uint32_t gap = 0; gap <= 2; ++gap) {
        while (bios_tick_count() < asked + gap) cpu_halt();
        EXPECT_EQ(input_poll(), 0) << gap;
    }
    while (bios_tick_count() < asked + 3) cpu_halt();
    EXPECT_EQ(input_poll(), 1);
}

TEST(Mouse, LeftAndRightTogetherAreReportedOneAfterTheOther) {
    Machine m;
    start(m);
    let_ticks_pass(3);
    PcInput in;
    in.button(0, true, 1, 1);
    in.button(1, true, 9, 9);
    EXPECT_EQ(input_poll(), 1);
    EXPECT_EQ(input_event.ev_button, 0);
    // The single-click wait of the first report lets the next poll through.
    EXPECT_EQ(input_poll(), 1);
    EXPECT_EQ(input_event.ev_button, 1);
    EXPECT_EQ(input_event.ev_col, 9);
}

TEST(Mouse, ShutdownResetsTheDriverOnce) {
    Machine m;
    start(m);
    mouse_show();
    mouse_shutdown();
    EXPECT_EQ(mouse_present, 0);
    mouse_shutdown(); // nothing more to do
    EXPECT_EQ(mouse_present, 0);
}

TEST(Waits, WaitTicksCountsBiosTicksAndCallsTheHook) {
    Machine m;
    start(m);
    static int calls = 0;
    calls = 0;
    set_idle_hook([] { ++calls; });
    EXPECT_GE(wait_ticks(4), 4u);
    EXPECT_GE(calls, 5);
    set_idle_hook(nullptr);
}

TEST(Waits, InputWaitCallsTheHookBeforeTheFirstPoll) {
    Machine m("k");
    start(m);
    static int calls = 0;
    calls = 0;
    set_idle_hook([] { ++calls; });
    EXPECT_EQ(input_wait(), 1);
    EXPECT_EQ(calls, 1);
    set_idle_hook(nullptr);
}

// The box's wait takes no press made before it opened, and a keyboard-only wait leaves none
// behind it; the editing wait keeps them (below).
TEST(Waits, NoWaitTakesAPressMadeBeforeItBegan) {
    struct {
        const char* name;
        KeyCode (*wait)();
    } waits[] = {
        {"input_wait", [] { return input_wait() ? input_event.ev_key : KeyCode(0); }},
    };
    for (auto w : waits) {
        Machine m("x");
        start(m);
        let_ticks_pass(3);
        PcInput in;
        in.button(0, true, 4, 4);
        in.button(0, false, 4, 4);
        EXPECT_EQ(w.wait(), 'x') << w.name;
        EXPECT_EQ(input_event.ev_source, 0) << w.name;
    }
}

// A person presses the left and the right button together while the program waits, then
// nothing more: a second later the run ends.
class TwoButtonsHost : public HeadlessHost {
  public:
    TwoButtonsHost() : HeadlessHost(HeadlessOptions{}) { set_end_at_script_end(false); }
    void wants_key(PcInput& input) override {
        if (pressed_at_ == 0) {
            input.button(0, true, 1, 1);
            input.button(1, true, 9, 9);
            pressed_at_ = now() + 1;
        } else if (now() > pressed_at_ + 1000000000u) {
            throw HostExit{1, false};
        }
    }

  private:
    uint64_t pressed_at_ = 0;
};

// Both are reported, as input_poll reports them: the left one by this wait, the right one by
// the next wait's poll at least 3 ticks later, though that wait takes no press made before it.
TEST(Waits, ButtonsPressedTogetherAreReportedByOneWaitAfterTheOther) {
    struct {
        const char* name;
        KeyCode (*wait)();
    } waits[] = {
        {"input_wait", [] { return input_wait() ? input_event.ev_key : KeyCode(0); }},
        {"wait_key_or_click", wait_key_or_click},
    };
    for (auto w : waits) {
        SCOPED_TRACE(w.name);
        TwoButtonsHost host;
        Machine m;
        pc_attach(&host);
        start(m);
        let_ticks_pass(3);
        ASSERT_NO_THROW(w.wait());
        EXPECT_EQ(input_event.ev_source, 1);
        EXPECT_EQ(input_event.ev_button, 0);
        const uint32_t first = last_mouse_poll;
        ASSERT_NO_THROW(w.wait()) << "the right button was not reported";
        EXPECT_EQ(input_event.ev_source, 1);
        EXPECT_EQ(input_event.ev_button, 1);
        EXPECT_EQ(input_event.ev_col, 9);
        EXPECT_EQ(input_event.ev_row, 9);
        EXPECT_GE(last_mouse_poll, first + 3);
    }
}

TEST(Waits, AKeyboardOnlyWaitLeavesNoPressBehind) {
    Machine m("click:5,5 a");
    start(m);
    EXPECT_EQ(kbd_wait_key(), 'a');
    MouseButtonInfo info{};
    mouse_press_info(0, info);
    EXPECT_EQ(info.count, 0);
}

TEST(Waits, WaitKeyOrClickGivesKeysAsTheyAreAndClicksWithTheirCell) {
    Machine m("C-Left click:12,7 rclick:3,4 Enter");
    start(m);
    EXPECT_EQ(wait_key_or_click(), key::ctrl_left);
    EXPECT_EQ(input_event.ev_shift, 0x04);
    EXPECT_EQ(wait_key_or_click(), key::click);
    EXPECT_EQ(input_event.ev_col, 12);
    EXPECT_EQ(input_event.ev_row, 7);
    EXPECT_EQ(input_event.ev_button, 0);
    EXPECT_EQ(wait_key_or_click(), key::click);
    EXPECT_EQ(input_event.ev_button, 1);
    EXPECT_EQ(wait_key_or_click(), key::enter);
    EXPECT_EQ(input_event.ev_source, 0);
}

TEST(Waits, F1ShowsTheHelpOfTheTopicAndTheWaitGoesOn) {
    static std::vector<int16_t> shown;
    static KeyCode closed_by = 0;
    shown.clear();
    auto hook = [](int16_t topic) {
        shown.push_back(topic);
        input_wait(); // F1 inside the help closes it like any key
        closed_by = input_event.ev_key;
    };
    {
        Machine m("F1 F1 a F1 b c");
        start(m);
        set_help_hook(hook);
        HelpScope scope(3);
        EXPECT_EQ(wait_key_or_click(), 'a');
        EXPECT_EQ(closed_by, key::f1);
        EXPECT_EQ(input_wait(), 1);
        EXPECT_EQ(input_event.ev_key, 'c');
        EXPECT_EQ(closed_by, 'b');
    }
    EXPECT_EQ(shown, (std::vector<int16_t>{3, 3}));
    EXPECT_EQ(help_topic, 0) << "the scope puts the topic back";
    Machine m("F1");
    start(m);
    set_help_hook(hook);
    EXPECT_EQ(wait_key_or_click(), key::f1) << "no topic: F1 is a key like any other";
    EXPECT_EQ(shown.size(), 2u);
    set_help_hook(nullptr);
}

// Presses made while the program was busy (a sound, a pause) are kept for the next editing
// wait, each with its own place: two on two cells are two clicks, however close, and two on
// one cell within the double-click time are one double click; later, they are two.
TEST(Waits, PressesMadeWhileBusyKeepTheirPlaces) {
    const struct {
        const char* label;
        int gap_ticks; // BIOS ticks between the two presses
        int col2;
        std::vector<std::pair<int, int>> clicks; // column and click count of each report
    } cases[] = {
        {"two cells at once", 0, 9, {{4, 1}, {9, 1}}},
        {"two cells apart", 6, 9, {{4, 1}, {9, 1}}},
        {"one cell, double click", 2, 4, {{4, 2}}},
        {"one cell, slow", 8, 4, {{4, 1}, {4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Machine m("");
        start(m);
        let_ticks_pass(3);
        PcInput in;
        in.button(0, true, 4, 4);
        in.button(0, false, 4, 4);
        wait_ticks(uint32_t(c.gap_ticks));
        in.button(0, true, c.col2, 4);
        in.button(0, false, c.col2, 4);
        m.keys("x");
        for (auto [col, clicks] : c.clicks) {
            EXPECT_EQ(wait_key_or_click(), key::click);
            EXPECT_EQ(input_event.ev_col, col);
            EXPECT_EQ(input_event.ev_row, 4);
            EXPECT_EQ(input_event.ev_clicks, clicks);
        }
        EXPECT_EQ(wait_key_or_click(), 'x') << "no press left over";
    }
}

// More presses than the driver keeps (16) while the program is busy: the oldest are lost, the
// rest are reported in order, and once they are taken none is left waiting, so that a wait
// sleeps until the next input again instead of looking every few ticks.
TEST(Waits, PressesPastWhatTheDriverKeepsLeaveNoneWaiting) {
    Machine m("");
    start(m);
    let_ticks_pass(3);
    PcInput in;
    for (int col = 0; col < 20; ++col) {
        in.button(0, true, col, 4);
        in.button(0, false, col, 4);
    }
    for (int col = 4; col < 20; ++col) {
        EXPECT_EQ(wait_key_or_click(), key::click) << col;
        EXPECT_EQ(input_event.ev_col, col);
    }
    EXPECT_FALSE(in.press_waiting(uint64_t(1) << 62)) << "a press counted that no wait can take";
    m.keys("x");
    EXPECT_EQ(wait_key_or_click(), 'x');
}
