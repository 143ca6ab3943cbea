#include "lessons/practice.h"
#include "lessons/action_row.h"
#include "lessons/activities.h"
#include "lessons/help_topics.h"
#include "lessons/next_step.h"
#include "lessons/page.h"
#include "lessons/paragraph.h"
#include "lessons/picker.h"
#include "lessons/results.h"
#include "lessons/rule_counts.h"
#include "lessons/score.h"
#include "lessons/show_me.h"
#include "lessons/store.h"
#include "screen/video.h"
#include "window/main_window.h"
#include "window/window.h"

#include <algorithm>

namespace {

constexpr Attr title_attr = 0x1B;
constexpr Attr text_attr = 0x1F;
constexpr Attr cursor_attr = 0x8E;
// The paragraph and its marks; on a display without colour they show reversed, so that the
// cursor stands apart from them.
Attr line_attr() {
    return attr_reversed_on_mono(0x1E);
}
Attr marked_attr() {
    return attr_reversed_on_mono(0xCE); // as the correction pass marks a letter still wrong
}
constexpr int16_t main_menu_entry = lesson_count; // "Main Menu", after the lessons
constexpr int16_t cleared_rows = 8;
constexpr int16_t background = 1;

// The lowest row the page writes: the rule, the paragraph rows or the prompt.
int16_t last_text_row(const PracticeText& text, int16_t top) {
    const int16_t rule_end = int16_t(text.intro->line_count + 1);
    const int16_t paragraph_end =
        int16_t(top + std::max(working_copy.line_count, cleared_rows) - 1);
    return std::max({rule_end, paragraph_end, prompt_row});
}

// The page of the rule, before the first paragraph.
Page rule_page(const PracticeText& text) {
    return {.help = text.help, .colour = title_attr};
}

// A paragraph below the rule, which R reads. `?` can show something only once the paragraph
// has a score: until then Read stands where "Show me" comes, the others keeping their places.
Page paragraph_page(const PracticeText& text, int16_t top, bool scored) {
    Page page = rule_page(text);
    page.read = read_plan_of({paragraph_read_area(top)});
    page.actions = {{Action::help, Action::score, Action::back, Action::show_me, Action::read},
                    5,
                    nullptr,
                    background,
                    scored ? uint8_t(0) : action_bit(Action::show_me)};
    page.last_text_row = last_text_row(text, top);
    return page;
}

void show_rule(const PracticeText& text) {
    main_window.text_attr = title_attr;
    paragraph_fit_text_at(0, 1, text.intro_title);
    main_window.text_attr = text_attr;
    for (int16_t i = 0; i < text.intro->line_count; ++i)
        paragraph_fit_text_at(0, 2 + i, text.intro->lines[i]);
}

void show_prompt(int16_t n) {
    page_prompt(prompts[n], text_attr);
}

// The heading, and the paragraph rows cleared of what the paragraph before left there.
void show_heading(const PracticeText& text, int16_t j, int16_t top) {
    main_window.text_attr = title_attr;
    if (paragraph_row_fits(top - 2)) {
        main_window.cur_col = 0;
        main_window.cur_row = top - 2;
        win_printf(main_window, "%s  (%d of %d)", text.heading, j + 1, text.count);
    }
    for (int16_t r = top; r < top + cleared_rows; ++r) paragraph_fit_text_at(0, r, blank_line);
}

// "Show me": the letters still wrong marked, until the next key redraws the paragraph.
void show_wrong_letters(const TextBlock& answer, int16_t top) {
    for (int16_t i = 0; i < working_copy.line_count; ++i)
        draw_marked_paragraph_line(i, top, answer, line_attr(), marked_attr());
}

// What was missed by rule, and what the text asked for, over the paragraph's own map of rules
// or the classifier's.
RuleTally tally_of(const PracticeText& text, int16_t j) {
    if (text.maps) return rule_tally(working_copy, text.paragraphs[j], text.maps[j]);
    return capital_tally(working_copy, text.paragraphs[j], text.lesson, TextKind::paragraph);
}

RuleCounts in_text_of(const PracticeText& text, int16_t j) {
    if (text.maps) return rule_counts(text.paragraphs[j], text.maps[j]);
    return rule_counts_of(text.paragraphs[j], text.lesson, TextKind::paragraph);
}

std::string why_wrong(const PracticeText& text, int16_t j, const ParagraphCursor& cursor) {
    const TextBlock& answer = text.paragraphs[j];
    if (!text.maps) return show_me_message(answer, text.lesson, TextKind::paragraph, cursor);
    std::string reason =
        rule_cell_reason(working_copy, answer, text.maps[j], cursor.line, cursor.column);
    if (!reason.empty()) return reason;
    return capital_tally_message(rule_tally(working_copy, answer, text.maps[j]), screen_line);
}

// Edits the working copy until it scores perfect (true) or ESC ends Practice (false). After a
// score below 100, `?` shows which letters are still wrong, and the prompt row why.
bool edit_paragraph(const PracticeText& text, int16_t j, int16_t top, PageScope& page) {
    const TextBlock& answer = text.paragraphs[j];
    ParagraphCursor cursor{0, 0};
    bool first_enter = true;
    int16_t attempt = 0;
    bool scored = false;
    bool show_me = false;
    page.change(paragraph_page(text, top, false));
    for (;;) {
        if (show_me)
            show_wrong_letters(answer, top);
        else
            draw_paragraph(top, line_attr());
        // A wrong letter under the cursor (often the one just changed) is marked too, or
        // the child would take it for right.
        draw_cursor_cell(cursor, top,
                         show_me && paragraph_letter_wrong(cursor, answer) ? marked_attr()
                                                                           : cursor_attr);
        const bool told = show_me; // the prompt row says why, until the next key
        if (told) show_me_row(text_attr, why_wrong(text, j, cursor));
        show_me = false;
        KeyCode k = paragraph_wait(cursor, top);
        if (told) show_prompt(first_enter ? 9 : 10);
        if (cursor_move(cursor, k)) continue;
        if (k == key::esc) return false;
        if (k == '?') {
            show_me = scored;
        } else if (k == key::space) {
            const RuleTally by_rule = tally_of(text, j);
            const RuleCounts in_text = in_text_of(text, j);
            results_note_score(text.activity, j + 1, text.count, ++attempt,
                               score_count(working_copy, answer), &by_rule, &in_text);
            if (score_show(working_copy, answer, 4, "Press any key to continue", 0)) return true;
            if (!scored) page.change(paragraph_page(text, top, true));
            scored = true;
        } else if (k == key::enter) {
            if (first_enter) show_prompt(10);
            first_enter = false;
            toggle_case(cursor);
            draw_cursor_cell(cursor, top, cursor_attr);
        }
    }
}

} // namespace

void practice_run() {
    int16_t entry = pick_lesson(15, 1, Activity::practice);
    if (entry == main_menu_entry) return;
    results_begin(entry + 1, lesson_caption(entry));
    practice_known_lesson(entry + 1);
}

void practice_run_lesson(int16_t n) {
    lesson_captions_load();
    if (lesson_load(n) == 0) return;
    results_begin(n, lesson_caption(int16_t(n - 1)));
    practice_known_lesson(n);
}

void practice_known_lesson(int16_t number) {
    const bool done = practice_text_run({.activity = Activity::practice,
                                         .help = help_practice,
                                         .intro_title = "Rule",
                                         .intro = &lesson.rule,
                                         .heading = "Practice",
                                         .paragraphs = lesson.practice,
                                         .count = lesson.practice_count,
                                         .lesson = number});
    if (done && number > 0) next_step_finished(Activity::practice, number);
}

bool practice_text_run(const PracticeText& text) {
    PageScope page(rule_page(text));
    show_rule(text);
    int16_t top = int16_t(text.intro->line_count + 6);
    for (int16_t j = 0; j < text.count; ++j) {
        show_prompt(9);
        show_heading(text, j, top);
        working_copy_fill(text.paragraphs[j]);
        if (!edit_paragraph(text, j, top, page)) return false;
    }
    return true;
}
