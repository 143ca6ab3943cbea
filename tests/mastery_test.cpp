// Mastery of each lesson's rule: how the attempts are weighed, when a rule is mastered or to
// review, how far apart a mastered rule comes back, the days of the rows, the text a platform
// keeps, a results file's rows, and the mark in Practice's picker.
#include "tests/support.h"

#include "lessons/mastery.h"
#include "tools/results_csv.h"
#include "tools/results_file.h"
#include "tools/results_mastery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An attempt at one lesson's rule: its capitals met and missed, on a day.
struct Try {
    int capitals, missed;
    int32_t day = 100;
};

RuleMastery after(int lesson_number, const std::vector<Try>& tries) {
    Mastery m{};
    for (const Try& t : tries) {
        RuleTally missed{};
        RuleCounts in_text{};
        in_text.capitals[lesson_number] = int16_t(t.capitals);
        missed.missed[lesson_number] = int16_t(t.missed);
        mastery_fold(m, t.day, false, missed, in_text);
    }
    return m.rules[lesson_number];
}

// The cells of a dump row, one UTF-8 character each.
std::vector<std::string> cells_of(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        size_t n = 1;
        while (i + n < row.size() && (uint8_t(row[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

const char* state_name(RuleState s) {
    switch (s) {
    case RuleState::unseen: return "unseen";
    case RuleState::learning: return "learning";
    case RuleState::review: return "review";
    case RuleState::mastered: return "mastered";
    }
    return "?";
}

} // namespace

TEST(Mastery, RecentAttemptsWeighMostAndNineInTenIsMastered) {
    const struct {
        const char* label;
        std::vector<Try> tries;
        RuleState state;
        int percent;
    } cases[] = {
        {"never met", {}, RuleState::unseen, -1},
        {"one letter right: too few to tell", {{1, 0}}, RuleState::learning, 100},
        {"two letters right", {{2, 0}}, RuleState::mastered, 100},
        {"one miss of two", {{2, 1}}, RuleState::review, 50},
        {"one miss of ten", {{10, 1}}, RuleState::mastered, 90},
        {"two misses of ten", {{10, 2}}, RuleState::review, 80},
        {"a miss, then right three times", {{2, 2}, {2, 0}, {2, 0}, {2, 0}}, RuleState::review, 86},
        {"a miss, then right four times",
         {{2, 2}, {2, 0}, {2, 0}, {2, 0}, {2, 0}},
         RuleState::mastered,
         91},
        {"right three times, then a miss", {{2, 0}, {2, 0}, {2, 0}, {2, 2}}, RuleState::review, 61},
        {"a miss, then right once: still to review", {{2, 2}, {2, 0}}, RuleState::review, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RuleMastery r = after(4, c.tries);
        EXPECT_STREQ(state_name(mastery_state(r)), state_name(c.state));
        EXPECT_EQ(mastery_percent(r), c.percent);
    }
}

// The letters a rule keeps small count for its lesson: a season made capital is a miss of
// lesson 5's, a season kept small is right; a plain word made capital counts for names.
TEST(Mastery, SmallLettersCountForTheLessonThatKeepsThemSmall) {
    Mastery m{};
    RuleTally missed{};
    RuleCounts in_text{};
    in_text.capitals[int(CapitalRule::month)] = 1;
    in_text.tempting[int(SmallReason::season)] = 1;
    missed.wrong[int(SmallReason::season)] = 1;
    missed.wrong[int(SmallReason::not_a_name)] = 2;
    mastery_fold(m, 100, false, missed, in_text);
    const int months = capital_reason_lesson(SmallReason::season);
    EXPECT_EQ(m.rules[months].seen, 20);
    EXPECT_EQ(m.rules[months].right, 10);
    const int names = capital_reason_lesson(SmallReason::not_a_name);
    EXPECT_EQ(m.rules[names].seen, 20);
    EXPECT_EQ(m.rules[names].right, 0);
    EXPECT_EQ(mastery_state(m.rules[names]), RuleState::review);
    EXPECT_EQ(m.rules[4].seen, 0) << "a lesson with nothing in the text is not met";
}

// A mastered rule rests a day, then two, four and so on, for each day in a row it was met
// without a letter wrong (several attempts in a day are one day); a miss starts it again.
TEST(Mastery, AMasteredRuleComesBackAtGrowingIntervals) {
    const struct {
        const char* label;
        std::vector<Try> tries;
        int interval;
        int32_t due_from;
    } cases[] = {
        {"mastered today", {{2, 0, 100}}, 1, 101},
        {"twice the same day", {{2, 0, 100}, {2, 0, 100}}, 1, 101},
        {"two days in a row", {{2, 0, 100}, {2, 0, 101}}, 2, 103},
        {"four days", {{2, 0, 100}, {2, 0, 101}, {2, 0, 103}, {2, 0, 107}}, 8, 115},
        {"a miss between",
         {{2, 0, 100}, {2, 0, 101}, {4, 1, 103}, {10, 0, 104}, {10, 0, 104}},
         1,
         105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RuleMastery r = after(7, c.tries);
        ASSERT_EQ(mastery_state(r), RuleState::mastered);
        EXPECT_EQ(mastery_interval(r), c.interval);
        EXPECT_FALSE(mastery_due(r, c.due_from - 1));
        EXPECT_TRUE(mastery_due(r, c.due_from));
    }
    RuleMastery weak = after(7, {{2, 1, 100}});
    EXPECT_FALSE(mastery_due(weak, 200)) << "a rule to review is reviewed, not brought back";
    RuleMastery interval_cap = after(7, {});
    interval_cap.streak = 15;
    EXPECT_EQ(mastery_interval(interval_cap), 32);
}

TEST(Mastery, TheDayOfARowsTime) {
    const struct {
        const char* time;
        int32_t day;
    } cases[] = {
        {"2000-01-01T00:00:00Z", 1},
        {"2000-03-01T10:00:00+01:00", 61},
        {"2026-03-09T14:05:00+01:00", mastery_day(2026, 3, 9)},
        {"2026-03-10T00:30:00-05:00", mastery_day(2026, 3, 9) + 1},
        {"1999-12-31T23:59:59Z", 1},
        {"2026-13-01T00:00:00Z", 0},
        {"2026-03-0", 0},
        {"not a time", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mastery_day_of(c.time), c.day) << c.time;
    EXPECT_EQ(mastery_day(2024, 3, 1) - mastery_day(2024, 2, 28), 2) << "a leap year";
    EXPECT_EQ(mastery_day(2023, 3, 1) - mastery_day(2023, 2, 28), 1);
}

// Only the first score box of a paragraph or an article tells: a later one comes after the
// score was seen.
TEST(Mastery, OnlyFirstTriesCount) {
    EXPECT_TRUE(mastery_counts(Activity::practice, 1));
    EXPECT_FALSE(mastery_counts(Activity::practice, 2));
    EXPECT_TRUE(mastery_counts(Activity::apply, 1));
    EXPECT_FALSE(mastery_counts(Activity::apply, 2));
    EXPECT_FALSE(mastery_counts(Activity::learn, 0));
    EXPECT_FALSE(mastery_counts(Activity::corrections, 0));
}

TEST(MasteryText, EachRuleMetReadsBackAndWhatCannotBeReadIsLeftOut) {
    Mastery m{};
    m.rules[4] = {52, 60, 9534, 9530, 3, 12};
    m.rules[20] = {60000, 60000, 65535, 65535, 15, 65535};
    const std::string text = mastery_text(m);
    EXPECT_EQ(text, "M4=52.60.9534.9530.3.12,20=60000.60000.65535.65535.15.65535");
    const Mastery back = mastery_from_text("L1;P;A;Bp1.1=100;" + text);
    for (int n = 1; n <= lesson_count; ++n) {
        EXPECT_EQ(back.rules[n].right, m.rules[n].right) << n;
        EXPECT_EQ(back.rules[n].seen, m.rules[n].seen) << n;
        EXPECT_EQ(back.rules[n].last_day, m.rules[n].last_day) << n;
        EXPECT_EQ(back.rules[n].missed_day, m.rules[n].missed_day) << n;
        EXPECT_EQ(back.rules[n].streak, m.rules[n].streak) << n;
        EXPECT_EQ(back.rules[n].reviewed, m.rules[n].reviewed) << n;
    }
    const struct {
        const char* label;
        const char* text;
    } bad[] = {
        {"lesson 0", "M0=1.2.3.4.5.6"},
        {"lesson 21", "M21=1.2.3.4.5.6"},
        {"a number too few", "M4=1.2.3.4.5"},
        {"a number too many", "M4=1.2.3.4.5.6.7"},
        {"more right than met", "M4=3.2.3.4.5.6"},
        {"a streak past a byte", "M4=1.2.3.4.256.6"},
        {"no number", "M4=1..3.4.5.6"},
        {"no lesson", "M=1.2.3.4.5.6"},
    };
    for (const auto& c : bad) {
        const Mastery none = mastery_from_text(c.text);
        for (int n = 0; n <= lesson_count; ++n) EXPECT_EQ(none.rules[n].seen, 0) << c.label;
    }
}

// A SCORM 1.2 platform keeps 4,096 characters with everything else: the whole part, every
// rule met with its largest numbers, is a fifth of them.
TEST(MasteryText, TheLongestPartIsShort) {
    Mastery m{};
    for (int n = 1; n <= lesson_count; ++n) m.rules[n] = {60000, 60000, 65535, 65535, 15, 65535};
    const std::string text = mastery_text(m);
    std::printf("longest mastery part: %zu characters\n", text.size());
    EXPECT_LT(text.size(), 800u);
}

// A pupil's rows in a results file: those with what the text asked for fold in their order,
// first tries only; rows of before the column, and other pupils', tell nothing.
TEST(MasteryRows, APupilsRowsInAResultsFile) {
    const std::string path = temp_dir() + "/class.csv";
    const std::string t1 = "2026-03-02T10:00:00+01:00", t2 = "2026-03-04T10:00:00+01:00";
    write_text(path, std::string(results_header) + "\n" + t1 +
                         ",\"tess\",Practice,4,\"x\",1 of 3,1,50,2,1,1,missed day=1,"
                         "capitals day=2 sentence-start=1\n" +
                         t2 +
                         ",\"tess\",Practice,4,\"x\",1 of 3,2,100,3,0,0,,capitals day=2 "
                         "sentence-start=1\n" +
                         t2 + ",\"tess\",Practice,5,\"x\",1 of 3,1,100,3,0,0,missed day=1\n" + t2 +
                         ",\"bob\",Practice,6,\"x\",1 of 3,1,100,2,0,0,,capitals holiday=2\n" + t2 +
                         ",\"tess\",Apply,2,\"x\",,1,100,3,0,0,,capitals month=3\n");
    const PupilRows rows = results_file_pupil(path, "tess");
    const Mastery& m = rows.mastery;
    EXPECT_EQ(mastery_state(m.rules[4]), RuleState::review) << "the second try tells nothing";
    EXPECT_EQ(m.rules[4].last_day, mastery_day(2026, 3, 2));
    EXPECT_EQ(m.rules[4].missed_day, mastery_day(2026, 3, 2));
    EXPECT_EQ(mastery_state(m.rules[1]), RuleState::learning);
    EXPECT_EQ(mastery_state(m.rules[5]), RuleState::mastered) << "from the article";
    EXPECT_EQ(mastery_state(m.rules[6]), RuleState::unseen) << "bob's";
    EXPECT_EQ(rows.marks.size(), 1u);
}

// With results kept, Practice's picker marks each lesson whose rule is mastered after its
// label; without results, or in Learn's picker, the screen is as it always was.
TEST(MasteryRows, PracticesPickerMarksEachMasteredRule) {
    const std::string path = temp_dir() + "/class.csv";
    const std::string t = "2026-03-02T10:00:00+01:00";
    write_text(path, std::string(results_header) + "\n" + t +
                         ",\"tess\",Practice,4,\"x\",1 of 3,1,100,2,0,0,,capitals day=2\n" + t +
                         ",\"tess\",Practice,12,\"x\",1 of 3,1,100,2,0,0,,capitals title=3\n" + t +
                         ",\"tess\",Practice,5,\"x\",1 of 3,1,50,2,0,0,missed month=1,capitals "
                         "month=2\n");
    const std::vector<std::string> args = {"--results", path, "--pupil", "tess"};
    const RunResult plain = run_quillby("p");
    const RunResult marked = run_quillby("p", args);
    ASSERT_TRUE(plain.dump.valid && marked.dump.valid) << marked.err;
    const struct { int col, row; } stars[] = {{17, 9}, {37, 5}};
    for (int r = 0; r < 25; ++r) {
        std::vector<std::string> expected = cells_of(plain.dump.row(r));
        for (const auto& s : stars)
            if (s.row == r) expected[size_t(s.col)] = "*";
        EXPECT_EQ(cells_of(marked.dump.row(r)), expected) << "row " << r;
    }
    for (const auto& s : stars) EXPECT_EQ(marked.dump.attr(s.col, s.row), 0x1E);
    const RunResult learn = run_quillby("l", args);
    EXPECT_EQ(learn.dump.rows, run_quillby("l").dump.rows);
}
