// The three activities: Learn, Practice and Apply with its correction pass.
#pragma once

#include <cstdint>

extern const char* const prompts[11];
extern const char blank_line[40];

int16_t learn_run();
void practice_run();
void apply_run();
void corrections_run();
void draw_marked_line(int16_t i);
