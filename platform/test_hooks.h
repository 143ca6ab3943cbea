// What tests may ask of the virtual PC beyond what a host does: no host and no program code
// includes this header.
#pragma once

#include <cstdint>

void pc_reset(); // back to the power-on state, the host kept
// How the timer interrupt was acknowledged, and what the timer was loaded with.
uint64_t pc_eoi_count();
uint32_t pc_pit_divisor(int channel); // the count loaded, 0 meaning 65536
