/*
 * Picks the message row's words from working_copy: the reason for the cell under the cursor comes
 * first, and the whole paragraph's tally is made only when that reason is empty.
 */
#include "lessons/show_me.h"

#include "lessons/page.h"

std::string show_me_reason(const TextBlock& answer, int lesson_number, TextKind kind,
                           const ParagraphCursor& cursor) {
    return capital_cell_reason(working_copy, answer, lesson_number, kind, cursor.line,
                               cursor.column);
}

std::string show_me_message(const TextBlock& answer, int lesson_number, TextKind kind,
                            const ParagraphCursor& cursor) {
    std::string reason = show_me_reason(answer, lesson_number, kind, cursor);
    if (!reason.empty()) return reason;
    return capital_tally_message(capital_tally(working_copy, answer, lesson_number, kind),
                                 screen_line, lesson_number);
}

void show_me_row(Attr attr, const std::string& text) {
    // Cut first, so the subtraction below cannot go under zero. Eleven characters get 14 blanks
    // before and 15 after.
    std::string line = text.substr(0, screen_line);
    line.insert(0, (screen_line - line.size()) / 2, ' ');
    line.resize(screen_line, ' ');
    page_prompt(line.c_str(), attr);
}
