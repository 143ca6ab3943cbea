/*
 * Holds the one paragraph being edited and turns keys and clicks into moves and case changes on
 * it. working_copy_fill loads it in small letters, paragraph_wait gives the next key, cursor_move
 * or toggle_case can then act on it, and the drawing functions show the result. The text is shared
 * by them all, while the cursor and the top row belong to the caller, who must pass the same top
 * for waiting and drawing so that clicks land on the letters shown. Drawing leaves its last colour
 * set in main_window.
 */
#include "lessons/paragraph.h"

#include "base/ascii.h"
#include "lessons/action_row.h"
#include "platform/pc.h"
#include "sound/effects.h"
#include "window/main_window.h"
#include "window/window.h"

TextBlock working_copy;

void working_copy_reset() {
    working_copy = {};
}

namespace {

constexpr int16_t last_column = screen_line - 1;

// ASCII only: bytes above 0x7F are separators, whatever the locale says.
bool is_word_char(uint8_t c) {
    return ascii_is_alnum(c);
}

uint8_t cell(int16_t line, int16_t column) {
    return uint8_t(working_copy.lines[line][column]);
}

bool word_at(int16_t line, int16_t column) {
    return is_word_char(cell(line, column));
}

// Leaves the current word, crosses the separators before it, then runs to the start of the word
// found. In "the big dog", column 9 goes to 4, the b of "big", not to the start of "dog". The
// tests on c > 0 stop it at column 0.
int16_t word_left(int16_t line, int16_t c) {
    while (word_at(line, c) && c > 0) --c;
    while (!word_at(line, c) && c > 0) --c;
    while (c > 0 && word_at(line, c - 1)) --c;
    return c;
}

// Skips the rest of this word and the separators after it: in "the big dog", column 5 goes to 8.
// With no further word it stops at the last column.
int16_t word_right(int16_t line, int16_t c) {
    while (word_at(line, c) && c < last_column) ++c;
    while (!word_at(line, c) && c < last_column) ++c;
    return c;
}

// Gives the column of the last character that is not a space, not the one after it; a blank line
// gives 0.
int16_t line_end(int16_t line) {
    int16_t c = last_column;
    while (c > 0 && cell(line, c) == ' ') --c;
    return c;
}

} // namespace

// Pads the caller's block itself before copying it, so the source and the copy match cell for cell
// apart from the capitals. Returns how many capitals were lowered: "May Day" alone gives 2.
int16_t working_copy_fill(TextBlock& source) {
    pad_block(source);
    working_copy = source;
    int16_t lowered = 0;
    for (int16_t i = 0; i < working_copy.line_count; ++i) {
        for (int16_t c = 0; c < screen_line; ++c) {
            char& ch = working_copy.lines[i][c];
            if (!ascii_is_upper(ch)) continue;
            ch = ascii_to_lower(ch);
            ++lowered;
        }
    }
    return lowered;
}

// The result says whether the key is a movement key, not whether the cursor moved: left at column
// 0 still returns true. Up and down keep the column, even past the end of a shorter line.
bool cursor_move(ParagraphCursor& cursor, KeyCode key) {
    int16_t& col = cursor.column;
    int16_t& line = cursor.line;
    switch (key) {
    case key::home: col = 0; break;
    case key::end: col = line_end(line); break;
    case key::left:
        if (col > 0) --col;
        break;
    case key::right:
        if (col < last_column) ++col;
        break;
    case key::up:
        if (line > 0) --line;
        break;
    case key::down: // a paragraph without lines has no last line to move to
        if (line < working_copy.line_count - 1) ++line;
        break;
    case key::ctrl_left: col = word_left(line, col); break;
    case key::ctrl_right: col = word_right(line, col); break;
    default: return false;
    }
    return true;
}

namespace {

// Half a second: a press held longer is a touch held on the letter, not a tap on it.
constexpr uint16_t hold_ticks = 9;

// Whether the left button, just pressed, is still down half a second after it went down.
bool left_button_held() {
    for (;;) {
        MouseButtonInfo now{};
        mouse_get_state(now);
        if ((now.status & 1) == 0) return false;
        // The 16-bit difference stays right when the tick count wraps: a press at 65530 read at 3
        // gives 9. Time runs from the press itself, so ticks spent before this call count too.
        if (uint16_t(bios_tick_count() - input_press_tick) >= hold_ticks) return true;
        wait_ticks(1);
    }
}

// Loops until there is something for the caller to handle. A null seen means the page has no
// pointing, so neither resting the pointer nor holding the button is reported.
KeyCode wait_for_paragraph(ParagraphCursor& cursor, int16_t top, PointerCell* seen) {
    for (;;) {
        KeyCode code = seen ? wait_key_click_or_point(*seen) : wait_key_or_click();
        if (code != key::click) return code;
        if (input_event.ev_button != 0) continue; // only the left button (or a tap) acts
        const int16_t row = input_event.ev_row;
        const int16_t column = input_event.ev_col;
        // The action row is tried before the text, so an action wins where the two share a row.
        if (KeyCode action = action_row_hit(column, row); action != 0) {
            if (action == key::f1) {
                input_show_help();
                continue;
            }
            return action;
        }
        const int16_t line = int16_t(row - top);
        // Both range checks must come before cell(), which indexes the block unchecked.
        if (line < 0 || line >= working_copy.line_count || !paragraph_row_fits(row)) continue;
        if (column < 0 || column > last_column) continue;
        const uint8_t c = cell(line, column);
        if (!ascii_is_letter(c)) continue;
        // A slow double click changes a letter once, and the second press of one that chose
        // this page in a list, or closed a box over it, changes none.
        if (input_click_repeats()) continue;
        // Waits here until the button is released or the half second is up, so on these pages a
        // click counts on release. The cursor is not moved for a held press.
        if (seen && left_button_held()) return key::point; // the cell is in input_event
        cursor = {column, line};
        return key::enter; // a double click is one click: its presses came as one
    }
}

} // namespace

KeyCode paragraph_wait(ParagraphCursor& cursor, int16_t top) {
    return wait_for_paragraph(cursor, top, nullptr);
}

KeyCode paragraph_wait_or_point(ParagraphCursor& cursor, int16_t top, PointerCell& seen) {
    return wait_for_paragraph(cursor, top, &seen);
}

// A character that is not a letter stays as it is and makes no sound.
void toggle_case(const ParagraphCursor& cursor) {
    char& ch = working_copy.lines[cursor.line][cursor.column];
    if (ascii_is_upper(ch)) {
        ch = ascii_to_lower(ch);
        snd_fall();
    } else if (ascii_is_lower(ch)) {
        ch = ascii_to_upper(ch);
        snd_rise();
    }
}

ReadArea paragraph_read_area(int16_t top) {
    // The bottom row is inclusive: three lines from row 5 give rows 5 to 7.
    return {0, top, last_column, int16_t(top + working_copy.line_count - 1)};
}

bool paragraph_row_fits(int16_t row) {
    return row >= 0 && row < win_inner_height(main_window);
}

void paragraph_fit_text_at(int16_t col, int16_t row, const char* str) {
    if (paragraph_row_fits(row)) win_text_at(col, row, str, main_window);
}

void draw_paragraph_line(int16_t i, int16_t top) {
    paragraph_fit_text_at(0, top + i, working_copy.lines[i]);
}

void draw_paragraph(int16_t top, Attr line_attr) {
    main_window.text_attr = line_attr;
    for (int16_t i = 0; i < working_copy.line_count; ++i) draw_paragraph_line(i, top);
}

void draw_marked_paragraph_line(int16_t i, int16_t top, const TextBlock& answer, Attr line_attr,
                                Attr marked_attr) {
    if (!paragraph_row_fits(top + i)) return;
    // The position is set once for the line; the loop relies on win_put_char moving on a column
    // each time.
    main_window.cur_col = 0;
    main_window.cur_row = top + i;
    for (int16_t c = 0; c < screen_line; ++c) {
        main_window.text_attr =
            working_copy.lines[i][c] != answer.lines[i][c] ? marked_attr : line_attr;
        win_put_char(cell(i, c), main_window);
    }
}

bool paragraph_letter_wrong(const ParagraphCursor& cursor, const TextBlock& answer) {
    return working_copy.lines[cursor.line][cursor.column] !=
           answer.lines[cursor.line][cursor.column];
}

void paragraph_draw_cell(const ParagraphCursor& cursor, int16_t top) {
    int16_t row = top + cursor.line;
    if (!paragraph_row_fits(row)) return;
    main_window.cur_col = cursor.column;
    main_window.cur_row = row;
    win_put_char(cell(cursor.line, cursor.column), main_window);
}

// The colour is set even when the row does not fit and no cell is drawn.
void draw_cursor_cell(const ParagraphCursor& cursor, int16_t top, Attr cursor_attr) {
    main_window.text_attr = cursor_attr;
    paragraph_draw_cell(cursor, top);
}
