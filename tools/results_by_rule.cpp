/*
 * Turns per-rule counts into the text of a results row's field and back. Writing and reading each
 * go through one shared routine, and the two public pairs differ only in their two words and in
 * the arrays they hand over. The parser fills those arrays in place, so each public parse function
 * resets its struct first.
 */
#include "tools/results_by_rule.h"

#include "base/number.h"

namespace {

void add_counts(std::string& out, const char* part, const int16_t* counts, int n,
                const char* (*key)(int)) {
    std::string items;
    // Index 0 is passed over, so a count held there is not written.
    for (int r = 1; r < n; ++r)
        if (counts[r] > 0) items += " " + std::string(key(r)) + "=" + std::to_string(counts[r]);
    // A part with no counts leaves out its word too, so two empty parts give an empty field.
    if (items.empty()) return;
    if (!out.empty()) out += ' ';
    out += part + items;
}

const char* rule_key(int r) {
    return capital_rule_key(CapitalRule(r));
}
const char* reason_key(int r) {
    return capital_reason_key(SmallReason(r));
}

// A field of two parts, each a word and then key=count items: counts of rules in the first,
// of reasons in the second.
struct Parts {
    const char* rules_word;
    int16_t* rules;
    const char* reasons_word;
    int16_t* reasons;
};

bool parse_parts(std::string_view field, const Parts& parts) {
    enum { none, rules, reasons } part = none;
    while (!field.empty()) {
        size_t end = field.find(' ');
        std::string_view word = field.substr(0, end);
        field = end == std::string_view::npos ? std::string_view() : field.substr(end + 1);
        if (word == parts.rules_word || word == parts.reasons_word) {
            // Sets which array the following items go to: in "missed day=2 made season=1", day=2
            // goes to the rules and season=1 to the reasons.
            part = word == parts.rules_word ? rules : reasons;
            continue;
        }
        size_t eq = word.find('=');
        if (part == none || eq == std::string_view::npos) return false;
        std::string key(word.substr(0, eq));
        std::string_view digits = word.substr(eq + 1);
        int n = 0;
        // Zero is refused, so a nonzero slot below means the key was already read; 9999 fits
        // int16_t.
        if (!parse_bounded(digits, 1, 9999, n)) return false;
        CapitalRule rule;
        SmallReason reason;
        // A rule named twice (a hand edit) would have one count or the other taken silently.
        int16_t* count = nullptr;
        if (part == rules && capital_rule_from_key(key, rule))
            count = &parts.rules[int(rule)];
        else if (part == reasons && capital_reason_from_key(key, reason))
            count = &parts.reasons[int(reason)];
        if (!count || *count != 0) return false;
        *count = int16_t(n);
    }
    return true;
}

} // namespace

std::string by_rule_field(const RuleTally* tally) {
    std::string out;
    if (!tally) return out;
    add_counts(out, "missed", tally->missed, capital_rule_count, rule_key);
    add_counts(out, "made", tally->wrong, capital_reason_count, reason_key);
    return out;
}

bool parse_by_rule_field(std::string_view field, RuleTally& tally) {
    // Cleared even when parsing then fails; after false, the tally may hold the items read before
    // the bad one.
    tally = RuleTally{};
    return parse_parts(field, {"missed", tally.missed, "made", tally.wrong});
}

std::string in_text_field(const RuleCounts* counts) {
    std::string out;
    if (!counts) return out;
    add_counts(out, "capitals", counts->capitals, capital_rule_count, rule_key);
    add_counts(out, "small", counts->tempting, capital_reason_count, reason_key);
    return out;
}

bool parse_in_text_field(std::string_view field, RuleCounts& counts) {
    counts = RuleCounts{};
    return parse_parts(field, {"capitals", counts.capitals, "small", counts.tempting});
}
