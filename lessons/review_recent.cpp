/*
 * Keeps the pool indices of the sentences used lately in one shared Run. Rows arrive as starts and
 * a platform's text as marks, and both wait there until review_recent is given a pool to turn them
 * into indices. A text that held a part for this list shuts out the rows, so later starts are
 * ignored until a reset. Reviews made during the run are appended through review_recent_note.
 */
#include "lessons/review_recent.h"

#include <cstring>

namespace {

constexpr char part_letter = 'V';
constexpr size_t mark_width = 4;
constexpr uint32_t mark_values = 36 * 36 * 36 * 36;

struct Run {
    std::vector<uint16_t> recent;
    std::vector<ReviewStart> starts; // read from rows, not yet planned again
    std::vector<uint32_t> marks;     // read from a platform's text, not yet found in the pool
    bool from_text = false;
};
Run run;

// A sentence's mark: its words stirred into four letters and digits.
uint32_t mark_of(const std::string& text) {
    // FNV-1a over the bytes, cut to the 36^4 values four digits can write. Marks already saved
    // match only while this arithmetic and the sentence stay the same.
    uint32_t h = 2166136261U;
    for (char c : text) h = (h ^ uint8_t(c)) * 16777619U;
    return h % mark_values;
}

char digit_of(uint32_t v) {
    return char(v < 10 ? '0' + v : 'a' + (v - 10));
}

int value_of(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// Turns each waiting mark into the index of the first sentence that has it; a mark no sentence has
// is dropped. Clearing the marks keeps a later look from adding them twice.
void find_marks(const ReviewPool& pool) {
    for (uint32_t m : run.marks)
        for (size_t u = 0; u < pool.units.size(); ++u)
            if (mark_of(pool.units[u].text) == m) {
                run.recent.push_back(uint16_t(u));
                break;
            }
    run.marks.clear();
}

// Order matters: each start is planned against the list as the starts before it left it. One that
// cannot be planned or does not match its row adds nothing.
void plan_starts(const ReviewPool& pool) {
    static ReviewSet set;
    for (const ReviewStart& s : run.starts)
        if (review_replan(pool, s.before, s.day, s.check, run.recent, set) &&
            review_matches(set, s))
            review_recent_add(run.recent, set);
    run.starts.clear();
}

} // namespace

void review_recent_add(std::vector<uint16_t>& recent, const ReviewSet& set) {
    for (uint16_t u : set.units) recent.push_back(u);
    // Erases from the front: with 50 entries the first 2 go.
    if (recent.size() > review_recent_limit)
        recent.erase(recent.begin(), recent.end() - long(review_recent_limit));
}

uint32_t review_check_seed(const Mastery& mastery, const std::vector<uint16_t>& recent) {
    uint32_t seed = uint32_t(recent.size());
    for (int n = 1; n <= lesson_count; ++n) seed += mastery.rules[n].reviewed;
    return seed;
}

bool review_replan(const ReviewPool& pool, const Mastery& mastery, int32_t day, bool check,
                   const std::vector<uint16_t>& recent, ReviewSet& set) {
    if (check) return review_check_plan(pool, review_check_seed(mastery, recent), recent, set);
    return review_plan(pool, mastery, day, recent, set);
}

bool review_matches(const ReviewSet& set, const ReviewStart& start) {
    // An empty set is refused here, before its first paragraph is read.
    if (set.count != start.paragraphs || set.check != start.check || set.count == 0) return false;
    const RuleCounts asked = rule_counts(set.paragraphs[0].text, set.paragraphs[0].map);
    // RuleCounts is nothing but int16_t arrays, so comparing bytes compares the counts.
    return std::memcmp(&asked, &start.first, sizeof asked) == 0;
}

const std::vector<uint16_t>& review_recent(const ReviewPool& pool) {
    if (!run.marks.empty()) find_marks(pool);
    if (!run.starts.empty()) plan_starts(pool);
    return run.recent;
}

void review_recent_note(const ReviewSet& set) {
    review_recent_add(run.recent, set);
}

void review_recent_set_starts(std::vector<ReviewStart> starts) {
    // A platform's text says what was used; its rows, if it keeps any, add nothing to it.
    if (run.from_text) return;
    run.recent.clear();
    run.starts = std::move(starts);
}

std::string review_recent_text() {
    if (run.recent.empty() && run.marks.empty()) return "";
    std::string out(1, part_letter);
    auto put = [&](uint32_t m) {
        char digits[mark_width];
        // Filled from the last digit back, with leading zeros: 37 becomes "0011".
        for (size_t k = mark_width; k-- > 0; m /= 36) digits[k] = digit_of(m % 36);
        out.append(digits, mark_width);
    };
    if (!run.recent.empty()) {
        // Sentences were used, so the pool is built already.
        const ReviewPool& pool = review_pool();
        for (uint16_t u : run.recent)
            if (u < pool.units.size()) put(mark_of(pool.units[u].text));
    }
    // Marks not yet looked up are written as they came, so saving before the first look loses
    // none.
    for (uint32_t m : run.marks) put(m);
    return out;
}

void review_recent_from_text(std::string_view text) {
    while (!text.empty()) {
        const size_t semicolon = text.find(';');
        std::string_view part = text.substr(0, semicolon);
        text =
            semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        if (part.empty() || part[0] != part_letter) continue;
        // Only a part with the letter replaces the run; a text without one leaves it alone.
        run = {};
        run.from_text = true;
        // A tail shorter than four characters is ignored, and a group with any other character
        // than 0-9 or a-z is skipped whole.
        for (size_t at = 1; at + mark_width <= part.size(); at += mark_width) {
            uint32_t m = 0;
            bool ok = true;
            for (size_t k = at; k < at + mark_width; ++k) {
                const int v = value_of(part[k]);
                ok = ok && v >= 0;
                m = m * 36 + uint32_t(ok ? v : 0);
            }
            if (ok && run.marks.size() < review_recent_limit) run.marks.push_back(m);
        }
    }
}

void review_recent_reset() {
    run = {};
}
