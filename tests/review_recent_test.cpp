// The sentences reviews used lately, kept across runs: planned again from the pupil's rows,
// or read from a learning platform's text, and what the next run's review takes then.
#include "tests/support.h"

#include "lessons/review_recent.h"
#include "tools/marks_text.h"
#include "tools/progress.h"
#include "tools/results_csv.h"
#include "tools/results_file.h"
#include "tools/results_mastery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const ReviewPool& pool() {
    static ReviewPool built;
    if (!built.built) {
        lessons_set_dir(source_path("LESSONS"));
        review_pool_build(built);
        lessons_reset();
    }
    return built;
}

constexpr int32_t day = 9500;

Mastery weak_days_and_places() {
    Mastery m{};
    m.rules[4] = {10, 30, uint16_t(day - 1), uint16_t(day - 1), 0, 0};
    m.rules[17] = {10, 30, uint16_t(day - 1), uint16_t(day - 1), 0, 0};
    return m;
}

ReviewStart start_of(const Mastery& before, bool check, const ReviewSet& set) {
    return {before, day, check, set.count,
            rule_counts(set.paragraphs[0].text, set.paragraphs[0].map)};
}

bool shares_a_sentence(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](uint16_t u) { return std::find(b.begin(), b.end(), u) != b.end(); });
}

// A score box's row of the first try at paragraph `p` of `n`, as the program writes it.
std::string row_of(Activity activity, int p, int n, const RuleCounts& asked) {
    ResultRecord r{activity, 1, "Review", int16_t(p), int16_t(n), 1, 0, 0, 0, 3};
    RuleTally missed{};
    r.by_rule = &missed;
    r.in_text = &asked;
    return results_row("2026-03-02T10:00:00+01:00", "tess", r);
}

} // namespace

// A start the rows hold is planned again: the sentences are taken as used when its first
// paragraph asks for what its row says, and not otherwise.
TEST(ReviewRecent, TheRowsGiveWhatTheirReviewsUsed) {
    const Mastery before = weak_days_and_places();
    ReviewSet review, check;
    ASSERT_TRUE(review_replan(pool(), before, day, false, {}, review));
    ASSERT_TRUE(review_replan(pool(), Mastery{}, day, true, {}, check));
    const ReviewStart matching = start_of(before, false, review);
    ReviewStart other_letters = matching;
    ++other_letters.first.capitals[int(CapitalRule::day)];
    ReviewStart other_count = matching;
    ++other_count.paragraphs;
    ReviewStart other_day = matching;
    other_day.day = day + 40; // the rules due back, or a slip, differ on another day
    other_day.before.rules[6] = {30, 30, uint16_t(day), 0, 1, 0};
    const struct {
        const char* label;
        ReviewStart start;
        std::vector<uint16_t> used;
    } cases[] = {
        {"the review its row was written for", matching, review.units},
        {"a first paragraph that asked for other letters", other_letters, {}},
        {"another number of paragraphs", other_count, {}},
        {"the check", start_of(Mastery{}, true, check), check.units},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        review_recent_reset();
        review_recent_set_starts({c.start});
        EXPECT_EQ(review_recent(pool()), c.used);
    }
    // In order: the second review was planned beside what the first used.
    ReviewSet second;
    ASSERT_TRUE(review_replan(pool(), before, day, false, review.units, second));
    EXPECT_FALSE(shares_a_sentence(review.units, second.units));
    review_recent_reset();
    review_recent_set_starts({matching, start_of(before, false, second)});
    std::vector<uint16_t> both = review.units;
    both.insert(both.end(), second.units.begin(), second.units.end());
    EXPECT_EQ(review_recent(pool()), both);
    review_recent_reset();
}

// Reading a pupil's file: the first try at a review's or a check's first paragraph begins
// one, with the mastery of the rows before it and its day.
TEST(ReviewRecent, AReviewsFirstRowBeginsIt) {
    RuleCounts asked{};
    asked.capitals[int(CapitalRule::day)] = 2;
    const struct {
        const char* label;
        std::string row;
        int starts;
        bool check;
    } cases[] = {
        {"a review's first paragraph", row_of(Activity::review, 1, 3, asked), 1, false},
        {"a check's", row_of(Activity::placement, 1, 2, asked), 1, true},
        {"a review's second paragraph", row_of(Activity::review, 2, 3, asked), 0, false},
        {"Practice", row_of(Activity::practice, 1, 3, asked), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = temp_dir() + "/class.csv";
        write_text(path, std::string(results_header) + "\n" +
                             row_of(Activity::practice, 1, 4, asked) + c.row);
        const PupilRows found = results_file_pupil(path, "tess");
        ASSERT_EQ(int(found.review_starts.size()), c.starts);
        if (c.starts == 0) continue;
        const ReviewStart& s = found.review_starts[0];
        EXPECT_EQ(s.check, c.check);
        EXPECT_EQ(s.paragraphs, c.check ? 2 : 3);
        EXPECT_EQ(s.day, mastery_day(2026, 3, 2));
        EXPECT_EQ(s.before.rules[4].seen, 20) << "the Practice row before it, folded";
        EXPECT_EQ(s.first.capitals[int(CapitalRule::day)], 2);
    }
}

// A platform keeps the sentences as marks in its text: read back to the same sentences, what
// cannot be read left out, and the other parts read as they were without it.
TEST(ReviewRecent, APlatformsTextKeepsThem) {
    lessons_set_dir(source_path("LESSONS"));
    review_recent_reset();
    ReviewSet review;
    ASSERT_TRUE(review_replan(review_pool(), weak_days_and_places(), day, false, {}, review));
    review_recent_note(review);
    const std::string part = review_recent_text();
    ASSERT_EQ(part.size(), 1 + 4 * review.units.size()) << part;
    EXPECT_EQ(part[0], 'V');
    review_recent_reset();
    review_recent_from_text("L1;P;A;M4=10.30.9499.9499.0.0;" + part + ";B");
    EXPECT_EQ(review_recent_text(), part) << "before a review looks";
    EXPECT_EQ(review_recent(review_pool()), review.units);
    review_recent_set_starts({});
    EXPECT_EQ(review_recent(review_pool()), review.units) << "the rows add nothing to it";
    review_recent_reset();
    review_recent_from_text("M4=1.2.3.4.0.0;Va-!Z" + part.substr(5));
    EXPECT_EQ(review_recent(review_pool()).size(), review.units.size() - 1) << "a mark unread";

    results_reset();
    const std::string kept = "L3;P;A2;" + part + ";Bp4.2=50";
    marks_from_text(kept);
    EXPECT_EQ(marks_text(), "L3;P;A2");
    EXPECT_EQ(mastery_from_text(kept).rules[4].seen, 0);
    results_reset();
    review_recent_reset();
    review_pool_reset();
    lessons_reset();
}

// Across runs: the next run's review takes other sentences than the last run's.
TEST(ReviewRecent, TheNextRunTakesOthers) {
    const std::string path = temp_dir() + "/class.csv";
    // Days and sentence starts missed often: one more review leaves both to review.
    write_text(path, std::string(results_header) +
                         "\n2026-03-02T10:00:00+01:00,\"tess\",Practice,4,\"x\",1 of 3,1,0,0,0,"
                         "60,missed day=30 sentence-start=30,capitals day=30 "
                         "sentence-start=30\n");
    const std::vector<std::string> args = {"--results", path, "--pupil", "tess"};
    // The first paragraph's lines, under its heading, joined by a blank.
    auto first_paragraph = [](const Dump& d) {
        std::string text;
        for (int r = 7; r < 14; ++r) {
            const std::string row = d.row(r);
            const size_t end = row.find_last_not_of(' ');
            if (end == std::string::npos) break;
            text += row.substr(0, end + 1) + " ";
        }
        return text;
    };
    const RunResult looked = run_quillby("v", args);
    ASSERT_EQ(looked.status, 0) << looked.err;
    const std::string before = first_paragraph(looked.dump);
    ASSERT_FALSE(before.empty()) << looked.dump.text;
    const RunResult done = run_quillby("v Space x Esc", args);
    ASSERT_EQ(done.status, 0) << done.err;
    const RunResult next = run_quillby("v", args);
    ASSERT_EQ(next.status, 0) << next.err;
    const std::string after = first_paragraph(next.dump);
    ASSERT_FALSE(after.empty()) << next.dump.text;
    // Each of the sentences the last run's review used, as the page shows them.
    for (size_t from = 0; from < before.size();) {
        const size_t end = before.find_first_of(".!?", from);
        if (end == std::string::npos) break;
        const std::string sentence = before.substr(from, end + 1 - from);
        EXPECT_EQ(after.find(sentence), std::string::npos) << sentence << "\n" << after;
        from = end + 2;
    }
}
