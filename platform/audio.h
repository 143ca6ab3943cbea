// The PC speaker as a square wave through SDL2's audio (no video). Opened once; without an
// audio device everything here is silent and says nothing.
#pragma once

#include <cstdint>

bool audio_open();            // false when there is no audio device: the program runs silently
void audio_tone(uint32_t hz); // 0 silences
void audio_close();
