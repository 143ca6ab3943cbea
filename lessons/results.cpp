/*
 * Turns each score or finished piece of work into one record, gives it to the mastery count and,
 * with a keeper installed, sets the finished mark and hands the record on. The state is shared by
 * the whole file: results_begin sets the number and title that later notes carry, so it has to
 * come before the work is scored. Marks sit in fixed arrays, which a pending fetch may fill when a
 * picker first asks for one.
 */
#include "lessons/results.h"

#include "lessons/mastery.h"
#include "lessons/store.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

ResultKeeper keeper = nullptr;
MarksPending pending = nullptr;
int16_t current_number = 0;
// Only the pointer is held, so the caller's string has to outlive the notes made under it.
const char* current_title = "";

std::vector<std::string> pupils_offered;
PupilChosen pupil_chosen = nullptr;

std::array<bool, lesson_count> learned{};
std::array<bool, lesson_count> practised{};
std::array<bool, article_count> applied{};

// The slot is the number less one: lesson 1 is learned[0]. Null means nothing to mark, either a
// number out of range or a kind without marks. Apply and corrections share a slot, so either
// finishes the article.
bool* mark_of(Activity activity, int16_t number) {
    if (number < 1) return nullptr;
    switch (activity) {
    case Activity::learn: return number <= lesson_count ? &learned[size_t(number - 1)] : nullptr;
    case Activity::practice:
        return number <= lesson_count ? &practised[size_t(number - 1)] : nullptr;
    case Activity::apply:
    case Activity::corrections:
        return number <= article_count ? &applied[size_t(number - 1)] : nullptr;
    case Activity::review:
    case Activity::placement: return nullptr;
    }
    return nullptr;
}

void note(const ResultRecord& r) {
    mastery_note(r); // kept for the run whether or not results are
    if (!keeper) return;
    if (results_finishes(r.activity, r.score, r.paragraph, r.paragraphs))
        results_mark(r.activity, r.number);
    keeper(r);
}

} // namespace

void results_install(ResultKeeper k) {
    keeper = k;
}

bool results_kept() {
    return keeper != nullptr;
}

void results_begin(int16_t number, const char* title) {
    current_number = number;
    current_title = title ? title : "";
}

void results_note_score(Activity activity, int16_t paragraph, int16_t paragraphs, int16_t attempt,
                        const ScoreCounts& counts, const RuleTally* by_rule,
                        const RuleCounts* in_text) {
    // The two rule pointers are passed on uncopied, and Practice points them at locals; a keeper
    // that needs them later has to copy what they point to.
    note({activity, current_number, current_title, paragraph, paragraphs, attempt,
          score_percent(counts), counts.right, counts.wrong, counts.missed, by_rule, in_text});
}

void results_note_finished(Activity activity, int16_t right, int16_t wrong) {
    note({activity, current_number, current_title, 0, 0, 0, -1, right, wrong, 0});
}

// A lesson counts as practised once its last paragraph is perfect, which is reached only
// through the others being perfect; an article once it is perfect or corrected.
bool results_finishes(Activity activity, int16_t score, int16_t paragraph, int16_t paragraphs) {
    switch (activity) {
    case Activity::learn:
    case Activity::corrections: return true;
    // A perfect paragraph 2 of 3 gives false, a perfect 3 of 3 true.
    case Activity::practice: return score == 100 && paragraph == paragraphs;
    case Activity::apply: return score == 100;
    case Activity::review:
    case Activity::placement: return false;
    }
    return false;
}

void results_mark(Activity activity, int16_t number) {
    if (bool* mark = mark_of(activity, number)) *mark = true;
}

void results_arrive() {
    if (MarksPending fetch = pending) {
        // Cleared before the call, so a fetch that itself asks for a mark does not start a second
        // one.
        pending = nullptr;
        fetch();
    }
}

bool results_marked(Activity activity, int16_t number) {
    results_arrive();
    const bool* mark = mark_of(activity, number);
    return mark && *mark;
}

void results_marks_pending(MarksPending fetch) {
    pending = fetch;
}

void results_offer_pupils(std::vector<std::string> names, PupilChosen chosen) {
    pupils_offered = std::move(names);
    pupil_chosen = chosen;
}

const std::vector<std::string>& results_pupils_offered() {
    return pupils_offered;
}

std::string results_choose_pupil(size_t index) {
    // Any non-empty answer means the name was not taken, and pick_pupil then stays on its page.
    if (index >= pupils_offered.size() || !pupil_chosen) return "no such pupil";
    return pupil_chosen(pupils_offered[index]);
}

void results_reset() {
    pupils_offered.clear();
    pupil_chosen = nullptr;
    keeper = nullptr;
    pending = nullptr;
    current_number = 0;
    current_title = "";
    learned = {};
    practised = {};
    applied = {};
}
