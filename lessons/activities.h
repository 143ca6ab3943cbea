// The three activities: Learn, Practice and Apply with its correction pass.
#pragma once

#include <cstdint>

extern const char* const prompts[11];
extern const char blank_line[40];

int16_t learn_run();
void practice_run();
// The activity on lesson or article n (from 1) without its picker, as a link to a lesson
// starts it; a file that cannot be read shows the picker's notice, or nothing for an article.
int16_t learn_run_lesson(int16_t n);
void practice_run_lesson(int16_t n);
void apply_run_article(int16_t n);
// Practice on the lesson already in `lesson`, as after the picker: lesson `number` (from 1),
// whose own rules the reasons and the results prefer, or 0 for a lesson of no number.
void practice_known_lesson(int16_t number);
void apply_run();
// Apply on the article already in `article_text`, as after the picker; true when it was
// finished (perfect, or corrected), false when ESC left it.
bool apply_article();
void corrections_run();
void draw_marked_line(int16_t i);
