// The speaker through SDL's audio, written to a file by SDL's disk driver: snd_rise is about
// 103 ms of 1024 Hz, then as long of 2048 Hz, counted from the zero crossings of the samples
// (within one buffer of 10 ms).
#include "hosts/common/audio.h"
#include "platform/host.h"
#include "sound/effects.h"
#include "sound/timer.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double rate = 44100;
constexpr double buffer_ms = 10; // 441 samples: the disk driver writes a buffer at a time

// A host whose speaker is the audio device and whose clock is the sound itself: the PC's
// ticks follow the samples the device has taken, so a busy machine that slows the disk driver
// slows the program with it.
class AudioClockHost : public Host {
  public:
    HostInfo start() override { return {}; }
    void present(const Screen&) override {}
    uint64_t now() override { return audio_samples_played() * 1000000000ull / 44100; }
    void wait(uint64_t until) override {
        if (until == UINT64_MAX) throw std::runtime_error("halted for good");
        while (now() < until) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    void poll(PcInput&) override {}
    void tone(uint32_t hz) override { audio_tone(hz); }
    void stop() override {}
};

std::vector<int16_t> samples_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// One stretch of the wave at one frequency: the half periods between zero crossings.
struct Stretch {
    double hz = 0;
    double ms = 0;
    int half_periods = 0;
};

// Groups the half periods by the tone they belong to, in order; half periods that fit no
// tone (the fades) are left out.
std::vector<Stretch> stretches(const std::vector<int16_t>& s, std::initializer_list<double> tones) {
    std::vector<Stretch> out;
    int last_sign = 0;
    size_t last_crossing = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        int sign = s[i] > 0 ? 1 : s[i] < 0 ? -1 : 0;
        if (sign == 0 || sign == last_sign) continue;
        if (last_sign != 0 && last_crossing != 0) {
            double half = double(i - last_crossing);
            for (double hz : tones) {
                double expected = rate / (2 * hz);
                if (std::abs(half - expected) > 1.5) continue;
                if (out.empty() || out.back().hz != hz) out.push_back({hz, 0, 0});
                out.back().ms += half * 1000 / rate;
                ++out.back().half_periods;
            }
        }
        last_sign = sign;
        last_crossing = i;
    }
    return out;
}

class TerminalAudio : public ::testing::Test {
  protected:
    void TearDown() override {
        audio_close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("AUDIODEV");
    }
};

TEST_F(TerminalAudio, RiseIsTwoTonesOfAbout103Milliseconds) {
    std::string file = temp_dir() + "/speaker.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(audio_open()) << "SDL's disk audio driver";
    reset_program_state();
    AudioClockHost host;
    pc_attach(&host);
    timer_install(0x3000);
    delay_ms(30); // the fast rate starts at the end of the slow period that was running
    snd_rise();
    timer_remove();
    pc_detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // the fade and some silence
    audio_close();

    std::vector<Stretch> parts = stretches(samples_of(file), {1024, 2048});
    ASSERT_EQ(parts.size(), 2u) << "one stretch of each tone";
    EXPECT_EQ(parts[0].hz, 1024);
    EXPECT_EQ(parts[1].hz, 2048);
    for (const Stretch& p : parts) {
        // Ten ticks of the 97.1 Hz timer; a tone changes at the start of a buffer.
        EXPECT_NEAR(p.ms, 103, buffer_ms + 1) << p.hz << " Hz";
        EXPECT_NEAR(p.half_periods / (2 * p.ms / 1000), p.hz, p.hz * 0.01) << p.hz << " Hz";
    }
}

TEST_F(TerminalAudio, SilenceBeforeAndAfterAToneStartsAndEndsWithAFade) {
    std::string file = temp_dir() + "/speaker.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(audio_open());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    audio_tone(440);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    audio_tone(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    audio_close();
    std::vector<int16_t> s = samples_of(file);
    ASSERT_GT(s.size(), 100u);
    EXPECT_EQ(s.front(), 0) << "silent until a tone is asked for";
    EXPECT_EQ(s.back(), 0) << "silent once it is off";
    // No step from silence to full swing: neighbouring samples differ by little except at the
    // square wave's own edges, which only come once it has faded in.
    size_t first = 0;
    while (first < s.size() && s[first] == 0) ++first;
    ASSERT_LT(first + 20, s.size());
    for (size_t i = first; i < first + 20; ++i)
        EXPECT_LT(std::abs(int(s[i])), 6000 / 2) << "sample " << i - first << " of the fade-in";
}

size_t threads() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

// No audio thread runs while the program is silent: the first tone opens the device, and a
// few seconds of silence close it again.
TEST_F(TerminalAudio, TheDeviceOpensAtTheFirstToneAndClosesAfterASilence) {
    std::string file = temp_dir() + "/speaker.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const size_t idle_threads = threads();
    EXPECT_FALSE(audio_is_open());
    EXPECT_EQ(audio_close_when_silent(), UINT64_MAX) << "nothing to close";
    audio_tone(440);
    ASSERT_TRUE(audio_is_open());
    EXPECT_GT(threads(), idle_threads);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audio_close_when_silent(), UINT64_MAX) << "a tone sounds";
    audio_tone(0);
    const uint64_t due = audio_close_when_silent();
    ASSERT_NE(due, UINT64_MAX);
    EXPECT_TRUE(audio_is_open()) << "closed at once";
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
    EXPECT_EQ(audio_close_when_silent(), UINT64_MAX);
    EXPECT_FALSE(audio_is_open());
    EXPECT_EQ(threads(), idle_threads);
    std::vector<int16_t> s = samples_of(file);
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](int16_t v) { return v != 0; }))
        << "the tone was heard";
    audio_tone(880); // and the next tone opens it again
    EXPECT_TRUE(audio_is_open());
}

// Without a usable device the program runs silently, and nothing is printed.
TEST_F(TerminalAudio, NoDeviceIsSilentAndSaysNothing) {
    std::string log = temp_dir() + "/stderr.txt";
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:97,0", 1); // a sound card no machine has
    bool opened = audio_open();
    audio_tone(1024);
    audio_close();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    bool opened_unknown = audio_open();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened_unknown);
    EXPECT_EQ(read_text(log), "");
}

// SDL's audio brings its events, and with them handlers for SIGINT and SIGTERM that would
// swallow a Ctrl+C before the host's own are in place; they are not left behind.
TEST_F(TerminalAudio, OpeningLeavesTheSignalHandlersAsTheyWere) {
    struct sigaction before_int, before_term, after_int, after_term;
    sigaction(SIGINT, nullptr, &before_int);
    sigaction(SIGTERM, nullptr, &before_term);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio_open());
    sigaction(SIGINT, nullptr, &after_int);
    sigaction(SIGTERM, nullptr, &after_term);
    EXPECT_EQ(after_int.sa_handler, before_int.sa_handler);
    EXPECT_EQ(after_term.sa_handler, before_term.sa_handler);
}

} // namespace
