// The action row on the last row of the activities' screens: each action as its key and a
// word, taken by a click or a tap as by the key.
#pragma once

#include <cstdint>

#include "screen/input.h"

// Every action a screen may offer; the words and keys are in one table, so every screen names
// an action the same way.
enum class Action : uint8_t { help, show_me, score, back, read, review, next, check };

struct ActionWord {
    Action action;
    const char* key_name; // as the key is written on the row
    const char* word;
    KeyCode key;
};
const ActionWord& action_word(Action action);

constexpr int16_t action_row_max = 8;

// The bit of an action in ActionRow::later.
constexpr uint8_t action_bit(Action action) {
    return uint8_t(1u << unsigned(action));
}

// What one screen offers, left to right, and a note at the right end that is not an action
// (which try it is); the colours are on the screen's background, bg (0 to 7). Those it offers
// only later (in `later`) take no room until then, and the blanks between the actions are
// reckoned with them, so that when one comes the actions before it keep their places: it goes
// before those that may give way to it (Read, whose key works without its word).
struct ActionRow {
    Action actions[action_row_max];
    int16_t count;
    const char* note;
    int16_t bg;
    uint8_t later = 0;
    const char* lead = nullptr;      // words before the actions: what was just finished
    const char* next_word = nullptr; // what Next leads to: "Lesson 5"
};

// The row of the screen that holds the action row.
int16_t action_row_screen_row();
// Draws the row and keeps it as the one that clicks are looked up in, unless the screen's text
// reaches down to its row (last_text_row, the lowest row the screen writes): then the text
// stays whole and there is no row, its keys working as ever.
void action_row_show(const ActionRow& row, int16_t last_text_row);
// The row is gone with its screen: clicks on the last row do nothing again.
void action_row_hide();
// The key of the action a click on (col, row) falls on, or 0 for none.
KeyCode action_row_hit(int16_t col, int16_t row);
void action_row_reset();
// Whether a click on (col, row) falls on the row's Read: the reading aloud takes it as its key.
bool action_row_reads(int16_t col, int16_t row);

// The first and one-past-last column of each action on a drawn row, for tests and the layout.
struct ActionSpan {
    int16_t first, end;
    KeyCode key;
    Action action;
};
// The spans of the actions offered now, in order; returns how many fit.
int16_t action_row_layout(const ActionRow& row, ActionSpan* spans);
