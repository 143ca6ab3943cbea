#include "platform/audio.h"

// Placeholder until the audio path is written: silent.
bool audio_open() { return false; }
void audio_tone(uint32_t) {}
void audio_close() {}
