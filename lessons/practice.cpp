#include "lessons/action_row.h"
#include "lessons/activities.h"
#include "lessons/help_topics.h"
#include "lessons/page.h"
#include "lessons/paragraph.h"
#include "lessons/picker.h"
#include "lessons/results.h"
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
int16_t lesson_number = 0; // of the lesson in `lesson`; 0 when it is not known
constexpr int16_t background = 1;

// The lowest row the page writes: the rule, the paragraph rows or the prompt.
int16_t last_text_row(int16_t top) {
    const int16_t rule_end = int16_t(lesson.rule.line_count + 1);
    const int16_t paragraph_end =
        int16_t(top + std::max(working_copy.line_count, cleared_rows) - 1);
    return std::max({rule_end, paragraph_end, prompt_row});
}

// The page of the rule, before the first paragraph.
constexpr Page rule_page = {.help = help_practice, .colour = title_attr};

// A paragraph below the rule, which R reads. `?` can show something only once the paragraph
// has a score: until then Read stands where "Show me" comes, the others keeping their places.
Page paragraph_page(int16_t top, bool scored) {
    Page page = rule_page;
    page.read = read_plan_of({paragraph_read_area(top)});
    page.actions = {{Action::help, Action::score, Action::back, Action::show_me, Action::read},
                    5,
                    nullptr,
                    background,
                    scored ? uint8_t(0) : action_bit(Action::show_me)};
    page.last_text_row = last_text_row(top);
    return page;
}

void show_rule() {
    main_window.text_attr = title_attr;
    paragraph_fit_text_at(0, 1, "Rule");
    main_window.text_attr = text_attr;
    for (int16_t i = 0; i < lesson.rule.line_count; ++i)
        paragraph_fit_text_at(0, 2 + i, lesson.rule.lines[i]);
}

void show_prompt(int16_t n) {
    page_prompt(prompts[n], text_attr);
}

// The heading, and the paragraph rows cleared of what the paragraph before left there.
void show_heading(int16_t j, int16_t top) {
    main_window.text_attr = title_attr;
    if (paragraph_row_fits(top - 2)) {
        main_window.cur_col = 0;
        main_window.cur_row = top - 2;
        win_printf(main_window, "Practice  (%d of %d)", j + 1, lesson.practice_count);
    }
    for (int16_t r = top; r < top + cleared_rows; ++r) paragraph_fit_text_at(0, r, blank_line);
}

// "Show me": the letters still wrong marked, until the next key redraws the paragraph.
void show_wrong_letters(int16_t j, int16_t top) {
    for (int16_t i = 0; i < working_copy.line_count; ++i)
        draw_marked_paragraph_line(i, top, lesson.practice[j], line_attr(), marked_attr());
}

// Edits the working copy until it scores perfect (true) or ESC ends Practice (false). After a
// score below 100, `?` shows which letters are still wrong, and the prompt row why.
bool edit_paragraph(int16_t j, int16_t top, PageScope& page) {
    ParagraphCursor cursor{0, 0};
    bool first_enter = true;
    int16_t attempt = 0;
    bool scored = false;
    bool show_me = false;
    page.change(paragraph_page(top, false));
    for (;;) {
        if (show_me)
            show_wrong_letters(j, top);
        else
            draw_paragraph(top, line_attr());
        // A wrong letter under the cursor (often the one just changed) is marked too, or
        // the child would take it for right.
        draw_cursor_cell(cursor, top,
                         show_me && paragraph_letter_wrong(cursor, lesson.practice[j])
                             ? marked_attr()
                             : cursor_attr);
        const bool told = show_me; // the prompt row says why, until the next key
        if (told)
            show_me_row(text_attr, show_me_message(lesson.practice[j], lesson_number,
                                                   TextKind::paragraph, cursor));
        show_me = false;
        KeyCode k = paragraph_wait(cursor, top);
        if (told) show_prompt(first_enter ? 9 : 10);
        if (cursor_move(cursor, k)) continue;
        if (k == key::esc) return false;
        if (k == '?') {
            show_me = scored;
        } else if (k == key::space) {
            const RuleTally by_rule =
                capital_tally(working_copy, lesson.practice[j], lesson_number, TextKind::paragraph);
            const RuleCounts in_text =
                rule_counts_of(lesson.practice[j], lesson_number, TextKind::paragraph);
            results_note_score(Activity::practice, j + 1, lesson.practice_count, ++attempt,
                               score_count(working_copy, lesson.practice[j]), &by_rule, &in_text);
            if (score_show(working_copy, lesson.practice[j], 4, "Press any key to continue", 0))
                return true;
            if (!scored) page.change(paragraph_page(top, true));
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
    lesson_number = number;
    PageScope page(rule_page);
    show_rule();
    int16_t top = lesson.rule.line_count + 6;
    for (int16_t j = 0; j < lesson.practice_count; ++j) {
        show_prompt(9);
        show_heading(j, top);
        working_copy_fill(lesson.practice[j]);
        if (!edit_paragraph(j, top, page)) return;
    }
}
