// The sentences review is made of: every sentence of every lesson's examples (without the
// tildes that mark them) and practice paragraphs, and of every article in the lessons folder (a
// teacher's too), each with the rule the classifier gave each of its letters where it stood, in its
// own lesson. A poem or a letter is kept whole, its lines as they are, since its capitals come from
// its lines. A sentence whose letters would be given other rules on their own (a quotation cut in
// two, a name whose kind a sentence before it told) is left out, so that every reason review gives
// is the one it had there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lessons/capital_rules.h"
#include "lessons/store.h"

struct ReviewUnit {
    std::string text;    // a sentence, or a poem's or a letter's lines joined by '\n'
    std::string rules;   // each character's CapitalRule, a byte each (a string: less code than a
    std::string small;   // vector of bytes in the browser's build), and its SmallReason
    bool whole = false;  // a poem or a letter: its lines kept
    int16_t lesson = 0;  // the lesson it comes from, 1 to 20; 0 for an article
    int16_t article = 0; // the article it comes from, 1 to 10; 0 for a lesson
    // The letters it asks for by each lesson's rule (capitals, and small letters that tempt
    // one), and in all, the capitals of a name of no kind among them.
    uint8_t asks[lesson_count + 1] = {};
    uint8_t letters = 0;
    CapitalRule rule_at(size_t k) const { return CapitalRule(uint8_t(rules[k])); }
    SmallReason small_at(size_t k) const { return SmallReason(uint8_t(small[k])); }
};

struct ReviewPool {
    std::vector<ReviewUnit> units;
    bool built = false;
};

// The widest line review writes: one column to spare, as the lessons leave it.
constexpr int review_line_width = screen_line - 1;
// A sentence longer than this is left out: review's paragraphs are short.
constexpr int review_sentence_limit = 3 * review_line_width;

// Lays text out in lines of at most review_line_width, breaking at blanks (a '\n' breaks a
// line); each character's line and column, -1 for a blank a break took. False when it does not
// fit a block.
bool review_wrap(const std::string& text, TextBlock& block, std::vector<int16_t>& line,
                 std::vector<int16_t>& col);

// Reads every lesson and article from the lessons folder; the stores are as they were after.
void review_pool_build(ReviewPool& pool);
// The sentences of one text as loaded, its rules classified in `lesson` (0 for an article);
// of an example, only sentences, its lines of a letter or a poem being parts of one.
void review_pool_add(ReviewPool& pool, const TextBlock& text, int lesson, int article,
                     TextKind kind, bool example = false);
// The pool the program uses, built when first asked for; empty again with lessons_reset.
const ReviewPool& review_pool();
void review_pool_reset();
