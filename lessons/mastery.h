// How well a pupil knows each lesson's rule, from their own score boxes: for each rule, the
// capitals of its kind put in and the small letters it keeps small (a season, my mom) kept
// small, over their recent attempts, each attempt weighing more than the one before it. A
// rule is to review when that falls below 9 in 10; mastered when it is at 9 in 10 or more over
// at least two letters; a mastered rule is brought back at growing intervals, spaced over the
// days the rows were written on. The program keeps one for the run (from the pupil's rows
// before it and each score box of the run); the teachers' tools fold the rows of a file.
#pragma once

#include <cstdint>
#include <string_view>

#include "lessons/capital_rules.h"
#include "lessons/results.h"
#include "lessons/rule_counts.h"
#include "lessons/store.h"

// One lesson's rule: the sums in tenths of a letter, each earlier attempt weighing 7 in 10 of
// the one after it.
struct RuleMastery {
    uint16_t right = 0;      // letters right
    uint16_t seen = 0;       // letters met
    uint16_t last_day = 0;   // the day of the latest attempt (mastery_day); 0 for none
    uint16_t missed_day = 0; // the day of the latest attempt with a letter wrong; 0 for none
    uint8_t streak = 0;      // days in a row it was met without a letter wrong, each day once
    uint16_t reviewed = 0;   // its letters met in reviews and checks: where its sentences go on
};

// By lesson number, 1 to 20; 0 is unused.
struct Mastery {
    RuleMastery rules[lesson_count + 1];
};

enum class RuleState : uint8_t {
    unseen,   // never met
    learning, // met without a letter wrong, but too few to tell
    review,   // below 9 in 10 right
    mastered, // 9 in 10 right or more, over two letters or more
};

// Days since 2000-01-01; dates before it are day 1, so that 0 stays "none".
int32_t mastery_day(int year, int month, int day);
// The day of a time as the results file writes it ("2026-03-09T14:05:00+01:00"), in the
// pupil's own time zone; 0 when it is not one.
int32_t mastery_day_of(std::string_view time);

// Which score boxes tell what a pupil knows: the first try of each Practice paragraph, review
// or check paragraph and article. A later try comes after the score was seen.
bool mastery_counts(Activity activity, int attempt);

// Whether a score box is of review or the check, whose sentences go on from where they were.
bool mastery_reviews(Activity activity);

// One score box: what the text asked for, and what was missed and made capital, on `day`.
void mastery_fold(Mastery& mastery, int32_t day, bool review, const RuleTally& missed,
                  const RuleCounts& in_text);

RuleState mastery_state(const RuleMastery& rule);
// The letters right in every 100, weighted to the recent; -1 when never met.
int mastery_percent(const RuleMastery& rule);
// The letters missed, weighted as the rest, in tenths of a letter.
int mastery_missed(const RuleMastery& rule);
// The days a mastered rule rests before it is brought back: 1, 2, 4 and so on up to 32, the
// longer the more days in a row it was met without a letter wrong.
int mastery_interval(const RuleMastery& rule);
// Whether a mastered rule is due to be brought back on `today`.
bool mastery_due(const RuleMastery& rule, int32_t today);
// The key the results file names the lesson's rule by ("day"), and what it is called ("days").
const char* mastery_rule_key(int number);
const char* mastery_rule_label(int number);

// The run's: the pupil's rows before it (set by whoever reads them, before the first look)
// and each score box of the run, through results_note_score.
const Mastery& mastery_now();
void mastery_set(const Mastery& mastery);
void mastery_note(const ResultRecord& record);
// Today, for the spacing; 0 until it is set.
void mastery_set_today(int32_t day);
int32_t mastery_today();
void mastery_reset();
