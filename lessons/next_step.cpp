/*
 * Holds a single value: a new finish replaces the last, and reading it does not clear it.
 */
#include "lessons/next_step.h"

namespace {

Finished finished;

} // namespace

void next_step_finished(Activity activity, int16_t number) {
    finished = {activity, number};
}

Finished next_step_pending() {
    return finished;
}

void next_step_clear() {
    finished = {};
}

void next_step_reset() {
    finished = {};
}
