// The four speaker effects. Each blocks until it has finished.
#pragma once

#include <cstdint>

extern int16_t sound_enabled; // nonzero: the effects play

void snd_reset(); // the effects play again

void speaker_tone(uint16_t hz);
void speaker_off();
void snd_buzz();
void snd_rise();
void snd_fall();
void snd_fanfare();
