// The report's tables of mastery: each pupil's rules mastered and to review, the lessons the
// check of every rule says a pupil needs, and for the class each rule's pupils.
#include "tools/report_data.h"

#include "tools/results_mastery.h"

#include <cstring>

namespace {

constexpr size_t names_shown = 12; // of the pupils with a rule to review, on the page

std::string rule_name(int n) {
    return "L" + std::to_string(n) + " " + mastery_rule_label(n);
}

// Goes through the lessons in order, so the list reads by lesson number whatever order the rows
// came in. Empty when no rule is in that state.
std::string rules_in(const Mastery& m, RuleState state) {
    std::string out;
    for (int n = 1; n <= lesson_count; ++n) {
        if (mastery_state(m.rules[n]) != state) continue;
        out += (out.empty() ? "" : ", ") + rule_name(n);
    }
    return out;
}

// Bit n is lesson n and bit 0 is not read: bits of value 18 (bits 1 and 4) give "1, 4". The lesson
// count must stay below 32 for the shift to fit.
std::string lessons_in(uint32_t bits) {
    std::string out;
    for (int n = 1; n <= lesson_count; ++n)
        if (bits & (1u << n)) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

// The pointers are borrowed from the caller's pupils, which must outlive the counts.
struct RuleCount {
    long mastered = 0;
    std::vector<const ReportPupil*> to_review;
};

// For each rule, a pupil at a time: a school's pupils lie far apart.
std::array<RuleCount, lesson_count + 1> count_rules(const std::vector<const ReportPupil*>& pupils,
                                                    bool& any) {
    std::array<RuleCount, lesson_count + 1> counts{};
    any = false;
    for (const ReportPupil* p : pupils) {
        if (!p->mastery) continue;
        for (int n = 1; n <= lesson_count; ++n) {
            const RuleState s = mastery_state(p->mastery->mastery.rules[n]);
            if (s == RuleState::mastered) ++counts[size_t(n)].mastered;
            if (s == RuleState::review) counts[size_t(n)].to_review.push_back(p);
            // Set once some pupil has a rule mastered or to review. The class tables write nothing
            // at all without it, not even a heading.
            any = any || s == RuleState::mastered || s == RuleState::review;
        }
    }
    return counts;
}

} // namespace

void report_mastery_add(ReportPupil& pupil, const ResultRow& row) {
    // Rows that tell nothing about mastery leave before the allocation below, so a pupil with no
    // such row keeps a null `mastery`, and the readers here test for that.
    if (!mastery_counts(row.activity, row.attempt) || !row.in_text_read ||
        rule_counts_empty(row.in_text))
        return;
    if (!pupil.mastery) pupil.mastery = std::make_unique<ReportMastery>();
    ReportMastery& m = *pupil.mastery;
    mastery_fold_row(m.mastery, row);
    if (row.activity != Activity::placement) return;
    // The check's paragraphs are done the same day; a check on a later day is another one.
    const std::string_view date = row.time.substr(0, 10);
    if (date != m.placement_date) {
        // Ten characters and the closing zero just fill the 11 bytes of the field. The bits are
        // cleared along with the new date, or lessons missed in the check before would show under
        // this one.
        std::memcpy(m.placement_date, date.data(), date.size());
        m.placement_date[date.size()] = '\0';
        m.placement_met = m.placement_missed = 0;
    }
    // Several rules can belong to one lesson, so the counts are gathered by lesson before any bit
    // is set. Slot 0 is unused, as rules and reasons without a lesson are skipped.
    int asked[lesson_count + 1] = {}, missed[lesson_count + 1] = {};
    for (int r = 1; r < capital_rule_count; ++r) {
        const int n = capital_rule_lesson(CapitalRule(r));
        if (n < 1) continue;
        asked[n] += row.in_text.capitals[r];
        missed[n] += row.by_rule.missed[r];
    }
    // The other kind of mistake, small letters made capital, goes into the same sums: the tempting
    // words count as asked and the wrong capitals as missed.
    for (int r = 1; r < capital_reason_count; ++r) {
        const int n = capital_reason_lesson(SmallReason(r));
        if (n < 1) continue;
        asked[n] += row.in_text.tempting[r];
        missed[n] += row.by_rule.wrong[r];
    }
    for (int n = 1; n <= lesson_count; ++n) {
        // Bits are only added within a check, so a lesson missed in one paragraph stays missed
        // even if a later paragraph has it right. A miss also counts as met, so every missed bit
        // is a met bit too. Lesson 4 asked 3 times and missed once sets bit 4 in both.
        if (asked[n] > 0 || missed[n] > 0) m.placement_met |= 1u << n;
        if (missed[n] > 0) m.placement_missed |= 1u << n;
    }
}

std::vector<std::string> mastery_lines(const ReportPupil& pupil) {
    std::vector<std::string> lines;
    if (!pupil.mastery) return lines;
    const ReportMastery& m = *pupil.mastery;
    const std::string mastered = rules_in(m.mastery, RuleState::mastered);
    const std::string review = rules_in(m.mastery, RuleState::review);
    if (!mastered.empty()) lines.push_back("Rules mastered: " + mastered);
    if (!review.empty()) lines.push_back("Rules to review: " + review);
    // An empty date means no check was read. With a check the line is written even when nothing
    // was missed.
    if (m.placement_date[0]) {
        const std::string needs = lessons_in(m.placement_missed);
        // A comma in the list means more than one lesson, which picks "needs lessons 1, 4" over
        // "needs lesson 4".
        lines.push_back(std::string("Placement check ") + m.placement_date + ": " +
                        (needs.empty()
                             ? "knows every rule it met"
                             : "needs lesson" +
                                   std::string(needs.find(',') == std::string::npos ? " " : "s ") +
                                   needs));
    }
    return lines;
}

void class_mastery_text(const std::vector<const ReportPupil*>& pupils, const ReportPut& put) {
    bool any = false;
    const auto counts = count_rules(pupils, any);
    if (!any) return;
    // The heading waits in the string and goes out with the first row. As `any` is true, at least
    // one rule below has a row, so the heading is not lost.
    std::string out = "Class's rules: pupils who have mastered each, and who have it to review\n";
    for (int n = 1; n <= lesson_count; ++n) {
        const RuleCount& c = counts[size_t(n)];
        if (c.mastered == 0 && c.to_review.empty()) continue;
        std::string name = rule_name(n);
        // Shorter names are filled with spaces to 26 so that the counts line up; a longer one is
        // kept whole and pushes its own row along.
        if (name.size() < 26) name.resize(26, ' ');
        out += "  " + name + "  mastered " + std::to_string(c.mastered) + ", to review " +
               std::to_string(c.to_review.size()) + "\n";
        put(out);
    }
}

void class_mastery_html(const std::vector<const ReportPupil*>& pupils, const ReportPut& put) {
    bool any = false;
    const auto counts = count_rules(pupils, any);
    if (!any) return;
    std::string page = "<h3>Rules</h3>\n<table class=\"rules\">\n<caption>Each rule a pupil has "
                       "met: the pupils who have mastered it, and those who have it to review"
                       "</caption>\n<thead><tr><th>Rule</th><th>Mastered</th><th>To review</th>"
                       "</tr></thead>\n<tbody>\n";
    put(page);
    for (int n = 1; n <= lesson_count; ++n) {
        const RuleCount& c = counts[size_t(n)];
        if (c.mastered == 0 && c.to_review.empty()) continue;
        // The names follow the count in the same cell, the first after a colon and the rest after
        // commas. With 15 pupils to review, the cell reads 15, a colon, 12 names and "and 3 more".
        std::string names;
        for (size_t k = 0; k < c.to_review.size() && k < names_shown; ++k)
            names += (k ? ", " : ": ") + report_html_escaped(c.to_review[k]->name);
        if (c.to_review.size() > names_shown)
            names += " and " + std::to_string(c.to_review.size() - names_shown) + " more";
        page += "<tr><td>" + report_html_escaped(rule_name(n)) + "</td><td class=\"n\">" +
                std::to_string(c.mastered) + "</td><td>" + std::to_string(c.to_review.size()) +
                names + "</td></tr>\n";
        put(page);
    }
    page += "</tbody>\n</table>\n";
    put(page);
}
