// What the child just finished, for the main menu's row to say, and the step after it: a
// lesson's Practice (the next lesson), a story (the next story), a review or the check.
#pragma once

#include <cstdint>

#include "lessons/results.h"

struct Finished {
    Activity activity = Activity::learn; // practice, apply, review or placement
    int16_t number = 0;                  // the lesson or the story, from 1; 0 for none
};

void next_step_finished(Activity activity, int16_t number);
// What was finished since the menu last took a choice; number 0 when nothing was.
Finished next_step_pending();
void next_step_clear();
void next_step_reset();
