// The reading grade of a lesson's rule.
#include "tools/readability.h"

#include "lessons/store.h"
#include "tests/support.h"

#include <string>

TEST(Readability, SyllablesAreVowelGroupsLessASilentFinalE) {
    const struct {
        const char* word;
        int syllables;
    } cases[] = {
        {"cat", 1},    {"make", 1},   {"state", 1}, {"sentence", 2}, {"capital", 3},
        {"little", 2}, {"people", 2}, {"free", 1},  {"the", 1},      {"yes", 1},
        {"Monday", 2}, {"every", 3},  {"goes", 1},  {"I'm", 1},      {"T", 1},
        {"Mrs", 1},    {"Eve", 1},    {"names", 2}, {"queue", 1},    {"table", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(readability_syllables(c.word), c.syllables) << c.word;
}

TEST(Readability, KnownTextsMeasureTheirGrade) {
    const struct {
        const char* text;
        int sentences, words, syllables, longest, longest_sentence;
        double grade;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0.0},
        {"The cat sat. It ran.", 2, 5, 5, 3, 3, -2.815},
        {"Every sentence starts with a\ncapital letter.", 1, 7, 13, 7, 7, 9.054},
        // Neither an initial nor a title ends a sentence.
        {"Mrs. Lee met T. J. Ruiz.", 1, 6, 6, 6, 6, -1.45},
        // A quotation's end ends the sentence it closes; one word, as in I'm.
        {"Ben said, \"Let's go.\" If words split it, it goes on.", 2, 11, 11, 7, 7, -1.645},
        // The list after a colon is a part of its own for the longest sentence, not for the
        // grade nor for the whole sentence; a text with no mark at the end is one sentence all
        // the same.
        {"A list: one, two, three, four, five, six", 1, 8, 8, 6, 8, -0.67},
        {"Go: a, b. Then: c, d, e, f.", 2, 8, 8, 4, 5, -2.23},
        {"Stop! Is it I? Yes.", 3, 5, 5, 3, 3, -3.14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReadingLevel level = readability_measure(c.text);
        EXPECT_EQ(level.sentences, c.sentences);
        EXPECT_EQ(level.words, c.words);
        EXPECT_EQ(level.syllables, c.syllables);
        EXPECT_EQ(level.longest, c.longest);
        EXPECT_EQ(level.longest_sentence, c.longest_sentence);
        EXPECT_NEAR(level.grade, c.grade, 0.005);
    }
}

// The shipped rules are read by children of 7 to 10, alone: lessons 1 to 11 at grade 3 at
// most, the rest at 4, no sentence longer than a child reads in one go, nor one read as a
// single long sentence with its list.
TEST(Readability, ShippedRulesStayWithinTheirGrade) {
    for (const char* folder : shipped_lesson_folders)
        for (int n = 1; n <= lesson_count; ++n) {
            lessons_set_dir(source_path(folder));
            SCOPED_TRACE(std::string(folder) + "/LEARN." + std::to_string(n));
            ASSERT_EQ(lesson_read(int16_t(n)), n);
            std::string rule;
            for (int l = 0; l < lesson.rule.line_count; ++l)
                rule += std::string(lesson.rule.lines[l]) + "\n";
            ReadingLevel level = readability_measure(rule);
            EXPECT_LE(level.grade, n <= 11 ? 3.0 : 4.0) << rule;
            EXPECT_LE(level.longest, 12) << rule;
            EXPECT_LT(level.longest_sentence, 20) << rule;
        }
    lessons_reset();
}

// The checker's summary gives the grade of the rule the program shows; a rule of no words (an
// empty line just after the heading ends it) has none, and is a warning at its line.
TEST(Readability, TheCheckersSummaryGradesTheRuleOrSaysThereIsNone) {
    const std::string shipped = read_text(source_path("LESSONS/LEARN.1"));
    const std::string heading = shipped.substr(0, shipped.find('\n') + 1);
    const std::string rest = shipped.substr(heading.size());
    const struct {
        const char* label;
        std::string file;
        const char* summary;
        const char* warning; // nullptr: none about the rule
    } cases[] = {
        {"the shipped lesson", shipped, "rule at grade 2.9\n", nullptr},
        {"an empty line after the heading", heading + "\n" + rest, "no rule to grade\n",
         "LEARN.1:2: warning: the rule has no words"},
        {"a rule of marks alone", heading + "... !!!\n" + rest.substr(rest.find("\n\n") + 1),
         "no rule to grade\n", "LEARN.1:2: warning: the rule has no words"},
        {"a word with no vowel", heading + "Brr.\n" + rest.substr(rest.find("\n\n") + 1),
         "rule at grade -3.4\n", nullptr},
        {"a word as long as a line",
         heading + std::string(40, 'b') + "\n" + rest.substr(rest.find("\n\n") + 1),
         "rule at grade -3.4\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string dir = temp_dir();
        write_text(dir + "/LEARN.1", c.file);
        RunResult r = run_plain({"--check", dir});
        size_t line = r.out.find(dir + "/LEARN.1: ");
        ASSERT_NE(line, std::string::npos) << r.out;
        std::string summary = r.out.substr(line, r.out.find('\n', line) + 1 - line);
        EXPECT_NE(summary.find(std::string("starting a sentence, ") + c.summary), std::string::npos)
            << summary;
        bool warned = r.out.find("the rule has no words") != std::string::npos;
        EXPECT_EQ(warned, c.warning != nullptr) << r.out;
        if (c.warning) {
            EXPECT_NE(r.out.find(dir + "/" + c.warning), std::string::npos) << r.out;
        }
    }
}
