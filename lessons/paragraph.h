// The working copy of a paragraph, the one-cell cursor on it, and the editing keys.
#pragma once

#include <cstdint>

#include "lessons/store.h"
#include "screen/input.h"
#include "screen/video.h"

struct ParagraphCursor {
    int16_t column;
    int16_t line;
};

extern TextBlock working_copy;

int16_t working_copy_fill(TextBlock& source);
bool cursor_move(ParagraphCursor& cursor, KeyCode key);
void toggle_case(const ParagraphCursor& cursor);
// Line i of the working copy at column 0, row top + i, in the current text colour.
void draw_paragraph_line(int16_t i, int16_t top);
void draw_paragraph(int16_t top, Attr line_attr);
void draw_cursor_cell(const ParagraphCursor& cursor, int16_t top, Attr cursor_attr);
