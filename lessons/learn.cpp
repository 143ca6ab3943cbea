#include "lessons/activities.h"

// Placeholder until Learn is written.
int16_t learn_run() { return 0; }
