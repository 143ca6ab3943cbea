// The score box.
#pragma once

#include <cstdint>

#include "lessons/store.h"

int16_t score_show(const TextBlock& edited, const TextBlock& answer, int16_t background,
                   const char* message, int16_t fanfare);
