#include "lessons/picker.h"

// Placeholder until the pickers are drawn.
int16_t pick_lesson(int16_t, int16_t) { return 20; }
int16_t pick_article(int16_t, int16_t) { return 0; }
