// The full-screen lesson and article pickers.
#pragma once

#include <cstdint>

extern const char select_bar[5];
extern const char* const lesson_captions[21];

int16_t pick_lesson(int16_t fg, int16_t bg);
int16_t pick_article(int16_t fg, int16_t bg);
