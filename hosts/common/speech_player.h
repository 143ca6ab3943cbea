// Reading aloud in the hosts with an audio device: espeak-ng makes the samples on a thread of
// its own, they play through the speaker's device mixed with its tone, and each word's start
// is reported when its first sample is played, so that the highlight keeps time with the voice.
#pragma once

#include "platform/host.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts saying the words (dropping what was being said) at `words_per_minute`. No voice when
// espeak-ng or its English voice is missing; no device when there is no audio device to play
// it on.
HostSpeech speech_player_say(const std::vector<std::string>& words, uint32_t utterance,
                             int words_per_minute);
void speech_player_stop();
// The English the next words are said in: "en-US", "en-GB" (espeak_set_language).
void speech_player_set_language(const std::string& language);
// Stops as speech_player_stop does, and hands the program the end of the words that were being
// said, as if the last had been spoken: for a host that must fall silent at once (suspended).
void speech_player_end();
// The word starts and the end heard since the last call, into the PC.
void speech_player_deliver(PcInput& input);
// Readable while word starts wait to be delivered: a host that sleeps in poll(2) watches it.
int speech_player_fd();
// Called on the audio thread whenever a word start or the end is ready: a host that sleeps in
// its own event loop wakes there.
void speech_player_set_waker(void (*wake)());
// When the first sample of the newest words was played (steady clock nanoseconds), 0 before.
uint64_t speech_player_first_sample_ns();
