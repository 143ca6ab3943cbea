// The sentences a pupil's reviews and checks used lately, oldest first, so that the next ones
// go on to others. They are kept across runs without a field of their own: the plan of a
// review is made from the pupil's mastery, the day and the sentences used before it, all of
// which the pupil's rows give, so each review the rows begin is planned again from them, and
// taken as used when its first paragraph asks for the letters its row says it asked for. A
// learning platform, which keeps no rows, keeps them in its text as short marks of each
// sentence's words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lessons/mastery.h"
#include "lessons/review_plan.h"
#include "lessons/review_pool.h"
#include "lessons/rule_counts.h"

// Sentences not taken again while a rule has others: about the next six reviews' worth.
constexpr size_t review_recent_limit = 48;

// What a review or a check that the rows begin was planned from, and what its first paragraph
// asked for.
struct ReviewStart {
    Mastery before;
    int32_t day = 0;
    bool check = false;
    int16_t paragraphs = 0;
    RuleCounts first{};
};

// Adds the set's sentences to `recent`, the oldest dropped past the limit.
void review_recent_add(std::vector<uint16_t>& recent, const ReviewSet& set);
// The seed of a check: every new pupil's the same, a later one going on to other sentences.
uint32_t review_check_seed(const Mastery& mastery, const std::vector<uint16_t>& recent);
// The plan of a review (a check with `check`) as review_run makes it.
bool review_replan(const ReviewPool& pool, const Mastery& mastery, int32_t day, bool check,
                   const std::vector<uint16_t>& recent, ReviewSet& set);
// Whether the set is the one a start's row was written for.
bool review_matches(const ReviewSet& set, const ReviewStart& start);

// The run's: the sentences used lately, from the starts the pupil's rows hold (set by whoever
// reads them, before the first look) or from a platform's text, and each review of the run.
const std::vector<uint16_t>& review_recent(const ReviewPool& pool);
void review_recent_note(const ReviewSet& set);
void review_recent_set_starts(std::vector<ReviewStart> starts);
// "V" and a mark of four letters and digits for each sentence, oldest first, as a part of a
// platform's text; read back from the text's part of that letter, when it has one.
std::string review_recent_text();
void review_recent_from_text(std::string_view text);
void review_recent_reset();
