#include "lessons/action_row.h"
#include "lessons/activities.h"
#include "lessons/help_topics.h"
#include "lessons/next_step.h"
#include "lessons/page.h"
#include "lessons/paragraph.h"
#include "lessons/picker.h"
#include "lessons/results.h"
#include "lessons/score.h"
#include "lessons/show_me.h"
#include "lessons/store.h"
#include "screen/video.h"
#include "sound/effects.h"
#include "window/main_window.h"
#include "window/window.h"

#include <algorithm>

namespace {

// The article and its marks; on a display without colour they show reversed, so that the
// cursors stand apart from them.
Attr line_attr() {
    return attr_reversed_on_mono(0x4E);
}
Attr marked_attr() {
    return attr_reversed_on_mono(0xCE);
}
constexpr Attr prompt_attr = 0x4F;
constexpr Attr cursor_attr = 0x8F;
constexpr Attr correction_cursor_attr = 0x0F;
constexpr int16_t top = 1;
const char correction_prompt[] = "    Press ENTER on each to correct!    ";
constexpr int16_t background = 4;

// The lowest row the page writes: the article or the prompt.
int16_t last_text_row() {
    return std::max<int16_t>(int16_t(top + working_copy.line_count - 1), prompt_row);
}

// The story to correct, which R reads, and which try it is.
Page story_page(const char* try_note) {
    return {.help = help_apply,
            .colour = line_attr(),
            .read = read_plan_of({paragraph_read_area(top)}),
            .actions = {{Action::help, Action::score, Action::back, Action::read},
                        4,
                        try_note,
                        background},
            .last_text_row = last_text_row()};
}

// The correction pass, drawn over the story with its marks.
Page corrections_page() {
    return {.help = help_corrections,
            .clears = false,
            .read = read_plan_of({paragraph_read_area(top)}),
            .actions = {{Action::help, Action::show_me, Action::read}, 3, nullptr, background},
            .last_text_row = last_text_row()};
}

bool cell_differs(int16_t line, int16_t column) {
    return working_copy.lines[line][column] != article_text.lines[line][column];
}

int16_t count_differences() {
    int16_t n = 0;
    for (int16_t i = 0; i < working_copy.line_count; ++i) {
        for (int16_t c = 0; c < screen_line; ++c) n += cell_differs(i, c);
    }
    return n;
}

void redraw_line(int16_t i, bool marked) {
    if (marked)
        draw_marked_line(i);
    else
        draw_paragraph_line(i, top);
}

// A movement key with the per-line redraw: the line left by Up or Down is drawn before the
// move, the cursor's line after any other, so that no highlighted cell stays behind.
bool move_and_redraw(ParagraphCursor& cursor, KeyCode k, bool marked) {
    bool vertical = k == key::up || k == key::down;
    if (vertical) redraw_line(cursor.line, marked);
    if (!cursor_move(cursor, k)) return false;
    if (!vertical) redraw_line(cursor.line, marked);
    return true;
}

// The next key; a click that moved the cursor has the line it left drawn again, as a move
// with the keys would. With `seen`, the pointer resting on another cell is key::point too.
KeyCode wait_for_edit(ParagraphCursor& cursor, bool marked, PointerCell* seen = nullptr) {
    const ParagraphCursor before = cursor;
    KeyCode k = seen ? paragraph_wait_or_point(cursor, top, *seen) : paragraph_wait(cursor, top);
    if (cursor.line != before.line || cursor.column != before.column)
        redraw_line(before.line, marked);
    return k;
}

void show_prompt(const char* text) {
    page_prompt(text, prompt_attr);
}

// The score box for one try; true when the article is perfect.
bool score_try(int16_t attempt, const char* message) {
    const RuleTally by_rule = capital_tally(working_copy, article_text, 0, TextKind::article);
    const RuleCounts in_text = rule_counts_of(article_text, 0, TextKind::article);
    results_note_score(Activity::apply, 0, 0, attempt, score_count(working_copy, article_text),
                       &by_rule, &in_text);
    return score_show(working_copy, article_text, 2, message, 1) == 1;
}

// Both tries; true when Apply is finished, false when it is left with ESC.
bool edit_article(PageScope& page) {
    ParagraphCursor cursor{0, 0};
    bool first_enter = true;
    bool second_try = false;
    for (;;) {
        draw_cursor_cell(cursor, top, cursor_attr);
        main_window.text_attr = line_attr();
        KeyCode k = wait_for_edit(cursor, false);
        if (move_and_redraw(cursor, k, false)) continue;
        if (k == key::esc) return false;
        if (k == key::space && !second_try) {
            if (score_try(1, "Press any key for a second try!")) return true;
            second_try = true;
            page.change(story_page("Try 2 of 2"));
        } else if (k == key::space) {
            if (!score_try(2, "Press any key for corrections")) corrections_run();
            return true;
        } else if (k == key::enter) {
            if (first_enter) show_prompt(prompts[10]);
            first_enter = false;
            toggle_case(cursor);
            main_window.text_attr = line_attr();
            paragraph_draw_cell(cursor, top);
        }
    }
}

// `?`: on the prompt row why the marked letter under the cursor is wrong, or on a right one
// what is still to correct, by rule.
void tell_why(const ParagraphCursor& cursor) {
    show_me_row(prompt_attr, show_me_message(article_text, 0, TextKind::article, cursor));
}

// The pointer resting on a marked letter (a touch held on it): its reason on the prompt row.
// False anywhere else.
bool tell_why_at(int16_t col, int16_t row) {
    const ParagraphCursor cell{col, int16_t(row - top)};
    std::string reason = show_me_reason(article_text, 0, TextKind::article, cell);
    if (reason.empty()) return false;
    show_me_row(prompt_attr, reason);
    return true;
}

} // namespace

void draw_marked_line(int16_t i) {
    draw_marked_paragraph_line(i, top, article_text, line_attr(), marked_attr());
}

void corrections_run() {
    PageScope page(corrections_page());
    int16_t remaining = count_differences();
    const int16_t to_correct = remaining;
    int16_t right_all_along = 0; // ENTER on a letter that needed no correction
    for (int16_t i = 0; i < working_copy.line_count; ++i) draw_marked_line(i);
    show_prompt(correction_prompt);
    ParagraphCursor cursor{0, 0};
    // The pointer resting where it is as the page shows points at nothing yet.
    PointerCell seen = mouse_pointer_cell();
    bool told = false; // the prompt row says why a letter is wrong, until the next input
    while (remaining > 0) {
        draw_cursor_cell(cursor, top, correction_cursor_attr);
        main_window.text_attr = line_attr();
        KeyCode k = wait_for_edit(cursor, true, &seen);
        if (told) show_prompt((std::string(correction_prompt) + ' ').c_str());
        told = false;
        if (k == key::point) {
            told = tell_why_at(input_event.ev_col, input_event.ev_row);
        } else if (k == '?') {
            tell_why(cursor);
            told = true;
        } else if (k != key::enter) {
            move_and_redraw(cursor, k, true);
        } else if (!cell_differs(cursor.line, cursor.column)) {
            ++right_all_along;
            snd_buzz();
        } else {
            toggle_case(cursor);
            --remaining;
            paragraph_draw_cell(cursor, top);
        }
    }
    results_note_finished(Activity::corrections, to_correct, right_all_along);
}

void apply_run() {
    int16_t entry = pick_article(15, 4);
    if (entry == article_titles.title_count) return;
    results_begin(entry + 1, article_titles.titles[entry]);
    if (apply_article()) next_step_finished(Activity::apply, int16_t(entry + 1));
}

void apply_run_article(int16_t n) {
    if (n > article_titles.title_count || article_load(n) == 0) return;
    results_begin(n, article_titles.titles[n - 1]);
    if (apply_article()) next_step_finished(Activity::apply, n);
}

bool apply_article() {
    working_copy_fill(article_text);
    PageScope page(story_page("Try 1 of 2"));
    draw_paragraph(top, line_attr());
    show_prompt(prompts[9]);
    return edit_article(page);
}
