// A waiting PC sleeps until what the program waits for can have happened, and the timer ticks
// that fell in the sleep are all delivered before the halt returns.
#include "tests/support.h"

#include "platform/pc.h"
#include "platform/test_hooks.h"
#include "screen/input.h"
#include "screen/video.h"
#include "shell/program.h"
#include "sound/timer.h"

#include <functional>

namespace {

constexpr uint64_t ns_per_ms = 1000000;
constexpr uint64_t fast_period_ns = 12288ull * 1000000000ull / pit_hz;

// The headless host, with each wait the PC asks for written down: how far ahead its deadline
// lay, or no_deadline.
class CountingHost : public HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;
    void wait(uint64_t until) override {
        waits.push_back(until == no_deadline ? no_deadline : until - now());
        HeadlessHost::wait(until);
    }
    std::vector<uint64_t> waits;
};

// A PC on a counting host, with the screen, the mouse and the fast tick as at start-up.
struct CountingMachine {
    CountingHost host;
    explicit CountingMachine(const std::string& script, bool mouse = true, bool set_up = true)
        : host(options(script, mouse)) {
        reset_program_state();
        pc_attach(&host);
        host.set_end_at_script_end(false);
        if (!set_up) return;
        video_setup(1, 40, 25);
        mouse_init();
        timer_install(0x3000);
    }
    ~CountingMachine() { pc_detach(); }
    static HeadlessOptions options(const std::string& script, bool mouse) {
        HeadlessOptions o;
        o.mouse = mouse;
        std::string error;
        if (!parse_key_script(script, o.script, error)) ADD_FAILURE() << error;
        return o;
    }
    size_t deadlines() const {
        size_t n = 0;
        for (uint64_t w : host.waits) n += w != no_deadline;
        return n;
    }
};

// A host whose every sleep lasts an hour, however soon the PC asked to be woken (a machine
// that was suspended, say), with a key there when it wakes.
class SleepyHost : public Host {
  public:
    HostInfo start() override { return {}; }
    void present(const Screen&) override {}
    uint64_t now() override { return now_; }
    void wait(uint64_t) override {
        now_ += hour_ns;
        ++waits;
    }
    void poll(PcInput& input) override {
        if (waits > 0 && !input.key_waiting()) input.key(0x1E, 'a');
    }
    void wants_key(PcInput&) override {}
    void tone(uint32_t) override {}
    void stop() override {}
    static constexpr uint64_t hour_ns = 3600ull * 1000 * ns_per_ms;
    uint64_t now_ = 0;
    int waits = 0;
};

} // namespace

TEST(Sleep, AWaitForInputAsksForNoDeadline) {
    const struct {
        const char* what;
        bool mouse;
        std::function<void()> wait;
    } cases[] = {
        {"a key", true, [] { kbd_wait_key(); }},
        {"a key or a click", true, [] { input_wait(); }},
        {"a key, without a mouse", false, [] { input_wait(); }},
    };
    for (const auto& c : cases) {
        CountingMachine m("wait:5000 a", c.mouse);
        c.wait();
        EXPECT_EQ(input_event.ev_key, 'a') << c.what;
        EXPECT_GE(m.host.now(), 5000 * ns_per_ms) << c.what;
        ASSERT_FALSE(m.host.waits.empty()) << c.what;
        EXPECT_EQ(m.host.waits.size(), 1u) << c.what; // 5 s in one sleep, not 485 ticks
        EXPECT_EQ(m.host.waits.back(), no_deadline) << c.what;
    }
}

TEST(Sleep, TheMainMenuSleepsUntilAKeyComes) {
    CountingMachine m("wait:5000 Right Esc", true, false);
    static char name[] = "quillby";
    char* argv[] = {name, nullptr};
    program_start_up(1, argv);
    m.host.waits.clear();
    EXPECT_EQ(main_menu_choose(), 0); // ESC
    EXPECT_GE(m.host.now(), 5000 * ns_per_ms);
    // The bar's first look at the pointer draws it; then it sleeps.
    EXPECT_LE(m.deadlines(), 3u);
    EXPECT_LE(m.host.waits.size(), 6u);
    program_shutdown();
}

TEST(Sleep, ADelaySleepsOnceAndGetsEveryTick) {
    const struct {
        int16_t ms;
        uint64_t ticks;
    } cases[] = {{10, 1}, {50, 5}, {1000, 100}, {3000, 300}};
    for (auto c : cases) {
        CountingMachine m("");
        delay_ms(10); // the fast rate takes over at the end of the BIOS rate's period
        m.host.waits.clear();
        uint64_t irqs = pc_interrupts_delivered(), eois = pc_eoi_count();
        uint32_t bios = bios_tick_count();
        delay_ms(c.ms);
        EXPECT_EQ(pc_interrupts_delivered() - irqs, c.ticks) << c.ms;
        EXPECT_EQ(pc_eoi_count() - eois, c.ticks) << c.ms; // the handler saw each one
        EXPECT_EQ(bios_tick_count() - bios, (ticks_since_bios_tick + c.ticks) / 5) << c.ms;
        ASSERT_EQ(m.host.waits.size(), 1u) << c.ms;
        EXPECT_GT(m.host.waits[0], (c.ticks - 1) * fast_period_ns) << c.ms;
        EXPECT_LE(m.host.waits[0], c.ticks * fast_period_ns) << c.ms;
    }
}

// The BIOS clock advances on every fifth tick: a wait for BIOS ticks sleeps to the one it
// counts to, once the clock has shown its rhythm.
TEST(Sleep, AWaitForBiosTicksWakesAtTheTickItCountsTo) {
    CountingMachine m("");
    delay_ms(200); // two BIOS ticks and more at the fast rate
    for (uint32_t n : {1u, 4u, 30u}) {
        m.host.waits.clear();
        const uint64_t irqs = pc_interrupts_delivered();
        EXPECT_EQ(wait_ticks(n), n);
        EXPECT_EQ(m.host.waits.size(), 1u) << n;
        EXPECT_LE(pc_interrupts_delivered() - irqs, 5u * n) << n;
        EXPECT_EQ(ticks_since_bios_tick, 0u) << n << ": woken later than the tick itself";
    }
}

TEST(Sleep, TicksOfALongSleepAreAllDeliveredBeforeTheHaltReturns) {
    const struct {
        const char* what;
        std::function<void()> wait;
    } cases[] = {
        {"a wait for a key", [] { kbd_wait_key(); }},
        {"a delay", [] { delay_ms(50); }},
    };
    for (const auto& c : cases) {
        SleepyHost host;
        reset_program_state();
        pc_attach(&host);
        timer_install(0x3000);
        c.wait();
        // The first tick ends the BIOS rate's period; the fast rate runs from there.
        const uint64_t bios_period_ns = 65536ull * 1000000000ull / pit_hz;
        const uint64_t expected = 1 + (SleepyHost::hour_ns - bios_period_ns) / fast_period_ns;
        EXPECT_EQ(host.waits, 1) << c.what;
        EXPECT_EQ(pc_interrupts_delivered(), expected) << c.what;
        EXPECT_EQ(pc_eoi_count(), pc_interrupts_delivered()) << c.what;
        EXPECT_EQ(bios_tick_count(), pc_interrupts_delivered() / 5) << c.what;
        EXPECT_EQ(delay_countdown, 0u) << c.what;
        pc_detach();
    }
}

// Asleep between polls, the throttle keeps its rhythm: a click after a pause is read on a
// tick the driver would have been asked on had the loop polled all along.
TEST(Sleep, ClicksAfterAPauseKeepTheThrottleRhythm) {
    const struct {
        const char* script;
        uint8_t clicks;
    } cases[] = {
        {"wait:1000 click:5,5", 1}, {"wait:1010 click:5,5", 1}, {"wait:1020 click:5,5", 1},
        {"wait:1234 click:5,5", 1}, {"wait:700 dclick:5,5", 2}, {"wait:2000 dclick:5,5", 2},
    };
    for (auto c : cases) {
        CountingMachine m(c.script);
        EXPECT_EQ(input_poll(), 0) << c.script; // the first look asks the driver
        const uint32_t first = last_mouse_poll;
        EXPECT_EQ(input_wait(), 1) << c.script;
        EXPECT_EQ(input_event.ev_source, 1) << c.script;
        EXPECT_EQ(input_event.ev_clicks, c.clicks) << c.script;
        EXPECT_EQ((last_mouse_poll - first) % 3, 0u) << c.script;
        // Some 100 ticks or more passed. The PC woke at the end of the pause, at the tick the
        // throttle lets the driver be asked, and at the end of the double-click wait.
        EXPECT_LE(m.host.waits.size(), 3u) << c.script;
    }
}
