// Reading aloud: a key reads the teaching text on the screen, and the word being said is
// highlighted until the next one starts. The screen comes back exactly after the last word,
// or as soon as any input stops the reading.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "screen/input.h"
#include "screen/video.h"

// A rectangle of screen cells, inclusive, read row by row.
struct ReadArea {
    int16_t left, top, right, bottom;
};

constexpr int read_area_capacity = 4;

// What the read key reads on the screen now, in order. Without areas the key is like any other.
struct ReadPlan {
    ReadArea areas[read_area_capacity];
    int16_t count;
};

extern ReadPlan read_plan;

// A plan of these areas in order, as many as it holds.
ReadPlan read_plan_of(std::initializer_list<ReadArea> areas);

// Sets what is read while it lives, and puts back the plan before (a box over a page).
class ReadScope {
  public:
    explicit ReadScope(std::initializer_list<ReadArea> areas);
    ~ReadScope() { read_plan = saved_; }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    ReadPlan saved_;
};

namespace read_key {
constexpr KeyCode read = 'r', read_capital = 'R';
}

// The words of the plan as they stand on the screen: runs of printable characters with a
// letter or a digit in them.
struct ReadWord {
    int16_t col, row, length;
};
constexpr int read_word_capacity = 25 * 40 / 2;
int16_t read_aloud_words(ReadWord (&words)[read_word_capacity]);

// A word's highlight: one every look keeps apart from the text around it, reverse video on the
// pages and their boxes, bright white on blue on the light grey of the help.
Attr read_highlight_attr(Attr attr);

// Whether a click on (col, row) is on a screen's own Read (an action row's word): such a click
// counts as the read key.
using ReadClickTest = bool (*)(int16_t col, int16_t row);
void read_aloud_set_click_test(ReadClickTest test);

// Nothing read, nothing highlighted, no plan, no click test.
void read_aloud_reset();
// An input just taken by a wait (a key, or a click when is_key is false). Any input first stops
// the reading and puts the screen back. True when the input was the reading's own (the read
// key starting or stopping it, ESC stopping it) and is not to be acted on.
bool read_aloud_took(bool is_key, KeyCode key);
// After a halt: the highlight follows the word being said, and the screen comes back after the
// last one.
void read_aloud_follow();
bool read_aloud_active();
