/*
 * Turns a pupil's result rows into mastery, one row at a time, and turns mastery into a compact
 * text and back. mastery_fold_row lets through only rows that count and whose two rule fields were
 * read, and records a review's start before folding its first row. mastery_text writes one part
 * opening with a fixed letter. mastery_from_text finds that letter among parts split by semicolons
 * and hands each entry to read_entry, which stores it whole or not at all.
 */
#include "tools/results_mastery.h"

#include <charconv>

namespace {

constexpr char part_letter = 'M';

// As an int, whose reading the results' fields have already: one reader less in the page.
bool read_number(std::string_view s, int limit, int& value) {
    // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
    // parses as 12 but is refused.
    auto [at, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && at == s.data() + s.size() && !s.empty() && value >= 0 &&
           value <= limit;
}

// "4=52.60.9534.9530.3.12"
void read_entry(std::string_view entry, Mastery& m) {
    size_t eq = entry.find('=');
    int n = 0;
    if (eq == std::string_view::npos || !read_number(entry.substr(0, eq), lesson_count, n) || n < 1)
        return;
    int v[6] = {};
    std::string_view rest = entry.substr(eq + 1);
    for (int i = 0; i < 6; ++i) {
        size_t dot = rest.find('.');
        // Only the sixth number may lack a dot after it, so an entry of five numbers stops at i ==
        // 4 and one of seven at i == 5.
        if ((dot == std::string_view::npos) != (i == 5)) return;
        // The limits are those of the fields' types, so the narrowing casts below lose nothing.
        if (!read_number(rest.substr(0, dot), i == 4 ? 255 : 65535, v[i])) return;
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    if (v[0] > v[1]) return; // more right than met: not a text this program wrote
    m.rules[n] = {uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]),
                  uint16_t(v[3]), uint8_t(v[4]),  uint16_t(v[5])};
}

} // namespace

void mastery_fold_row(Mastery& mastery, const ResultRow& row, std::vector<ReviewStart>* starts) {
    if (!mastery_counts(row.activity, row.attempt) || !row.in_text_read || !row.by_rule_read ||
        rule_counts_empty(row.in_text))
        return;
    if (starts && mastery_reviews(row.activity) && row.paragraph == 1 && row.paragraphs > 0) {
        // A pupil's whole history is planned again once; past this many, the oldest go.
        constexpr size_t starts_limit = 2000;
        if (starts->size() == starts_limit) starts->erase(starts->begin());
        // Recorded before the fold below, so the plan is made from mastery without this row's
        // counts.
        starts->push_back({mastery, mastery_day_of(row.time), row.activity == Activity::placement,
                           int16_t(row.paragraphs), row.in_text});
    }
    mastery_fold(mastery, mastery_day_of(row.time), mastery_reviews(row.activity), row.by_rule,
                 row.in_text);
}

std::string mastery_text(const Mastery& m) {
    std::string out(1, part_letter);
    for (int n = 1; n <= lesson_count; ++n) {
        const RuleMastery& r = m.rules[n];
        if (r.seen == 0) continue;
        // The letter alone has size 1, so no comma comes before the first entry.
        if (out.size() > 1) out += ',';
        out += std::to_string(n) + "=" + std::to_string(r.right) + "." + std::to_string(r.seen) +
               "." + std::to_string(r.last_day) + "." + std::to_string(r.missed_day) + "." +
               std::to_string(r.streak) + "." + std::to_string(r.reviewed);
    }
    return out;
}

Mastery mastery_from_text(std::string_view text) {
    Mastery m{};
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        std::string_view part = text.substr(0, semicolon);
        text =
            semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        if (part.empty() || part[0] != part_letter) continue;
        part.remove_prefix(1);
        while (!part.empty()) {
            size_t comma = part.find(',');
            read_entry(part.substr(0, comma), m);
            part = comma == std::string_view::npos ? std::string_view() : part.substr(comma + 1);
        }
    }
    return m;
}
