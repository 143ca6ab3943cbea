// The results the activities score, handed to whoever keeps them, and the marks the pickers
// show for what a pupil has finished. Nothing is kept, and nothing is marked, until a keeper
// is installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lessons/capital_rules.h"
#include "lessons/rule_counts.h"
#include "lessons/score.h"

// Review and the check of every rule are Practice on sentences chosen from every lesson and
// article; their rows are of their own kinds, so that a report tells them from a lesson's.
enum class Activity : uint8_t { learn, practice, apply, corrections, review, placement };

// One result: a score box shown, or a lesson or correction pass finished.
struct ResultRecord {
    Activity activity;
    int16_t number;     // the lesson's or the article's number, from 1
    const char* title;  // its subject or title
    int16_t paragraph;  // Practice: the paragraph scored, from 1; otherwise 0
    int16_t paragraphs; // Practice: the lesson's number of paragraphs; otherwise 0
    int16_t attempt;    // Practice and Apply: the score box's number, from 1; otherwise 0
    int16_t score;      // the percentage shown; -1 where no score is shown
    int16_t right;      // capitals put in (Learn, the correction pass: letters put right)
    int16_t wrong;      // wrong capitals (Learn, the correction pass: ENTER on a right letter)
    int16_t missed;     // capitals still to put in
    // Practice and Apply: the capitals missed and the small letters made capital, by rule
    const RuleTally* by_rule = nullptr;
    // Practice and Apply: what the text asked for by rule, so that what was right is known too
    const RuleCounts* in_text = nullptr;
};

using ResultKeeper = void (*)(const ResultRecord& record);

// With a keeper installed every result is handed to it and the pickers show their marks.
void results_install(ResultKeeper keeper);
bool results_kept();

// What the pupil works on now, as the picker took it.
void results_begin(int16_t number, const char* title);
// A score box about to be shown for these counts.
void results_note_score(Activity activity, int16_t paragraph, int16_t paragraphs, int16_t attempt,
                        const ScoreCounts& counts, const RuleTally* by_rule = nullptr,
                        const RuleCounts* in_text = nullptr);
// Learn or the correction pass finished.
void results_note_finished(Activity activity, int16_t right, int16_t wrong);

// The marks of finished work: Learn and Practice per lesson, Apply per article (a perfect
// score or a correction pass finished).
bool results_finishes(Activity activity, int16_t score, int16_t paragraph, int16_t paragraphs);
void results_mark(Activity activity, int16_t number);
bool results_marked(Activity activity, int16_t number);
// The mark a picker draws in front of a finished entry's bar.
constexpr uint8_t finished_mark = 0xFB; // a check mark in the screen's character set

// Marks still being read (from a results file, say) arrive through `fetch`, called once when
// a mark or the pupil's mastery (lessons/mastery.h) is first looked at, or before the first
// result of the run is noted.
using MarksPending = void (*)();
void results_marks_pending(MarksPending fetch);
void results_arrive();

// A class's names for the pupil to take theirs from as the program starts, and who takes the
// choice (the keeper of that pupil's results): it answers empty, or why the results cannot be
// kept under that name.
using PupilChosen = std::string (*)(const std::string& name);
void results_offer_pupils(std::vector<std::string> names, PupilChosen chosen);
const std::vector<std::string>& results_pupils_offered();
std::string results_choose_pupil(size_t index);

void results_reset();
