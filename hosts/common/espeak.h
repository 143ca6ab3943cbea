// Speech from espeak-ng, for the hosts that have an audio device. The library is opened at run
// time, on the first word to be spoken, so a run that never reads aloud loads none of it and a
// machine without it still runs the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// One chunk of synthesized speech: samples at espeak_sample_rate(), and the words whose first
// sound lies in it, each as (index into the words spoken, offset of its first sample in the
// chunk).
struct SpeechWordStart {
    std::size_t word;
    std::size_t sample;
};
struct SpeechChunk {
    std::span<const int16_t> samples;
    std::span<const SpeechWordStart> words;
};

// Opens the library and its English voice once; false (with the reason in `why`) when either is
// missing. Later calls answer at once.
bool espeak_open(std::string& why);
// The English the words are said in from now on, as a language tag: "en-US" (the default),
// "en-GB". A language espeak-ng has no voice for is said in its English voice.
void espeak_set_language(const std::string& language);
int espeak_sample_rate();

// Speaks the words at `words_per_minute`, handing each chunk to `sink` as it is made; `sink`
// returns false to stop early. Returns false when the library could not be opened or refused the
// text. Runs on the caller's thread: a host calls it from a thread of its own.
bool espeak_speak(std::span<const std::string> words, int words_per_minute,
                  const std::function<bool(const SpeechChunk&)>& sink);

// The words as one line of text, and where each word starts in it: what the synthesizer reads
// and how its word events map back to the words.
struct SpeechText {
    std::string text;
    std::vector<std::size_t> starts;
};
SpeechText speech_text(std::span<const std::string> words);
// The index of the word that the character at `position` (0-based) belongs to.
std::size_t speech_word_at(const SpeechText& text, std::size_t position);
