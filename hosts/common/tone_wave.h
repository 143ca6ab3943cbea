// The speaker's tone as the hosts play it: the PC speaker's square wave with its harsh upper
// harmonics left out, at the same pitch, and the level that a volume of 0 to 100 gives.
#pragma once

#include <cstdint>

// One sample at `phase` (0 to 1 through a period) of a tone of `hz` rendered at `rate`
// samples a second; -1 to 1. The odd harmonics of the square wave fall off far faster (the
// third 19 dB, the fifth 28 dB below the fundamental), and none is drawn above half the rate.
float tone_wave(double phase, uint32_t hz, int rate);

constexpr int default_volume = 60;
// The peak level of the tone at a volume (0 to 100), as a fraction of full scale: the square
// wave's old level at 100, quieter by a curve that sounds even (40 dB over the whole range).
float tone_level(int volume);
