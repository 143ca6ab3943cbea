#include "lessons/activities.h"
#include "lessons/paragraph.h"
#include "lessons/picker.h"
#include "lessons/results.h"
#include "lessons/score.h"
#include "lessons/store.h"
#include "shell/program.h"
#include "window/window.h"

namespace {

constexpr Attr title_attr = 0x1B;
constexpr Attr text_attr = 0x1F;
constexpr Attr line_attr = 0x1E;
constexpr Attr cursor_attr = 0x8E;
constexpr int16_t main_menu_entry = 20;
constexpr int16_t prompt_row = 23;
constexpr int16_t cleared_rows = 8;

void show_rule() {
    main_window.text_attr = title_attr;
    win_clear(main_window);
    fit_text_at(0, 1, "Rule");
    main_window.text_attr = text_attr;
    for (int16_t i = 0; i < lesson.rule.line_count; ++i)
        fit_text_at(0, 2 + i, lesson.rule.lines[i]);
}

void show_prompt(int16_t n) {
    main_window.text_attr = text_attr;
    fit_text_at(0, prompt_row, prompts[n]);
}

// The heading, and the paragraph rows cleared of what the paragraph before left there.
void show_heading(int16_t j, int16_t top) {
    main_window.text_attr = title_attr;
    if (row_fits(top - 2)) {
        main_window.cur_col = 0;
        main_window.cur_row = top - 2;
        win_printf(main_window, "Practice  (%d of %d)", j + 1, lesson.practice_count);
    }
    for (int16_t r = top; r < top + cleared_rows; ++r) fit_text_at(0, r, blank_line);
}

// Edits the working copy until it scores perfect (true) or ESC ends Practice (false).
bool edit_paragraph(int16_t j, int16_t top) {
    ParagraphCursor cursor{0, 0};
    bool first_enter = true;
    int16_t attempt = 0;
    for (;;) {
        draw_paragraph(top, line_attr);
        draw_cursor_cell(cursor, top, cursor_attr);
        KeyCode k = kbd_wait_key();
        if (cursor_move(cursor, k)) continue;
        if (k == key::esc) return false;
        if (k == key::space) {
            results_note_score(Activity::practice, j + 1, lesson.practice_count, ++attempt,
                               score_count(working_copy, lesson.practice[j]));
            if (score_show(working_copy, lesson.practice[j], 4, "Press any key to continue", 0))
                return true;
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
    practice_lesson();
}

void practice_lesson() {
    show_rule();
    int16_t top = lesson.rule.line_count + 6;
    for (int16_t j = 0; j < lesson.practice_count; ++j) {
        show_prompt(9);
        show_heading(j, top);
        working_copy_fill(lesson.practice[j]);
        if (!edit_paragraph(j, top)) return;
    }
}
