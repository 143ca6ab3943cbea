// The help box that F1 opens: what the keys do on the screen below it, what its marks and
// colours mean, and how to leave.
#pragma once

#include "lessons/help_topics.h"

#include <cstdint>

// Opens the box over the screen, waits for a key or a click, and puts the screen back.
void help_show(int16_t topic);
