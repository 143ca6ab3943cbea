#include "lessons/activities.h"

// Placeholder until Apply is written.
void apply_run() {}
