// What a text asks for by rule, and the tally and reasons over a map of its rules, which must
// be those the classifier gives for the same text.
#include "tests/support.h"

#include "base/ascii.h"
#include "lessons/rule_counts.h"
#include "lessons/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Splits at each newline, so an empty line in the middle is kept, while a newline at the very end
// adds no line: "a\n" gives one line. Empty text gives a block of no lines, and lines past
// block_capacity are dropped.
TextBlock block_of(const std::string& text) {
    TextBlock b{};
    size_t start = 0;
    while (start < text.size() && b.line_count < block_capacity) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::strncpy(b.lines[b.line_count++], line.c_str(), line_capacity);
        start = end + 1;
    }
    return b;
}

// The paragraph as the pupil starts it: every capital made small.
TextBlock lowered(const TextBlock& answer) {
    // Only the case of letters changes, so each line and column still names the same letter in the
    // answer. The comparisons below, cell by cell, rest on that.
    TextBlock b = answer;
    for (int i = 0; i < b.line_count; ++i)
        for (char& c : b.lines[i]) c = ascii_to_lower(c);
    return b;
}

} // namespace

TEST(RuleCounts, EachCapitalByItsRuleAndEachTemptingSmallWordByItsReason) {
    const struct {
        const char* label;
        const char* text;
        int lesson;
        CapitalRule rule;
        int capitals;
        SmallReason reason;
        int tempting;
    } cases[] = {
        {"two days and a sentence start", "On Monday and Friday we swim.", 4, CapitalRule::day, 2,
         SmallReason::day_word, 0},
        {"a day word stays small", "We swim on Monday and today.", 4, CapitalRule::day, 1,
         SmallReason::day_word, 1},
        {"a season tempts a capital", "In the spring we plant seeds in May.", 5,
         CapitalRule::sentence_start, 1, SmallReason::season, 1},
        {"a plain word does not", "The dog ran to the park.", 1, CapitalRule::sentence_start, 1,
         SmallReason::not_a_name, 0},
        {"lines of a paragraph", "We met Ann.\nThen we met Ben.", 3, CapitalRule::person, 2,
         SmallReason::not_a_name, 0},
    };
    // Each case looks at one rule and one reason, not at the whole count: in the first, the O of
    // "On" is a sentence start, so the two days alone make 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RuleCounts counts = rule_counts_of(block_of(c.text), c.lesson, TextKind::paragraph);
        EXPECT_EQ(counts.capitals[int(c.rule)], c.capitals);
        EXPECT_EQ(counts.tempting[int(c.reason)], c.tempting);
        // Checked for every case, whatever its own reason: plain small words such as "we" or "the"
        // must not count as tempting.
        EXPECT_EQ(counts.tempting[int(SmallReason::not_a_name)], 0);
        EXPECT_FALSE(rule_counts_empty(counts));
    }
    EXPECT_TRUE(
        rule_counts_empty(rule_counts_of(block_of("no capital here."), 1, TextKind::paragraph)));
}

// Over the classifier's own map, the tally and the reasons are the classifier's: for every
// shipped paragraph and article, as the pupil starts it, with every letter made a capital, and
// half put right.
TEST(RuleCounts, OverTheClassifiersMapTheTallyAndReasonsAreItsOwn) {
    lessons_set_dir(source_path("LESSONS"));
    // One map serves every text: each call of compare fills it again before the tallies read it.
    static CapitalMap map;
    int compared = 0;
    auto compare = [&](const TextBlock& answer, int number, TextKind kind, const std::string& at) {
        capital_rules_classify(answer, number, kind, map);
        TextBlock all_small = lowered(answer), all_big = answer, half = lowered(answer);
        for (int i = 0; i < answer.line_count; ++i) {
            for (int c = 0; answer.lines[i][c]; ++c) {
                all_big.lines[i][c] = ascii_to_upper(answer.lines[i][c]);
                // Even columns are put right and odd ones stay small. In "On Monday and Friday"
                // the O (column 0) and the F (column 14) are right, and the M (column 3) is still
                // missed.
                if (c % 2 == 0) half.lines[i][c] = answer.lines[i][c];
            }
        }
        for (const TextBlock* edited : {&all_small, &all_big, &half}) {
            const RuleTally ours = rule_tally(*edited, answer, map);
            const RuleTally theirs = capital_tally(*edited, answer, number, kind);
            // Compares the tallies whole, so a difference under any rule or reason fails, not just
            // in one chosen count.
            EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << at;
            if (edited != &half) continue; // each reason once: the classifier's is slow
            for (int16_t i = 0; i < answer.line_count; ++i) {
                for (int16_t c = 0; answer.lines[i][c]; ++c) {
                    // In this version a cell differs only where a capital stands in an odd column,
                    // so the reasons compared are those for missed capitals.
                    if (edited->lines[i][c] == answer.lines[i][c]) continue;
                    // A failed ASSERT leaves only this call of compare: its text is not counted,
                    // and the next one is still compared.
                    ASSERT_EQ(rule_cell_reason(*edited, answer, map, i, c),
                              capital_cell_reason(*edited, answer, number, kind, i, c))
                        << at << " line " << i << " column " << c;
                }
            }
        }
        ++compared;
    };
    for (int16_t n = 1; n <= lesson_count; ++n) {
        ASSERT_NE(lesson_read(n), 0) << n;
        for (int16_t p = 0; p < lesson.practice_count; ++p)
            compare(lesson.practice[p], n, TextKind::paragraph,
                    "lesson " + std::to_string(n) + " paragraph " + std::to_string(p + 1));
    }
    for (int16_t n = 1; n <= article_count; ++n) {
        // Articles have no lesson, so they go in with number 0. A load that gives 0 ends the loop
        // without failing the test.
        if (article_load(n) == 0) break;
        compare(article_text, 0, TextKind::article, "article " + std::to_string(n));
    }
    // Keeps the test from passing with little or nothing compared, as when few paragraphs or
    // articles were found.
    EXPECT_GT(compared, 100);
    lessons_reset();
}
