/*
 * Walks a text cell by cell and counts letters by the rule or reason a CapitalMap holds at the
 * same line and column. The map must therefore have been made for the answer, not for the working
 * copy. Counting what a text asks and tallying what a copy missed share one walk, which stops at
 * the end of the shorter text.
 */
#include "lessons/rule_counts.h"

#include "base/ascii.h"

#include <algorithm>

namespace {

// Each cell of the answer that the working copy also has, to the end of the shorter line.
template <typename Cell>
void for_each_cell(const TextBlock& edited, const TextBlock& answer, Cell cell) {
    for (int i = 0; i < edited.line_count && i < answer.line_count; ++i) {
        for (int c = 0; c < line_capacity; ++c) {
            const char a = answer.lines[i][c], e = edited.lines[i][c];
            if (a == '\0' || e == '\0') break;
            cell(i, c, a, e);
        }
    }
}

} // namespace

bool rule_reason_tempts(SmallReason reason) {
    return reason != SmallReason::none && reason != SmallReason::not_a_name;
}

RuleCounts rule_counts(const TextBlock& answer, const CapitalMap& map) {
    RuleCounts counts{};
    // The answer stands in for the working copy too, so no line is cut short.
    for_each_cell(answer, answer, [&](int i, int c, char a, char) {
        if (ascii_is_upper(a) && map.rule[i][c] != CapitalRule::none)
            ++counts.capitals[int(map.rule[i][c])];
        // Only a word's first letter carries the word's reason; the others are no name.
        if (ascii_is_lower(a) && rule_reason_tempts(map.small[i][c]))
            ++counts.tempting[int(map.small[i][c])];
    });
    return counts;
}

bool rule_counts_empty(const RuleCounts& counts) {
    auto zero = [](int16_t n) { return n == 0; };
    return std::all_of(std::begin(counts.capitals), std::end(counts.capitals), zero) &&
           std::all_of(std::begin(counts.tempting), std::end(counts.tempting), zero);
}

RuleCounts rule_counts_of(const TextBlock& answer, int lesson_number, TextKind kind) {
    static CapitalMap map; // large; the program scores one text at a time
    capital_rules_classify(answer, lesson_number, kind, map);
    return rule_counts(answer, map);
}

RuleTally rule_tally(const TextBlock& edited, const TextBlock& answer, const CapitalMap& map) {
    RuleTally tally{};
    for_each_cell(edited, answer, [&](int i, int c, char a, char e) {
        // Missed means the same letter left small: 'm' for 'M' counts, 'x' for 'M' does not.
        if (ascii_is_upper(a) && ascii_is_lower(e) && ascii_to_lower(a) == e &&
            map.rule[i][c] != CapitalRule::none)
            ++tally.missed[int(map.rule[i][c])];
        // Unlike the tempting counts, this takes in not_a_name, so a capital put on a plain word
        // is tallied as wrong.
        if (ascii_is_lower(a) && ascii_is_upper(e) && map.small[i][c] != SmallReason::none)
            ++tally.wrong[int(map.small[i][c])];
    });
    return tally;
}

std::string rule_cell_reason(const TextBlock& edited, const TextBlock& answer,
                             const CapitalMap& map, int16_t line, int16_t column) {
    if (line < 0 || line >= answer.line_count || column < 0 || column >= line_capacity) return "";
    const char a = answer.lines[line][column], e = edited.lines[line][column];
    // Any difference from the answer goes on to a reason, even another letter, which rule_tally
    // would not count as missed.
    if (a == e) return "";
    if (ascii_is_upper(a) && map.rule[line][column] != CapitalRule::none)
        return capital_rule_reason(map.rule[line][column]);
    if (ascii_is_lower(a) && map.small[line][column] != SmallReason::none)
        return capital_reason_text(map.small[line][column]);
    // The answer has no letter here, or the map gives it no rule or reason.
    return "";
}
