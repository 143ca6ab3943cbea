/*
 * Plans a set of paragraphs from the sentence pool and the pupil's mastery, and runs it on
 * Practice's engine as a review of weak rules or a check of every rule. Both ways in fill the one
 * shared set, which run_set copies into the arrays the engine works on. When no review can be
 * planned, a page says why and may offer the check instead.
 */
#include "lessons/review.h"

#include "lessons/action_row.h"
#include "lessons/help_topics.h"
#include "lessons/mastery.h"
#include "lessons/next_step.h"
#include "lessons/page.h"
#include "lessons/paragraph.h"
#include "lessons/practice.h"
#include "lessons/results.h"
#include "lessons/review_plan.h"
#include "lessons/review_pool.h"
#include "lessons/review_recent.h"
#include "screen/input.h"
#include "window/main_window.h"
#include "window/window.h"

#include <string>
#include <vector>

namespace {

constexpr Attr title_attr = 0x1B; // Practice's page: review is Practice on chosen sentences
constexpr Attr text_attr = 0x1F;
constexpr int16_t background = 1;

ReviewSet set;
TextBlock intro;
// Copies of the set's paragraphs, because the engine takes them as writable and fills them with
// blanks. Like the intro and the maps they are reached by pointer, so they have to last as long as
// the run.
TextBlock texts[review_paragraph_limit];
CapitalMap maps[review_paragraph_limit];

const char nothing_kept[] = "Results are off: nothing is kept.";

// Words laid out in the intro's lines, a line at most the paragraphs' width.
void add_words(const std::string& words) {
    TextBlock laid;
    std::vector<int16_t> line, col;
    // Words that cannot be laid out add no line, and the intro keeps what it had.
    if (!review_wrap(words, laid, line, col)) return;
    for (int16_t i = 0; i < laid.line_count; ++i) block_append(intro, laid.lines[i]);
}

// "days, months and holidays"
std::string rule_list(const bool* rules) {
    // Rules are indexed by lesson number, so slot 0 is not read and the names come in lesson
    // order.
    std::vector<std::string> names;
    for (int n = 1; n <= lesson_count; ++n)
        if (rules[n]) names.emplace_back(mastery_rule_label(n));
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // With three names, the second follows a comma and the third " and "; a single name gets
        // no joiner.
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

void make_intro(const ReviewSet& s) {
    // The intro is shared between runs, so the lines of the set before have to go first.
    block_clear(intro);
    if (s.check) {
        add_words("A short check of every rule. Find the capitals, then ask for a score.");
    } else {
        add_words("Capitals for " + rule_list(s.weak) + ".");
        // Without this test a set that brings nothing back would show "And again: ." with no
        // names.
        bool any = false;
        for (int n = 1; n <= lesson_count; ++n) any = any || s.brought_back[n];
        if (any) add_words("And again: " + rule_list(s.brought_back) + ".");
    }
    if (!results_kept()) block_append(intro, nothing_kept);
}

void run_set(const ReviewSet& s) {
    make_intro(s);
    // The count must not pass review_paragraph_limit, the size of both arrays.
    for (int16_t i = 0; i < s.count; ++i) {
        texts[i] = s.paragraphs[i].text;
        maps[i] = s.paragraphs[i].map;
    }
    const Activity kind = s.check ? Activity::placement : Activity::review;
    // Number 1 stands for no lesson here. Neither kind has marks, so lesson 1 is not marked by it.
    // With lesson 0 below, the reasons come from each paragraph's own map.
    results_begin(1, s.check ? "Placement check" : "Review");
    const bool done = practice_text_run({.activity = kind,
                                         .help = help_review,
                                         .intro_title = s.check ? "Check" : "Review",
                                         .intro = &intro,
                                         .heading = s.check ? "Check" : "Review",
                                         .paragraphs = texts,
                                         .count = s.count,
                                         .lesson = 0,
                                         .maps = maps});
    // Noted even when ESC ended the set early; only a finished set goes on to the next step.
    review_recent_note(s);
    if (done) next_step_finished(kind, 1);
}

// Tells a pupil with no tries at any rule from one who has met some and has none due, as the page
// words the two differently.
bool never_met(const Mastery& m) {
    for (int n = 1; n <= lesson_count; ++n)
        if (m.rules[n].seen > 0) return false;
    return true;
}

Page nothing_page(bool pool_empty) {
    Page page = {.help = help_review_none, .colour = title_attr};
    // The check is left off the actions here, matching the key loop in offer_check, which then
    // ignores ENTER.
    if (pool_empty)
        page.actions = {{Action::help, Action::back}, 2, nullptr, background};
    else
        page.actions = {{Action::help, Action::check, Action::back}, 3, nullptr, background};
    return page;
}

// Nothing to review: what the page says, and ENTER for the check. True for the check.
bool offer_check(bool pool_empty) {
    PageScope page(nothing_page(pool_empty));
    main_window.text_attr = title_attr;
    paragraph_fit_text_at(0, 1, "Review");
    main_window.text_attr = text_attr;
    int16_t row = 3;
    // Each call moves down one row, so a bare ++row between calls leaves a blank line.
    auto say = [&](const char* line) { paragraph_fit_text_at(0, row++, line); };
    if (pool_empty) {
        say("There are no lessons to make");
        say("a review of.");
    } else {
        say("Nothing to review yet!");
        ++row;
        if (never_met(mastery_now())) {
            say("Quillby brings back the rules you");
            say("miss. It has not seen you try yet.");
        } else {
            say("You know the rules you have met.");
            say("Quillby brings them back in time.");
        }
        ++row;
        say("Press ENTER for a short check of");
        say("every rule, or ESC to go back.");
    }
    if (!results_kept()) {
        ++row;
        say(nothing_kept);
    }
    for (;;) {
        KeyCode k = wait_key_or_click();
        // A click becomes the key of the action it fell on and then goes through the same tests as
        // a typed one. After F1 the loop simply waits again.
        if (k == key::click) k = action_row_hit(input_event.ev_col, input_event.ev_row);
        if (k == key::f1) input_show_help();
        if (k == key::esc) return false;
        if (k == key::enter && !pool_empty) return true;
    }
}

} // namespace

void review_run() {
    const ReviewPool& pool = review_pool();
    const Mastery& mastery = mastery_now(); // the pupil's rows first, and what they used
    if (review_replan(pool, mastery, mastery_today(), false, review_recent(pool), set)) {
        run_set(set);
        return;
    }
    // With an empty pool the page can only be left by ESC, so the check is not started.
    if (offer_check(pool.units.empty())) review_check_run();
}

void review_check_run() {
    const ReviewPool& pool = review_pool();
    const Mastery& mastery = mastery_now();
    if (!review_replan(pool, mastery, mastery_today(), true, review_recent(pool), set)) {
        // Passing true withholds the check that has just failed to plan, so the answer can only be
        // false and is not looked at.
        offer_check(true);
        return;
    }
    run_set(set);
}

void review_reset() {
    // The intro, texts and maps can stay as they are, since run_set writes them again before the
    // engine reads them.
    set = {};
    review_recent_reset();
}
