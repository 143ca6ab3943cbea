// The working copy of a paragraph, the one-cell cursor on it, and the editing keys.
#pragma once

#include <cstdint>

#include "lessons/store.h"
#include "screen/input.h"
#include "screen/read_aloud.h"
#include "screen/video.h"

struct ParagraphCursor {
    int16_t column;
    int16_t line;
};

extern TextBlock working_copy;
void working_copy_reset(); // empty, as before the first paragraph

int16_t working_copy_fill(TextBlock& source);
bool cursor_move(ParagraphCursor& cursor, KeyCode key);
// The next key of an editing loop, with the paragraph's first line on row top. A left click on
// a letter of the paragraph moves the cursor there and is ENTER on it (a double click is one
// ENTER); on an action of the action row it is that action's key, Help showing the help at
// once. Clicks anywhere else are taken and do nothing.
KeyCode paragraph_wait(ParagraphCursor& cursor, int16_t top);
// The same, where the page says what lies under the pointer (the correction pass, why a letter
// is wrong): also key::point, with the cell in input_event's ev_col and ev_row, when the pointer
// comes to rest on another cell than `seen`, or when the left button is held down on a letter
// (a touch held on it) instead of clicking it, which changes nothing.
KeyCode paragraph_wait_or_point(ParagraphCursor& cursor, int16_t top, PointerCell& seen);
void toggle_case(const ParagraphCursor& cursor);

// The rows of the working copy from row top: what the read key reads of a paragraph.
ReadArea paragraph_read_area(int16_t top);

// Whether a row of main_window lies on the screen. Text meant for a row below the screen (a
// paragraph too long for it) is not written at all.
bool paragraph_row_fits(int16_t row);
// win_text_at on main_window, for a row that fits.
void paragraph_fit_text_at(int16_t col, int16_t row, const char* str);
// Line i of the working copy at column 0, row top + i, in the current text colour.
void draw_paragraph_line(int16_t i, int16_t top);
// Every line of the working copy in line_attr.
void draw_paragraph(int16_t top, Attr line_attr);
// Line i at row top + i, each cell that differs from the answer's in marked_attr, the others
// in line_attr.
void draw_marked_paragraph_line(int16_t i, int16_t top, const TextBlock& answer, Attr line_attr,
                                Attr marked_attr);
// Whether the cell under the cursor differs from the answer's.
bool paragraph_letter_wrong(const ParagraphCursor& cursor, const TextBlock& answer);
// The cell under the cursor with its character, in the current text colour.
void paragraph_draw_cell(const ParagraphCursor& cursor, int16_t top);
// The same in cursor_attr, which stays the text colour.
void draw_cursor_cell(const ParagraphCursor& cursor, int16_t top, Attr cursor_attr);
