// The score box.
#pragma once

#include <cstdint>

#include "lessons/store.h"

// What the box counts over the cells of a paragraph and its answer.
struct ScoreCounts {
    int16_t capitals; // answer cells holding a capital
    int16_t right;    // capitals put in where the answer has them
    int16_t wrong;    // capitals put in where the answer has another character
    int16_t missed;   // small letters that differ from the answer
};

ScoreCounts score_count(const TextBlock& edited, const TextBlock& answer);
bool score_perfect(const ScoreCounts& counts);
// The percentage shown, 0 to 100.
int16_t score_percent(const ScoreCounts& counts);

int16_t score_show(const TextBlock& edited, const TextBlock& answer, int16_t background,
                   const char* message, int16_t fanfare);
