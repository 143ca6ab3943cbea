// Review: the sentences it is made of, how they are chosen for the rules a pupil has to review,
// the check of every rule, and the activity reached from the main menu's row, with what the
// row says when a lesson's Practice or a story is finished.
#include "tests/support.h"

#include "base/ascii.h"
#include "lessons/mastery.h"
#include "lessons/review_plan.h"
#include "lessons/review_pool.h"
#include "lessons/rule_counts.h"
#include "tools/results_csv.h"
#include "tools/results_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TextBlock block_of(const std::string& text) {
    TextBlock b{};
    size_t start = 0;
    while (start < text.size() && b.line_count < block_capacity) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        block_append(b, text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return b;
}

const ReviewPool& shipped_pool() {
    static ReviewPool pool;
    if (!pool.built) {
        lessons_set_dir(source_path("LESSONS"));
        review_pool_build(pool);
        lessons_reset();
    }
    return pool;
}

// A rule to review: letters met, few of them right.
RuleMastery weak_rule(int32_t day) {
    return {10, 30, uint16_t(day), uint16_t(day), 0, 0};
}
// A mastered rule last met on `day`, after `streak` days in a row without a miss.
RuleMastery mastered_rule(int32_t day, uint8_t streak) {
    return {30, 30, uint16_t(day), 0, streak, 0};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

TEST(ReviewPool, ATextsSentencesEachWithTheRulesTheyHadThere) {
    const struct {
        const char* label;
        const char* text;
        int lesson;
        std::vector<std::string> units;
    } cases[] = {
        {"two sentences",
         "We met Ann at the park.\nThen we ran home fast.",
         3,
         {"We met Ann at the park.", "Then we ran home fast."}},
        {"short forms end no sentence",
         "Mr. Lee met Dr. Sue on Main St.\ntoday. We ran home.",
         15,
         {"Mr. Lee met Dr. Sue on Main St. today.", "We ran home."}},
        {"a quotation that ends its sentence",
         "Kim said, \"That monkey is waving!\"\nWe all waved back.",
         13,
         {"Kim said, \"That monkey is waving!\"", "We all waved back."}},
        {"a quotation split by who said it",
         "\"If we wait,\" she said, \"we may see\nthe moon.\" Then we left.",
         13,
         {"\"If we wait,\" she said, \"we may see the moon.\"", "Then we left."}},
        {"a line end is a blank",
         "We met Ann\nat the park today.",
         3,
         {"We met Ann at the park today."}},
        {"no end: no sentence", "We met Ann. Then we ran", 3, {"We met Ann."}},
        {"too few words", "Run! We ran to the big red barn.", 1, {"We ran to the big red barn."}},
        {"a poem is kept whole",
         "The sun comes up,\nThe birds all sing.",
         14,
         {"The sun comes up,\nThe birds all sing."}},
        {"a letter is kept whole",
         "Dear Ben,\nThank you for the kite.\nYour friend,\nOwen",
         11,
         {"Dear Ben,\nThank you for the kite.\nYour friend,\nOwen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ReviewPool pool;
        review_pool_add(pool, block_of(c.text), c.lesson, 0, TextKind::paragraph);
        std::vector<std::string> texts;
        for (const ReviewUnit& u : pool.units) texts.push_back(u.text);
        EXPECT_EQ(texts, c.units);
        for (const ReviewUnit& u : pool.units) {
            EXPECT_EQ(u.rules.size(), u.text.size());
            EXPECT_EQ(u.whole, c.lesson == 11 || c.lesson == 14);
            EXPECT_GT(u.letters, 0);
        }
    }
}

// Every sentence of the shipped pool, laid out alone, gets from the classifier the rules its
// letters had where they stood: so every reason review gives is the one its lesson gave.
TEST(ReviewPool, EverySentenceKeepsItsRulesStandingAlone) {
    static CapitalMap alone;
    for (const ReviewUnit& u : shipped_pool().units) {
        if (u.whole) continue;
        SCOPED_TRACE(u.text);
        TextBlock b;
        std::vector<int16_t> line, col;
        ASSERT_TRUE(review_wrap(u.text, b, line, col));
        capital_rules_classify(b, u.lesson, TextKind::paragraph, alone);
        for (size_t k = 0; k < u.text.size(); ++k) {
            if (line[k] < 0 || !ascii_is_upper(u.text[k])) continue;
            EXPECT_EQ(int(alone.rule[line[k]][col[k]]), int(u.rule_at(k))) << "at " << k;
        }
    }
}

TEST(ReviewPool, TheShippedLessonsGiveSentencesForEveryRule) {
    const ReviewPool& pool = shipped_pool();
    EXPECT_GT(pool.units.size(), 250u);
    for (int n = 1; n <= lesson_count; ++n) {
        int units = 0;
        for (const ReviewUnit& u : pool.units) units += u.asks[n] > 0;
        EXPECT_GE(units, 5) << "lesson " << n;
    }
    for (const ReviewUnit& u : pool.units) {
        SCOPED_TRACE(u.text);
        TextBlock b;
        std::vector<int16_t> line, col;
        ASSERT_TRUE(review_wrap(u.text, b, line, col));
        for (int i = 0; i < b.line_count; ++i)
            EXPECT_LE(std::strlen(b.lines[i]), size_t(review_line_width));
        if (u.whole) continue;
        EXPECT_TRUE(ascii_is_upper(u.text[0]) || u.text[0] == '"');
        EXPECT_NE(std::string(".!?\"").find(u.text.back()), std::string::npos);
    }
}

// The lessons' examples give sentences as the page shows them, each letter with the rule its
// lesson gives; an example's lines of a letter or a poem are parts of one, never a whole.
TEST(ReviewPool, TheExamplesGiveSentences) {
    const ReviewPool& pool = shipped_pool();
    const struct {
        const char* label;
        const char* text;
        int lesson;
        CapitalRule first; // the rule of its first letter
    } cases[] = {
        {"a day that starts the sentence", "Friday is pizza day at school.", 4, CapitalRule::day},
        {"a day within it", "Is your party on Thursday?", 4, CapitalRule::sentence_start},
        {"a mountain", "Mount Everest is very tall.", 17, CapitalRule::mountain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto it = std::find_if(pool.units.begin(), pool.units.end(),
                               [&](const ReviewUnit& u) { return u.text == c.text; });
        ASSERT_NE(it, pool.units.end());
        EXPECT_EQ(it->lesson, c.lesson);
        EXPECT_EQ(int(it->rule_at(0)), int(c.first));
        EXPECT_GT(it->asks[c.lesson], 0);
    }
    for (const ReviewUnit& u : pool.units) EXPECT_EQ(u.text.find('~'), std::string::npos) << u.text;
    ReviewPool parts;
    review_pool_add(parts, block_of("Your best friend,\nNoah"), 11, 0, TextKind::paragraph, true);
    review_pool_add(parts, block_of("Little frog, little frog,\nSitting on a log,"), 14, 0,
                    TextKind::paragraph, true);
    EXPECT_TRUE(parts.units.empty()) << parts.units.size();
}

// Most of the letters a review asks for are of the rules to review; each of them is in it,
// with a mastered rule that is due back; no sentence twice; paragraphs of a few lines.
TEST(ReviewPlan, MostOfItsLettersAreOfTheRulesToReview) {
    const ReviewPool& pool = shipped_pool();
    const struct {
        const char* label;
        std::vector<int> weak;
        int due;     // a mastered rule due back, or 0
        int percent; // of its letters of the rules to review, at least: few sentences carry
                     // little of them (the lessons have few of brand names)
    } cases[] = {
        {"days and landforms", {4, 17}, 0, 70}, {"brands, with holidays due back", {18}, 6, 50},
        {"three rules", {5, 9, 16}, 7, 70},     {"the word I and sentence starts", {1, 2}, 0, 90},
        {"a poem's lines", {14}, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Mastery m{};
        for (int n : c.weak) m.rules[n] = weak_rule(200);
        if (c.due) m.rules[c.due] = mastered_rule(190, 2);
        ReviewSet set;
        ASSERT_TRUE(review_plan(pool, m, 200, {}, set));
        EXPECT_FALSE(set.check);
        EXPECT_GE(set.count, 1);
        EXPECT_LE(set.count, review_paragraph_limit);
        for (int n : c.weak) EXPECT_TRUE(set.weak[n]) << n;
        if (c.due) {
            EXPECT_TRUE(set.brought_back[c.due]);
        }
        const ReviewShare share = review_share(pool, set);
        EXPECT_GE(share.weak * 100, share.all * c.percent) << share.weak << " of " << share.all;
        const std::set<uint16_t> distinct(set.units.begin(), set.units.end());
        EXPECT_EQ(distinct.size(), set.units.size());
        for (int p = 0; p < set.count; ++p) {
            EXPECT_LE(set.paragraphs[p].text.line_count, review_paragraph_lines);
            for (int i = 0; i < set.paragraphs[p].text.line_count; ++i)
                EXPECT_LE(std::strlen(set.paragraphs[p].text.lines[i]), size_t(review_line_width));
        }
        for (int n : c.weak) {
            int letters = 0;
            for (uint16_t u : set.units) letters += pool.units[u].asks[n];
            EXPECT_GT(letters, 0) << "rule " << n;
        }
    }
}

// Each paragraph's map gives each letter the reason it had in its lesson.
TEST(ReviewPlan, EachLetterKeepsItsReason) {
    const ReviewPool& pool = shipped_pool();
    Mastery m{};
    m.rules[4] = weak_rule(200);
    ReviewSet set;
    ASSERT_TRUE(review_plan(pool, m, 200, {}, set));
    int days = 0;
    for (int p = 0; p < set.count; ++p) {
        const ReviewParagraph& para = set.paragraphs[p];
        TextBlock edited = para.text;
        for (int i = 0; i < edited.line_count; ++i)
            for (char& ch : edited.lines[i]) ch = ascii_to_lower(ch);
        const RuleTally missed = rule_tally(edited, para.text, para.map);
        const RuleCounts asked = rule_counts(para.text, para.map);
        days += asked.capitals[int(CapitalRule::day)];
        EXPECT_EQ(std::memcmp(missed.missed, asked.capitals, sizeof missed.missed), 0)
            << "every capital missed, each by its rule";
        for (int16_t i = 0; i < para.text.line_count; ++i)
            for (int16_t c = 0; para.text.lines[i][c]; ++c) {
                if (para.map.rule[i][c] != CapitalRule::day) continue;
                EXPECT_EQ(rule_cell_reason(edited, para.text, para.map, i, c),
                          capital_rule_reason(CapitalRule::day));
            }
    }
    EXPECT_GT(days, 2);
}

// The next review goes on to other sentences than those used lately; once every sentence of
// its rules was used lately, the oldest come back first.
TEST(ReviewPlan, TheNextReviewTakesOtherSentences) {
    const ReviewPool& pool = shipped_pool();
    Mastery m{};
    m.rules[3] = weak_rule(200);
    m.rules[4] = weak_rule(200);
    ReviewSet first, second, later;
    ASSERT_TRUE(review_plan(pool, m, 200, {}, first));
    ASSERT_TRUE(review_plan(pool, m, 200, first.units, second));
    for (uint16_t u : second.units)
        EXPECT_EQ(std::count(first.units.begin(), first.units.end(), u), 0) << pool.units[u].text;
    std::vector<uint16_t> all_used;
    for (size_t u = 0; u < pool.units.size(); ++u)
        if ((pool.units[u].asks[3] > 0 || pool.units[u].asks[4] > 0) &&
            std::count(first.units.begin(), first.units.end(), uint16_t(u)) == 0)
            all_used.push_back(uint16_t(u));
    all_used.insert(all_used.end(), first.units.begin(), first.units.end()); // the latest
    ASSERT_TRUE(review_plan(pool, m, 201, all_used, later));
    for (uint16_t u : later.units)
        EXPECT_EQ(std::count(first.units.begin(), first.units.end(), u), 0) << pool.units[u].text;
}

// A slip on a mastered rule is reviewed the day it is made, beside the rules to review.
TEST(ReviewPlan, ASlipIsReviewedTheSameDay) {
    const ReviewPool& pool = shipped_pool();
    const RuleMastery slipped = {28, 30, 200, 200, 0, 0}; // still 9 in 10, missed today
    const RuleMastery met = {30, 30, 200, 150, 3, 0};     // met today without a miss
    const struct {
        const char* label;
        RuleMastery days;
        bool weak_places; // landforms to review too
        bool reviewed;    // days among the rules it is for
    } cases[] = {
        {"a slip today, alone", slipped, false, true},
        {"a slip today, beside a rule to review", slipped, true, true},
        {"met today without a miss", met, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Mastery m{};
        m.rules[4] = c.days;
        if (c.weak_places) m.rules[17] = weak_rule(200);
        ASSERT_EQ(mastery_state(m.rules[4]), RuleState::mastered);
        ReviewSet set;
        ASSERT_TRUE(review_plan(pool, m, 200, {}, set));
        EXPECT_EQ(set.weak[4], c.reviewed);
        EXPECT_EQ(set.weak[17], c.weak_places);
        int days = 0;
        for (uint16_t u : set.units) days += pool.units[u].asks[4];
        if (c.reviewed) {
            EXPECT_GT(days, 0);
        }
    }
    Mastery yesterday{};
    yesterday.rules[4] = slipped;
    ReviewSet set;
    ASSERT_TRUE(review_plan(pool, yesterday, 201, {}, set)) << "due back the next day";
    EXPECT_TRUE(set.weak[4]);
}

TEST(ReviewPlan, NothingToReviewUnlessARuleIsWeakOrDue) {
    const ReviewPool& pool = shipped_pool();
    ReviewSet set;
    Mastery none{};
    EXPECT_FALSE(review_plan(pool, none, 200, {}, set)) << "a new pupil";
    Mastery known{};
    known.rules[4] = mastered_rule(199, 3); // due back after 4 days
    EXPECT_FALSE(review_plan(pool, known, 200, {}, set));
    ASSERT_TRUE(review_plan(pool, known, 203, {}, set)) << "due back";
    EXPECT_TRUE(set.weak[4]);
    ReviewPool empty;
    Mastery weak{};
    weak.rules[4] = weak_rule(200);
    EXPECT_FALSE(review_plan(empty, weak, 200, {}, set)) << "no lessons";
}

// The check covers every rule the lessons teach, a letter and a poem whole among it, in a few
// paragraphs; another seed takes other sentences where they cover as well.
TEST(ReviewPlan, TheCheckCoversEveryRule) {
    const ReviewPool& pool = shipped_pool();
    ReviewSet set;
    ASSERT_TRUE(review_check_plan(pool, 1, {}, set));
    EXPECT_TRUE(set.check);
    EXPECT_LE(set.count, review_paragraph_limit);
    for (int n = 1; n <= lesson_count; ++n) {
        int letters = 0;
        for (uint16_t u : set.units) letters += pool.units[u].asks[n];
        EXPECT_GT(letters, 0) << "lesson " << n;
    }
    int whole = 0;
    for (uint16_t u : set.units) whole += pool.units[u].whole;
    EXPECT_EQ(whole, 2);
    ReviewSet again;
    ASSERT_TRUE(review_check_plan(pool, 1, set.units, again));
    EXPECT_NE(again.units, set.units) << "the sentences used lately give way";
}

// From the main menu's row: V (or a click on its word) opens review; with nothing to review it
// says so, offers the check, and says that nothing is kept without results.
TEST(ReviewRun, TheMenuRowOpensReview) {
    const RunResult menu = run_quillby("");
    EXPECT_EQ(menu.dump.row(24), " F1 Help  V Review                      ");
    const struct {
        const char* label;
        const char* keys;
    } ways[] = {{"V", "V"},
                {"v", "v"},
                {"a click on its word", "click:12,24"},
                {"a click on its key", "click:10,24"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.label);
        const RunResult r = run_quillby(w.keys);
        ASSERT_TRUE(r.dump.valid) << r.err;
        EXPECT_EQ(r.dump.row(1), "Review                                  ");
        EXPECT_EQ(r.dump.row(3), "Nothing to review yet!                  ");
        EXPECT_NE(r.dump.text.find("Results are off: nothing is kept."), std::string::npos);
        EXPECT_EQ(r.dump.row(24), " F1 Help  ENTER Check  ESC Back         ");
    }
    // A click elsewhere below the bar still ends the program at once.
    const RunResult quit = run_quillby("click:30,24 x");
    EXPECT_EQ(quit.status, 0);
    EXPECT_FALSE(quit.dump.text.find("Review") != std::string::npos &&
                 quit.dump.row(1) == "Review                                  ");
    // ESC goes back to the title and the bar; ENTER (or a click on Check) starts the check.
    EXPECT_EQ(run_quillby("v Esc").dump.rows, menu.dump.rows);
    for (const char* keys : {"v Enter", "v click:12,24"}) {
        const RunResult check = run_quillby(keys);
        EXPECT_EQ(check.dump.row(1), "Check                                   ") << keys;
        EXPECT_NE(check.dump.text.find("Check  (1 of "), std::string::npos) << keys;
    }
}

// Without results, review works within the run: what Practice missed is reviewed.
TEST(ReviewRun, WithinTheRunWithoutResults) {
    const RunResult r = run_quillby("p Down Down Down Enter Space x Esc v");
    ASSERT_TRUE(r.dump.valid) << r.err;
    EXPECT_EQ(r.dump.row(1), "Review                                  ");
    EXPECT_NE(r.dump.row(2).find("days"), std::string::npos) << r.dump.row(2);
    EXPECT_NE(r.dump.text.find("Results are off: nothing is kept."), std::string::npos);
    EXPECT_NE(r.dump.text.find("Review  (1 of "), std::string::npos);
}

// With results, review's score boxes are rows of their own kind, with what the text asked for;
// the check's are Placement rows; both are read back.
TEST(ReviewRun, ItsRowsAreOfTheirOwnKind) {
    const std::string path = temp_dir() + "/class.csv";
    const std::string t = "2026-03-02T10:00:00+01:00";
    write_text(path, std::string(results_header) + "\n" + t +
                         ",\"tess\",Practice,4,\"x\",1 of 3,1,33,1,0,2,missed day=2,capitals "
                         "day=2 sentence-start=1\n");
    const RunResult r =
        run_quillby("v Space x Esc v Space x", {"--results", path, "--pupil", "tess"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(read_text(path));
    ASSERT_EQ(lines.size(), 4u) << read_text(path);
    for (size_t i = 2; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        ResultRow row;
        RowReader reader;
        ASSERT_EQ(read_result_row(lines[i], row, reader), RowKind::result) << reader.why;
        EXPECT_EQ(row.activity, Activity::review);
        EXPECT_EQ(row.title, "Review");
        EXPECT_EQ(row.paragraph, 1);
        EXPECT_GT(row.in_text.capitals[int(CapitalRule::day)], 0);
        EXPECT_FALSE(rule_counts_empty(row.in_text));
    }
    // The second review, in the same run, took other sentences: its asks differ.
    const std::string fresh = temp_dir() + "/new.csv";
    const RunResult check = run_quillby("v Enter Space x", {"--results", fresh, "--pupil", "ann"});
    ASSERT_EQ(check.status, 0) << check.err;
    const std::vector<std::string> rows = lines_of(read_text(fresh));
    ASSERT_EQ(rows.size(), 2u);
    ResultRow row;
    RowReader reader;
    ASSERT_EQ(read_result_row(rows[1], row, reader), RowKind::result) << reader.why;
    EXPECT_EQ(row.activity, Activity::placement);
    EXPECT_EQ(row.title, "Placement check");
    EXPECT_EQ(check.dump.text.find("Results are off"), std::string::npos);
}

// A lesson's Practice or a story finished is said on the menu's row, with the next one a key,
// a click or a tap away; ESC out of it says nothing; the next choice takes the words away.
TEST(ReviewRun, TheMenuRowSaysWhatWasFinished) {
    const std::vector<std::string> lessons = {"--lessons", fixture_path("review_next")};
    const std::string practice = "p Enter Enter Space x";
    const std::string story = "a Enter Enter Right Right Right Enter Down Home Enter Space x";
    const struct {
        const char* label;
        std::string keys;
        const char* row;
    } cases[] = {
        {"a lesson's Practice", practice, " Lesson 1 done!  N Lesson 2  V Review   "},
        {"a story", story, " Story 1 done!  N Story 2  V Review     "},
        {"the last lesson", "p Down Enter Enter Right Right Right Right Right Enter Space x",
         " Lesson 2 done!  V Review               "},
        {"Practice left with ESC", "p Enter Esc", " F1 Help  V Review                      "},
        {"then Info", practice + " i x x", " F1 Help  V Review                      "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult r = run_quillby(c.keys, lessons);
        ASSERT_TRUE(r.dump.valid) << r.err;
        EXPECT_EQ(r.dump.row(24), c.row);
    }
    for (const char* next : {" n", " N", " click:20,24"}) {
        SCOPED_TRACE(next);
        const RunResult learn = run_quillby(practice + next, lessons);
        EXPECT_EQ(learn.dump.row(2), "The word I is a capital.                ");
        const RunResult following = run_quillby(story + next, lessons);
        EXPECT_EQ(following.dump.row(1), "come back                               ");
    }
    // N with nothing finished does nothing, as before.
    EXPECT_EQ(run_quillby("n", lessons).dump.rows, run_quillby("", lessons).dump.rows);
}

// A link to review or to the check, as a teacher gives it for a new pupil.
TEST(ReviewRun, ALinkStartsTheCheck) {
    const RunResult check = run_quillby("", {"--start", "placement"});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.dump.row(1), "Check                                   ");
    const RunResult review = run_quillby("", {"--start", "review"});
    ASSERT_EQ(review.status, 0) << review.err;
    EXPECT_EQ(review.dump.row(3), "Nothing to review yet!                  ");
}
