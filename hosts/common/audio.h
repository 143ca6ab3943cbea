// The PC speaker as a square wave through SDL2's audio (no video). The device is opened at the
// first tone and closed after a few seconds of silence, so that no audio thread runs while
// the program waits; without an audio device everything here is silent and says nothing.
#pragma once

#include <cstdint>

bool audio_open();            // now; false when there is no audio device
void audio_tone(uint32_t hz); // 0 silences; a tone opens the device when it is closed
void audio_close();
// The level of the tones from now on, 0 (silent) to 100; tone_wave.h's default until set.
void audio_set_volume(int volume);
bool audio_is_open();
// Closes the device once it has been silent for a few seconds. A host calls this whenever it
// wakes and sleeps no later than the time it returns (steady clock nanoseconds, as the hosts'
// now()); UINT64_MAX when the device is closed and nothing is due.
uint64_t audio_close_when_silent();
// Samples the device has taken since it opened (44100 a second): a clock that runs with the
// sound itself, for keeping time with what is heard.
uint64_t audio_samples_played();
// When the device last began to render a tone that started from silence (steady clock
// nanoseconds), 0 before any: for measuring the delay from a tone to its first sample.
uint64_t audio_last_onset();
// A second voice mixed with the tone: the callback adds `samples` samples at 44100 a second to
// `out`. While `busy` says it has more to give, the device stays open.
using AudioMix = void (*)(int16_t* out, int samples);
void audio_set_mix(AudioMix mix, bool (*busy)());
// Opens the device for the second voice as a tone would; false when there is none.
bool audio_start_mix();
