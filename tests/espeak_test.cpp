// Speech through the real espeak-ng, as the terminal and window hosts use it.
#include "hosts/common/espeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line + ' ') {
        if (c == ' ') {
            if (!word.empty()) {
                out.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

struct Spoken {
    std::vector<int16_t> samples;
    std::vector<SpeechWordStart> words; // sample offsets from the start of the speech
};

Spoken speak(const std::vector<std::string>& words, int wpm) {
    Spoken out;
    const bool ok = espeak_speak(words, wpm, [&](const SpeechChunk& chunk) {
        for (SpeechWordStart w : chunk.words) {
            out.words.push_back({w.word, out.samples.size() + w.sample});
        }
        out.samples.insert(out.samples.end(), chunk.samples.begin(), chunk.samples.end());
        return true;
    });
    EXPECT_TRUE(ok);
    return out;
}

double rms_dbfs(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) {
        sum += double(s) * double(s);
    }
    return 10 * std::log10(sum / double(samples.size()) / (32768.0 * 32768.0));
}

TEST(Espeak, WordsMapToTheirPlaceInTheLine) {
    const std::vector<std::string> words = {"Days", "of", "the", "week"};
    const SpeechText text = speech_text(words);
    EXPECT_EQ(text.text, "Days of the week");
    const struct {
        std::size_t position, word;
    } cases[] = {{0, 0}, {3, 0}, {4, 0}, {5, 1}, {8, 2}, {12, 3}, {99, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(speech_word_at(text, c.position), c.word) << "position " << c.position;
    }
}

TEST(Espeak, ARuleBecomesSpeechWithEveryWordInOrder) {
    std::string why;
    ASSERT_TRUE(espeak_open(why)) << why;
    const std::vector<std::string> words =
        words_of("Days of the week start with a capital letter.");
    const Spoken s = speak(words, 150);
    const int rate = espeak_sample_rate();
    ASSERT_GT(rate, 8000);
    // Eight words at 150 a minute take about three seconds, pauses included.
    const double seconds = double(s.samples.size()) / rate;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 6.0);
    // Loud enough to hear, and not clipped.
    EXPECT_GT(rms_dbfs(s.samples), -30.0);
    EXPECT_LT(rms_dbfs(s.samples), -3.0);
    // A short word said together with the one before it ("of the") has no start of its own;
    // every other word starts after the one before, from the first word to the last.
    ASSERT_GE(s.words.size(), words.size() - 2);
    EXPECT_EQ(s.words.front().word, 0u);
    EXPECT_EQ(s.words.back().word, words.size() - 1);
    for (std::size_t i = 1; i < s.words.size(); ++i) {
        EXPECT_GT(s.words[i].word, s.words[i - 1].word) << "event " << i;
        EXPECT_GT(s.words[i].sample, s.words[i - 1].sample) << "event " << i;
    }
    EXPECT_LT(s.words.back().sample, s.samples.size());
}

TEST(Espeak, ASlowerRateTakesLongerAndAStopEndsIt) {
    std::string why;
    ASSERT_TRUE(espeak_open(why)) << why;
    const std::vector<std::string> words = words_of("The word I is always a capital letter.");
    const Spoken fast = speak(words, 220);
    const Spoken slow = speak(words, 100);
    EXPECT_GT(slow.samples.size(), fast.samples.size() * 3 / 2);

    std::size_t chunks = 0;
    espeak_speak(words, 150, [&](const SpeechChunk&) { return ++chunks < 2; });
    EXPECT_EQ(chunks, 2u);
}

// The lessons' English chooses the voice: the same words take another time in another voice
// (espeak-ng's own timing varies by a few samples from one saying to the next), and a
// language it has no voice for is said in its English all the same.
TEST(Espeak, TheLanguageChoosesTheVoice) {
    std::string why;
    ASSERT_TRUE(espeak_open(why)) << why;
    const std::vector<std::string> words = words_of("Put the tomato in the water.");
    auto apart = [](const Spoken& a, const Spoken& b) {
        return std::abs(double(a.samples.size()) - double(b.samples.size())) /
               double(a.samples.size());
    };
    const Spoken american = speak(words, 150);
    espeak_set_language("en-GB");
    const Spoken british = speak(words, 150);
    espeak_set_language("xx-YY");
    const Spoken fallback = speak(words, 150);
    espeak_set_language("en-US");
    const Spoken again = speak(words, 150);
    EXPECT_LT(apart(again, american), 0.01);
    EXPECT_GT(apart(british, american), 0.03);
    EXPECT_GT(fallback.samples.size(), american.samples.size() / 2);
    EXPECT_GE(fallback.words.size(), words.size() - 2);
}

} // namespace
