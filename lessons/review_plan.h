// What a review holds: short paragraphs put together from the pool's sentences, chosen so that
// most of the letters they ask for (capitals, and small letters that tempt one) are of the
// rules the pupil has to review, with a few of a mastered rule that is due back; and the
// check of every rule, for a new pupil or at the teacher's asking. Each paragraph keeps a map
// of the rule each of its letters had where it stood.
#pragma once

#include <cstdint>
#include <vector>

#include "lessons/capital_rules.h"
#include "lessons/mastery.h"
#include "lessons/review_pool.h"
#include "lessons/store.h"

constexpr int review_paragraph_limit = 5;
constexpr int review_paragraph_lines = 7;
constexpr int review_weak_limit = 4;     // rules reviewed at once, the weakest first
constexpr int review_brought_back = 2;   // mastered rules that are due, at most
constexpr int review_sentence_goal = 8;  // sentences for the rules to review, at most
constexpr int review_sentence_least = 4; // and at least, where there are so many

struct ReviewParagraph {
    TextBlock text;
    CapitalMap map;
};

struct ReviewSet {
    bool check = false; // the check of every rule; else a review
    int16_t count = 0;
    ReviewParagraph paragraphs[review_paragraph_limit];
    bool weak[lesson_count + 1] = {};         // the rules it reviews
    bool brought_back[lesson_count + 1] = {}; // the mastered rules it brings back
    std::vector<uint16_t> units;              // the pool's units in it, each once
};

// The rules to review, the weakest first, then those missed on `today` that are still
// mastered, so that a slip is reviewed the day it is made (at most review_weak_limit in all);
// and the mastered rules due back on `today`, the longest due first.
std::vector<int> review_weak_rules(const Mastery& mastery, int32_t today);
std::vector<int> review_due_rules(const Mastery& mastery, int32_t today);

// A review of the weak rules, or with none of the mastered rules due back; false, with the set
// empty, when there is nothing to review. Its sentences are those whose letters are all of the
// rules below 9 in 10 (each rule one at least, four sentences at least), with one of a
// mastered rule that is due back.
// Each rule's sentences are taken in an order of their own from where its reviews had got to
// (RuleMastery::reviewed); those in `recent` (used lately, oldest first: lessons/
// review_recent.h) come back only when a rule has no other, the oldest first.
bool review_plan(const ReviewPool& pool, const Mastery& mastery, int32_t today,
                 const std::vector<uint16_t>& recent, ReviewSet& set);
// The check: few sentences that cover every rule the pool has, a letter and a poem whole;
// `seed` varies the sentences among those that cover as well.
bool review_check_plan(const ReviewPool& pool, uint32_t seed, const std::vector<uint16_t>& recent,
                       ReviewSet& set);

// Of the letters the set asks for, those of the rules it reviews, and all of them.
struct ReviewShare {
    int weak = 0, all = 0;
};
ReviewShare review_share(const ReviewPool& pool, const ReviewSet& set);
