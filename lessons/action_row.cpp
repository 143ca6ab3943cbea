#include "lessons/action_row.h"

#include "lessons/store.h"
#include "screen/read_aloud.h"
#include "screen/video.h"
#include "window/main_window.h"
#include "window/window.h"

#include <cstring>

namespace {

constexpr ActionWord words[] = {
    {Action::help, "F1", "Help", key::f1},
    {Action::show_me, "?", "Show me", '?'},
    {Action::score, "SPACE", "Score", key::space},
    {Action::back, "ESC", "Back", key::esc},
    {Action::read, "R", "Read", read_key::read},
    {Action::review, "V", "Review", 'v'},
    {Action::next, "N", "Next", 'n'},
    {Action::check, "ENTER", "Check", key::enter},
};

// The key as a key cap, black on light grey: a colour no page uses for its text, and one the
// monochrome display and every look show as a reverse cell. The words are bright on the page.
constexpr Attr key_attr = 0x70;
constexpr Attr word_fg = 0x0F;
constexpr Attr note_fg = 0x07;
constexpr Attr lead_fg = 0x0E; // what was just finished, in yellow as the pickers' marks are

ActionRow shown = {};
bool showing = false;

int16_t length(const char* s) {
    return int16_t(std::strlen(s));
}

bool offered(const ActionRow& row, int16_t i) {
    return (row.later & action_bit(row.actions[i])) == 0;
}

const char* word_of(const ActionRow& row, Action a) {
    return a == Action::next && row.next_word ? row.next_word : action_word(a).word;
}

// An action's width: its key, a blank and its word.
int16_t width_of(const ActionRow& row, Action a) {
    return int16_t(length(action_word(a).key_name) + 1 + length(word_of(row, a)));
}

// Two blanks between the parts while the row has room for them, else one; a blank before the
// first. Reckoned with the actions offered later too, so that their coming moves nothing.
int16_t gap_for(const ActionRow& row) {
    int16_t total = int16_t((row.note ? length(row.note) : 0) + (row.lead ? length(row.lead) : 0));
    int16_t parts = int16_t((row.note ? 1 : 0) + (row.lead ? 1 : 0));
    for (int16_t i = 0; i < row.count; ++i, ++parts)
        total = int16_t(total + width_of(row, row.actions[i]));
    return 1 + total + 2 * (parts - 1) <= screen_line - 1 ? 2 : 1;
}

// The note ends at the last column when the row is tight, one before it otherwise.
int16_t note_col(const ActionRow& row, int16_t gap) {
    return int16_t(screen_line - length(row.note) - (gap - 1));
}

} // namespace

const ActionWord& action_word(Action action) {
    for (const ActionWord& w : words)
        if (w.action == action) return w;
    return words[0];
}

int16_t action_row_screen_row() {
    return int16_t(screen_rows - 1);
}

int16_t action_row_layout(const ActionRow& row, ActionSpan* spans) {
    const int16_t gap = gap_for(row);
    // Where the actions must end, a gap before the note or at the row's end.
    const int16_t limit = row.note ? int16_t(note_col(row, gap) - gap) : int16_t(screen_line);
    int16_t col = row.lead ? int16_t(1 + length(row.lead) + gap) : int16_t(1);
    int16_t n = 0;
    for (int16_t i = 0; i < row.count && i < action_row_max; ++i) {
        if (!offered(row, i)) continue;
        const int16_t end = int16_t(col + width_of(row, row.actions[i]));
        if (end > limit) break; // no room left: the key still works
        spans[n++] = {col, end, action_word(row.actions[i]).key, row.actions[i]};
        col = int16_t(end + gap);
    }
    return n;
}

void action_row_show(const ActionRow& row, int16_t last_text_row) {
    const int16_t r = action_row_screen_row();
    shown = row;
    showing = last_text_row < r;
    if (!showing) return;
    const Attr saved = Attr(main_window.text_attr);
    const Attr ground = Attr((row.bg & 7) << 4);
    main_window.text_attr = ground;
    win_text_at(0, r, "                                        ", main_window);
    if (row.lead) {
        main_window.text_attr = Attr(ground | lead_fg);
        win_text_at(1, r, row.lead, main_window);
    }
    ActionSpan spans[action_row_max];
    const int16_t n = action_row_layout(row, spans);
    for (int16_t i = 0; i < n; ++i) {
        const ActionWord& w = action_word(spans[i].action);
        main_window.text_attr = key_attr;
        win_text_at(spans[i].first, r, w.key_name, main_window);
        main_window.text_attr = Attr(ground | word_fg);
        win_text_at(int16_t(spans[i].first + length(w.key_name) + 1), r,
                    word_of(row, spans[i].action), main_window);
    }
    if (row.note) {
        main_window.text_attr = Attr(ground | note_fg);
        win_text_at(note_col(row, gap_for(row)), r, row.note, main_window);
    }
    main_window.text_attr = saved;
}

void action_row_hide() {
    showing = false;
}

KeyCode action_row_hit(int16_t col, int16_t row) {
    if (!showing || row != action_row_screen_row()) return 0;
    ActionSpan spans[action_row_max];
    const int16_t n = action_row_layout(shown, spans);
    for (int16_t i = 0; i < n; ++i)
        if (col >= spans[i].first && col < spans[i].end) return spans[i].key;
    return 0;
}

bool action_row_reads(int16_t col, int16_t row) {
    return action_row_hit(col, row) == read_key::read;
}

void action_row_reset() {
    shown = {};
    showing = false;
}
