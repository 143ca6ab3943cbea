// The full-screen lesson and article pickers.
#pragma once

#include <cstdint>
#include <string>

#include "lessons/results.h"

extern const char select_bar[5];
extern const char* const lesson_captions[21];

// The caption of picker entry 0 to 20, 40 columns wide: from the lesson file's heading when it
// reads "Lesson N: caption", else the built-in one. lesson_captions_load reads the headings.
void lesson_captions_load();
const char* lesson_caption(int16_t entry);
// The caption alone, without the blanks around it.
std::string lesson_caption_trimmed(int16_t entry);

// While results are kept, a finished lesson (in `marks`) or article has a mark in front of
// its bar, in a column the page leaves empty.
int16_t pick_lesson(int16_t fg, int16_t bg, Activity marks = Activity::learn);
int16_t pick_article(int16_t fg, int16_t bg);
