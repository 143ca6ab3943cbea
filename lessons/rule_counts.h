// What a text asks of the pupil, by rule: each capital by the rule that makes it one, and each
// small letter that tempts a capital (a season, a direction, my mom) by why it stays small.
// Counted over a map of the text's rules: the classifier's for a lesson's paragraph or an
// article, or one put together from sentences that each kept their own lesson's rules (a
// review). What a working copy missed is counted over the same map.
#pragma once

#include <cstdint>
#include <string>

#include "lessons/capital_rules.h"
#include "lessons/store.h"

struct RuleCounts {
    int16_t capitals[capital_rule_count];
    int16_t tempting[capital_reason_count]; // first letters of words that stay small
};

// Whether a small letter's reason tempts a capital: every reason but "not a name", which every
// plain word has.
bool rule_reason_tempts(SmallReason reason);

RuleCounts rule_counts(const TextBlock& answer, const CapitalMap& map);
bool rule_counts_empty(const RuleCounts& counts);
// The classifier's map of a paragraph of lesson `lesson` (0 for none) or an article, and the
// counts over it.
RuleCounts rule_counts_of(const TextBlock& answer, int lesson_number, TextKind kind);

// The capitals missed and the small letters made capital in `edited`, as capital_tally counts
// them, over `map`.
RuleTally rule_tally(const TextBlock& edited, const TextBlock& answer, const CapitalMap& map);
// The reason for the cell at (line, column), as capital_cell_reason gives it, over `map`.
std::string rule_cell_reason(const TextBlock& edited, const TextBlock& answer,
                             const CapitalMap& map, int16_t line, int16_t column);
