// The PC speaker as a square wave through SDL2's audio (no video). Opened once; without an
// audio device everything here is silent and says nothing.
#pragma once

#include <cstdint>

bool audio_open();            // false when there is no audio device: the program runs silently
void audio_tone(uint32_t hz); // 0 silences
void audio_close();
// Samples the device has taken since it opened (44100 a second): a clock that runs with the
// sound itself, for keeping time with what is heard.
uint64_t audio_samples_played();
