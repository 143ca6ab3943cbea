// "Show me" in words: after `?` the message row says what is still missed, by rule, or why
// the marked letter under the cursor is wrong, until the next key.
#pragma once

#include <cstdint>
#include <string>

#include "lessons/capital_rules.h"
#include "lessons/paragraph.h"

// What the row says for the working copy against its answer: the reason for the letter under
// the cursor when it is wrong ("Lesson 4: Days of the week get capitals."), else what is still
// missed by rule ("Missed: 2 days, 1 sentence start").
std::string show_me_message(const TextBlock& answer, int lesson, TextKind kind,
                            const ParagraphCursor& cursor);
// Only the reason for a wrong letter under the cursor; empty on a right one.
std::string show_me_reason(const TextBlock& answer, int lesson, TextKind kind,
                           const ParagraphCursor& cursor);
// The text centred on the prompt row, all 40 columns written, in `attr`.
void show_me_row(Attr attr, const std::string& text);
