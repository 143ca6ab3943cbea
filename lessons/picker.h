// The full-screen lesson and article pickers.
#pragma once

#include <cstdint>
#include <string>

extern const char select_bar[5];
extern const char* const lesson_captions[21];

// The caption of picker entry 0 to 20, 40 columns wide: from the lesson file's heading when it
// reads "Lesson N: caption", else the built-in one. lesson_captions_load reads the headings.
void lesson_captions_load();
const char* lesson_caption(int16_t entry);
// The caption alone, without the blanks around it.
std::string lesson_caption_trimmed(int16_t entry);

int16_t pick_lesson(int16_t fg, int16_t bg);
int16_t pick_article(int16_t fg, int16_t bg);
