#include "lessons/activities.h"

// Placeholder until Practice is written.
void practice_run() {}
