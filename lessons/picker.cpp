#include "lessons/picker.h"

#include "lessons/help_topics.h"
#include "lessons/mastery.h"
#include "lessons/page.h"
#include "lessons/store.h"
#include "screen/input.h"
#include "window/main_window.h"
#include "window/window.h"

#include <algorithm>
#include <cstring>

const char select_bar[5] = "\xDB\xDB\xDB\xDB";

// Row 0 of the lesson picker: the subject of the entry under the bar.
const char* const lesson_captions[21] = {
    "     The first word of a sentence       ", "            The pronoun I               ",
    "         The names of people            ", "         The days of the week           ",
    "        The months of the year          ", "               Holidays                 ",
    "           Names of streets             ", "      Names of cities and states        ",
    "  Names of countries and continents     ", "          Names of buildings            ",
    " First word of greetings and closings   ", "  First and important words in titles   ",
    "     The first word in quotations       ", " First word of each line in most poems  ",
    "          The titles of people          ", "         Names of organizations         ",
    " Names of mountains, rivers, and lakes  ", "          Product brand names           ",
    "             Sacred names               ", "       Languages and nationalities      ",
    "           Return to main menu          ",
};

namespace {

char file_captions[lesson_count][screen_line + 1];

std::string trim(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Whether two captions are the same words, whatever their capitals: a heading written as a
// title (The Days of the Week) says the built-in caption.
bool same_words(const std::string& a, const std::string& b) {
    auto small = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return small(x) == small(y); });
}

// The caption a heading "Lesson N: caption" gives lesson n, centred in the 40 columns the
// built-in captions take (the built-in one itself when it says the same, so the screen stays
// as it was); empty when the heading is not of that form.
void caption_from_heading(int16_t n, const char* heading, char* caption) {
    caption[0] = '\0';
    std::string prefix = "Lesson " + std::to_string(n) + ":";
    std::string line = heading;
    if (line.compare(0, prefix.size(), prefix) != 0) return;
    std::string text = trim(line.substr(prefix.size()));
    if (text.empty()) return;
    if (same_words(text, trim(lesson_captions[n - 1]))) {
        std::strcpy(caption, lesson_captions[n - 1]);
        return;
    }
    text = text.substr(0, screen_line);
    size_t left = (screen_line - text.size()) / 2;
    std::string centred = std::string(left, ' ') + text;
    centred.resize(screen_line, ' ');
    std::strcpy(caption, centred.c_str());
}

} // namespace

void lesson_captions_load() {
    for (int16_t n = 1; n <= lesson_count; ++n) {
        char heading[read_buffer_size];
        lesson_heading(n, heading);
        caption_from_heading(n, heading, file_captions[n - 1]);
    }
}

const char* lesson_caption(int16_t entry) {
    if (entry >= 0 && entry < lesson_count && file_captions[entry][0]) return file_captions[entry];
    return lesson_captions[entry];
}

std::string lesson_caption_trimmed(int16_t entry) {
    return trim(lesson_caption(entry));
}

namespace {

constexpr int16_t lesson_menu_entry = lesson_count; // "Main Menu", after the lessons
constexpr uint16_t bright_white = 0x0F;
constexpr uint16_t light_grey = 0x07;
constexpr uint16_t yellow = 0x0E;

struct EntryPlace {
    int16_t bar_col;
    int16_t label_col;
    int16_t row;
};

// Lessons 1 to 10 down the left half, 11 to 20 down the right, "Main Menu" below them.
EntryPlace lesson_place(int16_t entry) {
    if (entry < 10) return {2, 7, int16_t(3 + 2 * entry)};
    if (entry < 20) return {22, 27, int16_t(3 + 2 * (entry - 10))};
    return {22, 27, 23};
}

constexpr int16_t article_label_col = 7;
constexpr int article_label_width = screen_line - article_label_col;

int16_t article_row(int16_t entry) {
    return int16_t(4 + 2 * entry);
}

Attr colour(int16_t bg, uint16_t fg) {
    return Attr(bg * 16 + fg);
}

// Two columns before the bar, so that nothing else on the page moves.
void draw_mark(int16_t bar_col, int16_t row, bool finished, int16_t bg) {
    if (!finished) return;
    win_set_colour(colour(bg, yellow), main_window);
    main_window.cur_col = int16_t(bar_col - 2);
    main_window.cur_row = row;
    win_put_char(finished_mark, main_window);
}

// In Practice's picker, after the label, in a column the page leaves empty: the lesson's rule
// is mastered.
constexpr uint8_t mastered_mark = '*';
constexpr int16_t mastered_mark_offset = 10; // from the label's first column

void draw_mastered(const EntryPlace& place, int16_t number, int16_t bg) {
    if (mastery_state(mastery_now().rules[number]) != RuleState::mastered) return;
    win_set_colour(colour(bg, yellow), main_window);
    main_window.cur_col = int16_t(place.label_col + mastered_mark_offset);
    main_window.cur_row = place.row;
    win_put_char(mastered_mark, main_window);
}

void draw_bar(int16_t col, int16_t row, bool current, int16_t bg) {
    win_set_colour(colour(bg, current ? bright_white : light_grey), main_window);
    win_text_at(col, row, select_bar, main_window);
}

void draw_lesson_labels(int16_t fg, int16_t bg, Activity marks) {
    for (int16_t entry = 0; entry <= lesson_menu_entry; ++entry) {
        EntryPlace place = lesson_place(entry);
        if (entry < lesson_menu_entry)
            draw_mark(place.bar_col, place.row,
                      results_kept() && results_marked(marks, int16_t(entry + 1)), bg);
        if (entry < lesson_menu_entry && marks == Activity::practice && results_kept())
            draw_mastered(place, int16_t(entry + 1), bg);
        win_set_colour(colour(bg, uint16_t(fg)), main_window);
        main_window.cur_col = place.label_col;
        main_window.cur_row = place.row;
        if (entry < lesson_menu_entry)
            win_printf(main_window, "Lesson %d", entry + 1);
        else
            win_printf(main_window, "Main Menu");
    }
}

void draw_lesson_bars(int16_t current, int16_t fg, int16_t bg) {
    for (int16_t entry = 0; entry <= lesson_menu_entry; ++entry) {
        EntryPlace place = lesson_place(entry);
        draw_bar(place.bar_col, place.row, entry == current, bg);
    }
    win_set_colour(colour(bg, uint16_t(fg)), main_window);
    win_text_at(0, 0, lesson_caption(current), main_window);
}

// The entry a click on (col, row) falls on, from its bar to the end of its label; -1 for none.
int16_t lesson_hit(int16_t col, int16_t row) {
    for (int16_t entry = 0; entry <= lesson_menu_entry; ++entry) {
        EntryPlace place = lesson_place(entry);
        int16_t label_end = int16_t(place.label_col + (entry < 9 ? 8 : 9)); // "Lesson N"
        if (row == place.row && col >= place.bar_col && col < label_end) return entry;
    }
    return -1;
}

// Moves the current entry for a key; true when the key takes it (a lesson only once loaded).
bool lesson_key(KeyCode code, int16_t& current) {
    switch (code) {
    case key::enter: return current == lesson_menu_entry || lesson_load(current + 1) != 0;
    case key::esc: current = lesson_menu_entry; return true;
    case key::home: current = 0; break;
    case key::end: current = lesson_menu_entry; break;
    case key::up: current = current > 0 ? current - 1 : current; break;
    case key::down: current = current < lesson_menu_entry ? current + 1 : current; break;
    case key::left: current = current > 9 ? current - 10 : current; break;
    case key::right: current = current < 10 ? current + 10 : current; break;
    default: break;
    }
    return false;
}

void draw_article_labels(int16_t count, int16_t fg, int16_t bg) {
    for (int16_t entry = 0; entry < count; ++entry)
        draw_mark(2, article_row(entry),
                  results_kept() && results_marked(Activity::apply, int16_t(entry + 1)), bg);
    win_set_colour(colour(bg, uint16_t(fg)), main_window);
    for (int16_t entry = 0; entry <= count; ++entry) {
        // A title is cut at the screen's edge: it would otherwise wrap into the row below.
        char label[article_label_width + 1] = {};
        std::strncpy(label, entry < count ? article_titles.titles[entry] : "Main Menu",
                     article_label_width);
        win_text_at(article_label_col, article_row(entry), label, main_window);
    }
}

// As for the lessons. A title too long for its row is cut at the screen's edge; the start of
// the row below, where the rest of it would have gone, is the entry's too.
int16_t article_hit(int16_t count, int16_t col, int16_t row) {
    for (int16_t entry = 0; entry <= count; ++entry) {
        const char* label = entry < count ? article_titles.titles[entry] : "Main Menu";
        // Past the title's last character, were the row long enough.
        const int16_t end = int16_t(article_label_col + std::strlen(label));
        const int16_t r = article_row(entry);
        if (row == r && col >= 2 && col < std::min<int16_t>(end, screen_line)) return entry;
        if (row == r + 1 && end > screen_line && col < end - screen_line) return entry;
    }
    return -1;
}

// As for the lessons, with the "Main Menu" entry at `count` and no columns to jump between.
bool article_key(KeyCode code, int16_t count, int16_t& current) {
    switch (code) {
    case key::enter: return current == count || article_load(current + 1) != 0;
    case key::esc: current = count; return true;
    case key::home: current = 0; break;
    case key::end: current = count; break;
    case key::up: current = current > 0 ? current - 1 : current; break;
    case key::down: current = current < count ? current + 1 : current; break;
    default: break;
    }
    return false;
}

} // namespace

int16_t pick_lesson(int16_t fg, int16_t bg, Activity marks) {
    lesson_captions_load();
    PageScope page({.help = help_lesson_picker, .colour = colour(bg, uint16_t(fg))});
    draw_lesson_labels(fg, bg, marks);
    int16_t current = 0;
    // The pointer resting where it is as the page shows points at nothing yet.
    PointerCell seen = mouse_pointer_cell();
    for (;;) {
        draw_lesson_bars(current, fg, bg);
        KeyCode code = wait_key_click_or_point(seen);
        if (code == key::click || code == key::point) {
            // Pointing at an entry moves the bar there; a left click takes it, as ENTER would.
            int16_t hit = lesson_hit(input_event.ev_col, input_event.ev_row);
            if (hit < 0) continue;
            if (input_event.ev_button != 0) code = key::point; // another button only points
            current = hit;
            if (code == key::point) continue;
            draw_lesson_bars(current, fg, bg);
            code = key::enter;
        }
        if (lesson_key(code, current)) return current;
    }
}

int16_t pick_article(int16_t fg, int16_t bg) {
    const int16_t count = article_titles.title_count;
    PageScope page({.help = help_article_picker, .colour = colour(bg, yellow)});
    win_text_at(0, 1, "   Please select an article to apply", main_window);
    draw_article_labels(count, fg, bg);
    int16_t current = 0;
    // The pointer resting where it is as the page shows points at nothing yet.
    PointerCell seen = mouse_pointer_cell();
    auto draw_bars = [&] {
        for (int16_t entry = 0; entry <= count; ++entry)
            draw_bar(2, article_row(entry), entry == current, bg);
    };
    for (;;) {
        draw_bars();
        KeyCode code = wait_key_click_or_point(seen);
        if (code == key::click || code == key::point) {
            int16_t hit = article_hit(count, input_event.ev_col, input_event.ev_row);
            if (hit < 0) continue;
            if (input_event.ev_button != 0) code = key::point; // another button only points
            current = hit;
            if (code == key::point) continue;
            draw_bars();
            code = key::enter;
        }
        if (article_key(code, count, current)) return current;
    }
}
