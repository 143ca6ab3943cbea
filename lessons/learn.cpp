#include "lessons/activities.h"

#include "base/ascii.h"
#include "lessons/action_row.h"
#include "lessons/help_topics.h"
#include "lessons/page.h"
#include "lessons/paragraph.h"
#include "lessons/picker.h"
#include "lessons/results.h"
#include "lessons/store.h"
#include "screen/input.h"
#include "screen/video.h"
#include "sound/effects.h"
#include "sound/timer.h"
#include "window/main_window.h"
#include "window/window.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int16_t back_to_menu = lesson_count; // what the lesson picker gives for "Main Menu"

// The Learn page's colours, all on green.
constexpr Attr heading_attr = 0x2E; // yellow: headings and row clears
constexpr Attr bright_attr = 0x2F;  // bright white: rule, choices, prompts, the count
constexpr Attr dim_bar_attr = 0x27; // light grey: the bar of the choice not selected
constexpr Attr example_attr = 0x20; // black: example and paragraph text
constexpr Attr cursor_attr = 0x8F;  // blinking bright white on black
constexpr int16_t choice_row = 20;  // the choice line, later the count of capitals left
constexpr int16_t cleared_rows = 8; // rows cleared for each paragraph
constexpr char tilde = '~';
constexpr int16_t background = 2;
// Each choice from its bar to the end of its label, for clicks.
constexpr int16_t practice_first = 3, practice_end = 16;
constexpr int16_t menu_first = 23, menu_end = 37;

// Red: the capitals the examples are about; reversed on a display without colour, where
// red would look like the black beside it.
Attr marked_attr() {
    return attr_reversed_on_mono(0x24);
}

// What guided practice counts for the lesson's result: capitals put back, and ENTERs on a
// letter that was right already.
int16_t restored = 0;
int16_t already_right = 0;

void text_at(int16_t col, int16_t row, const char* text, Attr attr) {
    win_set_colour(attr, main_window);
    win_text_at(col, row, text, main_window);
}

void move_to(int16_t col, int16_t row) {
    main_window.cur_col = col;
    main_window.cur_row = row;
}

constexpr ActionRow learn_actions = {
    {Action::help, Action::back, Action::read}, 3, nullptr, background};

// "Rule" and the rule's lines below it, at the top of both pages.
void draw_rule() {
    text_at(0, 1, "Rule", heading_attr);
    for (int16_t i = 0; i < lesson.rule.line_count; ++i)
        text_at(0, int16_t(2 + i), lesson.rule.lines[i], bright_attr);
}

int16_t rule_end() {
    return int16_t(1 + lesson.rule.line_count);
}

// The row of the heading "Examples"; each group follows with an empty row after it.
int16_t examples_row() {
    return int16_t(lesson.rule.line_count + 4);
}

// The lowest row the rule and examples page writes: the last example or the prompt.
int16_t examples_last_row() {
    int16_t row = int16_t(examples_row() + 1);
    for (int16_t g = 0; g < lesson.example_count; ++g)
        row = int16_t(row + lesson.examples[g].line_count + 1);
    return std::max<int16_t>(int16_t(row - 2), prompt_row);
}

// The rule and its examples, and the choice between Practice and the main menu: R reads the
// rule and the examples.
Page rule_page() {
    return {.help = help_learn_rule,
            .colour = heading_attr,
            .read = read_plan_of(
                {{0, 2, 39, rule_end()}, {0, int16_t(rule_end() + 4), 39, choice_row - 1}}),
            .actions = learn_actions,
            .last_text_row = examples_last_row()};
}

// A tilde is not shown: it makes the character after it red. A tilde that ends the line
// marks nothing and shows nothing.
void draw_example_line(const char* line, int16_t row) {
    move_to(0, row);
    for (const char* p = line; *p != '\0'; ++p) {
        bool marked = *p == tilde;
        if (marked && *++p == '\0') return;
        win_set_colour(marked ? marked_attr() : example_attr, main_window);
        win_put_char(uint8_t(*p), main_window);
    }
}

void draw_rule_and_examples() {
    draw_rule();
    int16_t row = examples_row();
    text_at(0, row++, "Examples", heading_attr);
    for (int16_t g = 0; g < lesson.example_count; ++g) {
        const TextBlock& group = lesson.examples[g];
        for (int16_t i = 0; i < group.line_count; ++i) draw_example_line(group.lines[i], row++);
        ++row; // one empty row between groups
    }
    text_at(8, choice_row, "Practice", bright_attr);
    text_at(28, choice_row, "Main Menu", bright_attr);
}

// The choice a click falls on: 0 Practice, 1 Main Menu, -1 neither.
int16_t choice_hit(int16_t col, int16_t row) {
    if (row != choice_row) return -1;
    if (col >= practice_first && col < practice_end) return 0;
    if (col >= menu_first && col < menu_end) return 1;
    return -1;
}

// The key a click stands for on the choice line: ENTER on a choice (which it selects first),
// an action's key on the action row, 0 for nothing. Help is shown at once.
KeyCode choice_click(int16_t& choice) {
    if (input_event.ev_button != 0) return 0; // only the left button (or a tap) chooses
    const int16_t hit = choice_hit(input_event.ev_col, input_event.ev_row);
    if (hit >= 0) {
        choice = hit;
        return key::enter;
    }
    const KeyCode action = action_row_hit(input_event.ev_col, input_event.ev_row);
    if (action == key::f1) input_show_help();
    return action == key::f1 ? 0 : action;
}

// Left and Right move between "Practice" and "Main Menu"; true when Practice is taken.
bool choose_practice() {
    int16_t choice = 0;
    for (;;) {
        text_at(3, choice_row, select_bar, choice == 0 ? bright_attr : dim_bar_attr);
        text_at(23, choice_row, select_bar, choice == 1 ? bright_attr : dim_bar_attr);
        page_prompt(prompts[choice], bright_attr);
        KeyCode code = wait_key_or_click();
        if (code == key::click) code = choice_click(choice);
        switch (code) {
        case key::left: choice = 0; break;
        case key::right: choice = 1; break;
        case key::enter: return choice == 0;
        case key::esc: return false;
        default: break;
        }
    }
}

// The trailing blank wipes the last digit when the count gets shorter.
void show_left(int16_t left) {
    win_set_colour(bright_attr, main_window);
    move_to(1, choice_row);
    win_printf(main_window, "%d Left ", left);
}

void start_paragraph(int16_t p, int16_t top) {
    page_prompt(prompts[7], bright_attr);
    win_set_colour(heading_attr, main_window);
    move_to(0, int16_t(top - 2));
    win_printf(main_window, "Guided Practice  (%d of %d)", p + 1, lesson.practice_count);
    for (int16_t row = top; row < top + cleared_rows; ++row)
        win_text_at(0, row, blank_line, main_window);
}

// One of prompts[2] to prompts[6], about equally often, for three seconds.
void praise() {
    text_at(0, choice_row, blank_line, bright_attr);
    page_prompt(prompts[2 + std::rand() % 5], bright_attr);
    delay_ms(3000);
}

// ENTER under the cursor: a lowered capital comes back, anything else is already right.
// Returns true when that was the paragraph's last capital.
bool restore_capital(const ParagraphCursor& cursor, const TextBlock& answer, int16_t top,
                     int16_t& left) {
    char& cell = working_copy.lines[cursor.line][cursor.column];
    if (cell == answer.lines[cursor.line][cursor.column]) {
        ++already_right;
        page_prompt(prompts[8], bright_attr);
        snd_buzz(); // the message stays for as long as the buzz
        page_prompt(prompts[7], bright_attr);
        return false;
    }
    cell = ascii_to_upper(cell);
    --left;
    ++restored;
    snd_rise();
    draw_cursor_cell(cursor, top, cursor_attr);
    show_left(left);
    if (left > 0) return false;
    praise();
    return true;
}

// Guided practice below the rule; `longest` is the most lines a paragraph has, or the rows
// cleared for each. With a paragraph in the working copy R reads it.
Page guided_page(int16_t top, int16_t longest, bool paragraph) {
    return {.help = help_learn_practice,
            .colour = heading_attr,
            .read = paragraph ? read_plan_of({paragraph_read_area(top)}) : ReadPlan{},
            .actions = learn_actions,
            .last_text_row =
                std::max<int16_t>({rule_end(), int16_t(top + longest - 1), prompt_row})};
}

// One practice paragraph until its last capital is back; false when ESC ends Learn.
bool practise_paragraph(int16_t p, int16_t top, int16_t longest, PageScope& page) {
    start_paragraph(p, top);
    TextBlock& answer = lesson.practice[p];
    int16_t left = working_copy_fill(answer);
    show_left(left);
    page.change(guided_page(top, longest, true));
    ParagraphCursor cursor{0, 0};
    for (;;) {
        draw_paragraph(top, example_attr);
        draw_cursor_cell(cursor, top, cursor_attr);
        KeyCode code = paragraph_wait(cursor, top);
        if (code == key::esc) return false;
        if (code != key::enter)
            cursor_move(cursor, code); // keys that are no move leave the cursor alone
        else if (restore_capital(cursor, answer, top, left))
            return true;
    }
}

int16_t guided_practice() {
    const int16_t top = int16_t(lesson.rule.line_count + 6);
    // The paragraph rows, cleared for each paragraph, are the same for all.
    int16_t longest = cleared_rows;
    for (int16_t p = 0; p < lesson.practice_count; ++p)
        longest = std::max(longest, lesson.practice[p].line_count);
    PageScope page(guided_page(top, longest, false));
    draw_rule();
    restored = already_right = 0;
    for (int16_t p = 0; p < lesson.practice_count; ++p)
        if (!practise_paragraph(p, top, longest, page)) return 0;
    results_note_finished(Activity::learn, restored, already_right);
    return lesson.practice_count;
}

int16_t learn_lesson(int16_t entry) {
    results_begin(int16_t(entry + 1), lesson_caption(entry));
    {
        PageScope page(rule_page());
        draw_rule_and_examples();
        if (!choose_practice()) return 0;
    }
    return guided_practice();
}

} // namespace

int16_t learn_run() {
    int16_t entry = pick_lesson(15, 2, Activity::learn);
    if (entry == back_to_menu) return 0;
    return learn_lesson(entry);
}

int16_t learn_run_lesson(int16_t n) {
    lesson_captions_load();
    if (lesson_load(n) == 0) return 0;
    return learn_lesson(int16_t(n - 1));
}
