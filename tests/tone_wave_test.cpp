// The speaker's tone as the hosts render it, measured on its samples against the square wave
// it replaces: the same pitch, far weaker upper harmonics, quieter by default, and a volume.
#include "hosts/common/tone_wave.h"
#include "tests/tone_measure.h"

#include <gtest/gtest.h>

namespace {

constexpr int rate = 44100;

// The square wave the hosts played before, at its level: 6000 of 32767.
double old_square(double phase) {
    return (phase < 0.5 ? 1.0 : -1.0) * 6000.0 / 32767.0;
}

ToneFigures figures_at(uint32_t hz, int volume) {
    const float level = tone_level(volume);
    return measure_tone(
        render_tone([&](double p) { return level * tone_wave(p, hz, rate); }, hz, rate), hz, rate);
}

TEST(ToneWave, KeepsThePitchAndDropsTheHarshHarmonics) {
    for (uint32_t hz : {128u, 256u, 262u, 523u, 1024u, 2048u}) {
        SCOPED_TRACE(hz);
        const ToneFigures square = measure_tone(render_tone(old_square, hz, rate), hz, rate);
        const ToneFigures soft = figures_at(hz, default_volume);
        EXPECT_NEAR(soft.hz, square.hz, 1.0);
        EXPECT_NEAR(soft.hz, hz, 1.0);
        EXPECT_NEAR(square.harmonic[2], -9.5, 0.5) << "the square's third";
        EXPECT_NEAR(soft.harmonic[2], -19.1, 0.5) << "the third";
        EXPECT_NEAR(soft.harmonic[4], -28.0, 0.5) << "the fifth";
        for (int n : {7, 9}) {
            EXPECT_GT(square.harmonic[size_t(n - 1)], -20.0) << n;
            EXPECT_LT(soft.harmonic[size_t(n - 1)], -60.0) << n;
        }
        for (int n : {2, 4, 6, 8}) EXPECT_LT(soft.harmonic[size_t(n - 1)], -60.0) << n;
    }
}

// No harmonic is drawn at or above half the rate, where it would fold back as another pitch.
TEST(ToneWave, DrawsNoHarmonicAboveHalfTheRate) {
    const uint32_t hz = 5000; // the fifth would be 25 kHz
    const ToneFigures f = measure_tone(
        render_tone([&](double p) { return tone_wave(p, hz, rate); }, hz, rate), hz, rate);
    EXPECT_NEAR(f.harmonic[2], -19.1, 0.5);
    EXPECT_NEAR(f.hz, hz, 1.0);
}

TEST(ToneWave, VolumeSetsTheLevelQuieterByDefault) {
    const ToneFigures square = measure_tone(render_tone(old_square, 1024, rate), 1024, rate);
    EXPECT_NEAR(square.peak_dbfs, -14.7, 0.1);
    const ToneFigures loudest = figures_at(1024, 100);
    EXPECT_NEAR(loudest.peak_dbfs, square.peak_dbfs, 0.1) << "100 is the old peak";
    const ToneFigures usual = figures_at(1024, default_volume);
    EXPECT_LT(usual.peak_dbfs, square.peak_dbfs - 8);
    EXPECT_LT(usual.rms_dbfs, square.rms_dbfs - 10);
    double before = -1000;
    for (int v : {1, 10, 25, 50, 60, 75, 100}) {
        SCOPED_TRACE(v);
        const double peak = figures_at(1024, v).peak_dbfs;
        EXPECT_GT(peak, before);
        before = peak;
    }
    EXPECT_EQ(tone_level(0), 0.0f);
    EXPECT_EQ(tone_level(-5), 0.0f);
    EXPECT_EQ(tone_level(150), tone_level(100));
}

} // namespace
