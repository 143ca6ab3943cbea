// The fast timer tick, delays and the speaker effects.
#include "tests/support.h"

#include "platform/pc.h"
#include "platform/test_hooks.h"
#include "sound/effects.h"
#include "sound/timer.h"

#include <cstdio>

namespace {

struct Tone {
    uint64_t ticks; // how long it sounded
    uint32_t hz;    // 0 for silence
};

// The sound log as a list of tones and rests, from the first change on.
std::vector<Tone> tones() {
    std::vector<Tone> out;
    const auto& log = pc_sound_log();
    for (size_t i = 0; i < log.size(); ++i) {
        // A log entry holds the tick at which the speaker changed, so a tone's length is the next
        // entry's tick minus its own. The last entry has no successor and gets length 0, which is
        // why a closing silence comes out as {0, 0}.
        unsigned long long at = 0, next = 0;
        unsigned hz = 0;
        // The width in %7s leaves room for the terminating NUL in these eight bytes, so a longer
        // word cannot run past them.
        char kind[8] = {};
        std::sscanf(log[i].c_str(), "%llu %7s %u", &at, kind, &hz);
        if (i + 1 < log.size())
            std::sscanf(log[i + 1].c_str(), "%llu", &next);
        else
            next = at;
        out.push_back({next - at, std::string(kind) == "tone" ? hz : 0});
    }
    return out;
}

// The divisor 0x3000 is 12288, which makes about 97.1 ticks a second. Tests call this before an
// effect so that its notes are counted in fast ticks and its first tone is logged.
void start() {
    timer_install(0x3000);
    pc_set_sound_log(true);
}

// Measures an effect in delivered interrupts, the unit of Tone::ticks, so the result should equal
// the sum of the logged lengths: 10 + 10 = 20 for snd_rise.
uint64_t ticks_of(void (*effect)()) {
    uint64_t before = pc_interrupts_delivered();
    effect();
    return pc_interrupts_delivered() - before;
}

} // namespace

TEST(Timer, DelaysCountWholeTicksOfMsOverTen) {
    // The remainder is dropped: 99 ms gives 9 ticks, and 9 ms gives none. A tick lasts about 10.3
    // ms here, so a delay of 1000 ms really takes about 1.03 s.
    struct {
        int16_t ms;
        uint64_t ticks;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {50, 5}, {99, 9}, {1000, 100}, {3000, 300}};
    Machine m;
    start();
    for (auto c : cases) {
        uint64_t before = pc_interrupts_delivered();
        delay_ms(c.ms);
        EXPECT_EQ(pc_interrupts_delivered() - before, c.ticks) << c.ms;
    }
}

TEST(Timer, InstallProgramsTheFastRate) {
    Machine m;
    // Read before timer_install, which replaces vector 8 with timer_isr.
    InterruptHandler bios = dos_get_vector(8);
    timer_install(0x3000);
    EXPECT_EQ(pc_pit_divisor(0), 0x3000);
    // 65536 / 12288 is 5.33, cut to 5 fast ticks for each BIOS tick.
    EXPECT_EQ(ticks_per_bios_tick, 5u);
    EXPECT_EQ(old_timer_vector, bios);
    EXPECT_EQ(dos_get_vector(8), &timer_isr);
}

TEST(Timer, EveryFifthTickReachesTheBiosAndEveryTickIsAcknowledged) {
    Machine m;
    timer_install(0x3000);
    uint32_t bios_before = bios_tick_count();
    uint64_t ticks_before = pc_interrupts_delivered();
    uint64_t eoi_before = pc_eoi_count();
    std::vector<uint32_t> bios_seen;
    for (int i = 0; i < 10; ++i) {
        // Halting until the count moves takes one sample per tick. Ticks 5 and 10 go on to the
        // BIOS, so its count steps up at the fifth and tenth samples.
        uint64_t t = pc_interrupts_delivered();
        while (pc_interrupts_delivered() == t) cpu_halt();
        bios_seen.push_back(bios_tick_count() - bios_before);
    }
    EXPECT_EQ(pc_interrupts_delivered() - ticks_before, 10u);
    EXPECT_EQ(bios_seen, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(pc_eoi_count() - eoi_before, 10u); // 8 by the handler, 2 by the BIOS
}

TEST(Timer, WithoutAHandlerToChainEveryTickIsAcknowledgedHere) {
    Machine m;
    // Cleared before the install, so that the timer finds no handler to save. Ticks 5 and 10 then
    // have nowhere to go, and the timer has to acknowledge them itself; an unacknowledged tick
    // would hold back the ones after it.
    dos_set_vector(8, nullptr);
    timer_install(0x3000);
    uint64_t before = pc_interrupts_delivered();
    uint64_t eoi_before = pc_eoi_count();
    EXPECT_NO_THROW(delay_ms(100));
    EXPECT_EQ(pc_interrupts_delivered() - before, 10u);
    EXPECT_EQ(pc_eoi_count() - eoi_before, 10u);
}

TEST(Timer, RemoveRestoresTheBiosRateAndVector) {
    Machine m;
    InterruptHandler bios = dos_get_vector(8);
    timer_install(0x3000);
    timer_remove();
    EXPECT_EQ(pc_pit_divisor(0), 0); // 0 counts as 65536
    EXPECT_EQ(dos_get_vector(8), bios);
    EXPECT_EQ(ticks_per_bios_tick, 1u);
    // At the BIOS rate every interrupt is a BIOS tick again.
    uint32_t before = bios_tick_count();
    uint64_t t = pc_interrupts_delivered();
    while (pc_interrupts_delivered() < t + 3) cpu_halt();
    EXPECT_EQ(bios_tick_count() - before, 3u);
}

TEST(Timer, FastTickRunsAtNinetySevenHertz) {
    Machine m;
    timer_install(0x3000);
    uint64_t t0 = m.host().now();
    uint64_t n0 = pc_interrupts_delivered();
    // 10000 ms is 1000 ticks, about 10.3 s on a clock that counts nanoseconds. Over that span one
    // tick more or less moves the rate by only 0.1 Hz, well within the tolerance.
    delay_ms(10000);
    double seconds = double(m.host().now() - t0) / 1e9;
    double hz = double(pc_interrupts_delivered() - n0) / seconds;
    EXPECT_NEAR(hz, 1193182.0 / 12288.0, 0.5);
}

TEST(Effects, RiseAndFall) {
    Machine m;
    start();
    EXPECT_EQ(ticks_of(snd_rise), 20u);
    std::vector<Tone> t = tones();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].hz, 1024u);
    EXPECT_EQ(t[0].ticks, 10u);
    EXPECT_EQ(t[1].hz, 2050u); // 1193182 / 582, as the timer makes it
    EXPECT_EQ(t[1].ticks, 10u);
    EXPECT_EQ(t[2].hz, 0u);
}

TEST(Effects, Fall) {
    Machine m;
    start();
    snd_fall();
    std::vector<Tone> t = tones();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].hz, 2050u);
    EXPECT_EQ(t[1].hz, 1024u);
    EXPECT_EQ(t[1].ticks, 10u);
    EXPECT_EQ(t[2].hz, 0u);
}

TEST(Effects, BuzzAlternatesTenTimes) {
    Machine m;
    start();
    EXPECT_EQ(ticks_of(snd_buzz), 100u);
    std::vector<Tone> t = tones();
    // Twenty tones of 5 ticks make up the 100 ticks; the entry after them is the silence that ends
    // the buzz.
    ASSERT_EQ(t.size(), 21u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(t[size_t(i)].hz, i % 2 ? 128u : 256u) << i;
        EXPECT_EQ(t[size_t(i)].ticks, 5u) << i;
    }
    EXPECT_EQ(t[20].hz, 0u);
}

TEST(Effects, FanfareNotesAndRests) {
    Machine m;
    start();
    EXPECT_EQ(ticks_of(snd_fanfare), 135u);
    // Each pair is ticks, then hertz. The lengths add up to the 135 ticks above, and the final {0,
    // 0} is the closing silence.
    std::vector<Tone> expected = {{13, 262}, {2, 0},  {13, 349}, {2, 0}, {13, 440}, {2, 0},
                                  {10, 523}, {15, 0}, {13, 440}, {2, 0}, {50, 523}, {0, 0}};
    std::vector<Tone> t = tones();
    ASSERT_EQ(t.size(), expected.size());
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].hz, expected[i].hz) << i;
        EXPECT_EQ(t[i].ticks, expected[i].ticks) << i;
    }
}

TEST(Effects, QuietTimings) {
    struct {
        void (*effect)();
        uint64_t ticks;
    } cases[] = {{snd_buzz, 100}, {snd_rise, 0}, {snd_fall, 0}, {snd_fanfare, 0}};
    for (auto c : cases) {
        Machine m;
        start();
        // With the sound off snd_buzz still takes its 100 ticks, while the other three return
        // without waiting. Callers that rely on the pause get it from the buzz alone.
        sound_enabled = 0;
        EXPECT_EQ(ticks_of(c.effect), c.ticks);
        EXPECT_TRUE(pc_sound_log().empty());
    }
}

TEST(Effects, SpeakerIsSilentAfterEveryEffect) {
    for (void (*effect)() : {snd_buzz, snd_rise, snd_fall, snd_fanfare}) {
        Machine m;
        start();
        effect();
        // Bit 0 gates the timer channel that makes the tone and bit 1 lets it through to the
        // speaker. This checks the port itself, apart from the log.
        EXPECT_EQ(port_in(0x61) & 3, 0);
    }
}
