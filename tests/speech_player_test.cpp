// Reading aloud through the real espeak-ng and SDL's disk audio driver, as the terminal and
// window hosts do: the words start in order as their samples are played, mixed with the
// speaker's tone, and a stop ends them at once.
#include "hosts/common/audio.h"
#include "hosts/common/espeak.h"
#include "hosts/common/speech_player.h"
#include "hosts/common/steady_clock.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// A host with a voice and a speaker, which sleeps until a word starts.
class VoiceHost : public Host {
  public:
    HostInfo start() override { return {}; }
    void present(const Screen&) override {}
    uint64_t now() override { return steady_ns(); }
    void wait(uint64_t) override {
        pollfd fd{speech_player_fd(), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    void poll(PcInput& input) override { speech_player_deliver(input); }
    void tone(uint32_t hz) override { audio_tone(hz); }
    HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance) override {
        return speech_player_say(words, utterance, 220);
    }
    void stop_speaking() override { speech_player_stop(); }
    void stop() override {}
};

std::vector<int16_t> samples_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class SpeechPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = temp_dir() + "/voice.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        reset_program_state();
        pc_attach(&host_);
    }
    void TearDown() override {
        pc_detach();
        speech_player_stop();
        audio_close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // The words that started, in the order they started, until the end or `limit` of them.
    std::vector<int16_t> follow(size_t limit = 100) {
        std::vector<int16_t> started;
        const uint64_t give_up = steady_ns() + 10000000000ull;
        while (speech_busy() && started.size() < limit && steady_ns() < give_up) {
            cpu_halt_for_input();
            const int16_t w = speech_word();
            if (w >= 0 && (started.empty() || started.back() != w)) started.push_back(w);
        }
        return started;
    }
    std::string file_;
    VoiceHost host_;
};

const std::vector<std::string> words = {"Tom", "and", "Ann", "went", "to", "Rome."};

TEST_F(SpeechPlayer, WordsStartInOrderAsTheyArePlayedMixedWithTheTone) {
    ASSERT_EQ(speech_say(words), speech_result::speaking);
    audio_tone(440);
    const std::vector<int16_t> started = follow();
    audio_tone(0);
    EXPECT_FALSE(speech_busy());
    EXPECT_EQ(speech_word(), -1);
    // A short word said with the one before it may have no start of its own.
    ASSERT_GE(started.size(), words.size() - 2);
    EXPECT_EQ(started.front(), 0);
    EXPECT_EQ(started.back(), int16_t(words.size() - 1));
    EXPECT_TRUE(std::is_sorted(started.begin(), started.end()));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    audio_close();
    // The tone alone swings to 6000 at most; the voice on top of it goes beyond.
    const std::vector<int16_t> s = samples_of(file_);
    ASSERT_GT(s.size(), 44100u / 2);
    const auto loudest = std::max_element(s.begin(), s.end(), [](int16_t a, int16_t b) {
        return std::abs(int(a)) < std::abs(int(b));
    });
    EXPECT_GT(std::abs(int(*loudest)), 9000);
}

TEST_F(SpeechPlayer, AStopEndsTheWordsAtOnceAndNewWordsStartAfresh) {
    ASSERT_EQ(speech_say(words), speech_result::speaking);
    const std::vector<int16_t> before = follow(2);
    ASSERT_EQ(before.size(), 2u);
    speech_stop();
    EXPECT_FALSE(speech_busy());
    for (int i = 0; i < 3; ++i) cpu_halt_for_input(); // late events of the old words are dropped
    EXPECT_EQ(speech_word(), -1);
    ASSERT_EQ(speech_say({"Bob", "ran."}), speech_result::speaking);
    const std::vector<int16_t> again = follow();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), 0);
    EXPECT_LE(again.back(), 1);
}

// With espeak-ng and its voice there but no audio device, the answer names the device.
TEST_F(SpeechPlayer, WithoutAnAudioDeviceTheDeviceIsMissingNotTheVoice) {
    std::string why;
    if (!espeak_open(why)) GTEST_SKIP() << why;
    audio_close();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(speech_say(words), speech_result::no_device);
    EXPECT_FALSE(speech_busy());
}

} // namespace
