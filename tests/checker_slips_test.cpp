// The teachers' checker against the slips a teacher makes in a lesson: a typo in a word's
// capitals, a small name, quotation or poem line, a capital on a word that stays small, a
// line that reads "Practice " or " " where the program looks for "Practice" or an empty line,
// characters a word processor puts in, a folder that is not the lessons folder.
#include "tests/checker_support.h"

#include "tools/check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The lesson with its line `number` replaced by `lines` (one or more).
std::string with_line(int number, const std::string& lines, std::string text = model_lesson) {
    return replace_line(std::move(text), number, lines);
}

// The findings about `file`: its lines with a line number, in the order given.
std::string findings(const std::string& text, const std::string& file) {
    std::string found;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.rfind(file + ":", 0) == 0 && line.find(": error: ") != std::string::npos)
            found += line + "\n";
        else if (line.rfind(file + ":", 0) == 0 && line.find(": warning: ") != std::string::npos)
            found += line + "\n";
        at = end + 1;
    }
    return found;
}

// The lesson with paragraphs that practise the rules of lessons 1, 2 and 4 (a sentence, I and
// a day), so that a lesson of those numbers is clean.
std::string practising(const std::string& text) {
    return with_line(14, "On Friday I sing.", with_line(11, "On Monday I nap.", text));
}

// The findings but those that say `what`.
std::string without_findings(const std::string& found, const std::string& what) {
    std::string kept;
    for (size_t at = 0, end; at < found.size(); at = end + 1) {
        end = found.find('\n', at);
        std::string line = found.substr(at, end - at + 1);
        if (line.find(what) == std::string::npos) kept += line;
    }
    return kept;
}

// Checks a folder of lesson `n` alone, as `text`.
std::string check_lesson_file(const std::string& text, int n = 1) {
    std::string dir = temp_dir();
    write_text(dir + "/LEARN." + std::to_string(n), text);
    return check_dir(dir).text;
}

} // namespace

// Each slip gives its one finding at its line; the right text beside it gives none.
TEST(CheckSlips, ASlipInTheTextIsFoundAtItsLine) {
    const char* poem = "Lesson 14: Poems";
    struct {
        int lesson; // the file's number: 3 is about names, 14 about poems
        int line;
        std::string text;
        const char* expected; // the one finding, or nullptr for none
    } cases[] = {
        {3, 11, "THe cat naps.",
         "LEARN.3:11: warning: \"THe\" has a capital inside the word: is it a slip for \"The\"?"},
        {3, 12, "It is wARm.",
         "LEARN.3:12: warning: \"wARm\" has a capital inside the word: is it "
         "a slip for \"warm\"?"},
        {3, 2, "Begin every SEntence",
         "LEARN.3:2: warning: \"SEntence\" has a capital inside the word"},
        {3, 6, "~THe dog runs.", "LEARN.3:6: warning: \"THe\" has a capital inside the word"},
        {3, 11, "We saw a TV, two DVDs and the USA.", nullptr},
        {3, 11, "Mr. McDonald, DeShawn and O'Brien ran.", nullptr},
        {3, 11, "We met Mr. brown.",
         "LEARN.3:11: warning: \"brown\" follows \"Mr.\" but is small: the name after a title "
         "starts with a capital"},
        {3, 11, "We met Dr. lin and Mrs. Lee.", "LEARN.3:11: warning: \"lin\" follows \"Dr.\""},
        {3, 11, "Mr. and Mrs. Lee came.", nullptr},
        {3, 11, "Jo said, \"our dog is big.\"",
         "LEARN.3:11: warning: \"our\" starts a quotation but is small: a pupil who writes "
         "\"Our\" is marked wrong"},
        {3, 11, "Jo said: \"we can go.\"", "LEARN.3:11: warning: \"we\" starts a quotation"},
        {3, 11, "Jo said, \"Our dog is big.\"", nullptr},
        {3, 11, "\"Come,\" said Jo, \"and see the pond.\"", nullptr},
        {3, 11, "\"Come,\" said Mr. Fox, \"and see.\"", nullptr},
        {3, 11, "\"Stop!\" said Jo, \"we must go.\"",
         "LEARN.3:11: warning: \"we\" starts a quotation"},
        {3, 11, "He called it \"a mess.\"", nullptr},
        {14, 1, "Lesson 14: Poems", nullptr},
        {14, 11, "The sun comes up,\nthe birds all sing.",
         "LEARN.14:12: warning: \"the\" starts a line of the poem but is small: a pupil who "
         "writes \"The\" is marked wrong"},
        {14, 11, "The sun comes up,\nThe birds all sing.", nullptr},
        {3, 11, "The sun comes up,\nthe birds all sing.", nullptr},
        {3, 8, "We play ball.",
         "LEARN.3:8: warning: this example group has no tilde, so Learn shows no capital of it in "
         "red"},
        {3, 11, "We went to The zoo.",
         "LEARN.3:11: warning: \"The\" is a capital in the middle of a sentence: a pupil who "
         "leaves \"the\" small is marked wrong"},
        // In a lesson that is not about names, the capital is named once, not also as a name.
        {1, 11, "We went to The zoo.", "LEARN.1:11: warning: \"The\" is a capital in the middle"},
        {1, 11, "THe cat naps.", "LEARN.1:11: warning: \"THe\" has a capital inside the word"},
        {3, 11, "We went to the zoo\nIn the spring, and we saw\nthe bears.",
         "LEARN.3:12: warning: \"In\" is a capital"},
        // Lines that all start with a capital are a poem's, in any lesson.
        {3, 11, "We went to the zoo\nIn the spring.", nullptr},
        {3, 11, "We swim in the Summer here.", "LEARN.3:11: warning: \"Summer\" is a capital"},
        {3, 11, "We read The Big Day at school.", nullptr},
        {3, 11, "We walked down Elm Street to school.", nullptr},
        {3, 11, "Here is the rule: The cat naps.", nullptr},
        {3, 11, "Dear Sam,\nMy dog is big.", nullptr},
        {3, 11, "We live on Elm St. it is quiet.",
         "LEARN.3:11: warning: \"it\" after \"St.\" reads as the start of a sentence but is "
         "small: a pupil who writes \"It\" is marked wrong (a comma after the short form keeps "
         "the sentence going)"},
        {3, 11, "In Jan. we ski.", "LEARN.3:11: warning: \"we\" after \"Jan.\" reads as the start"},
        {3, 11, "We live on Elm St. and Oak Ave.\nnear us.", nullptr},
        {3, 11, "We live on Elm St. It is quiet.", nullptr},
        {3, 11, "Elm St. is long.", nullptr},
    };
    for (const auto& c : cases) {
        std::string text = with_line(c.line, c.text);
        if (c.line != 1)
            text = with_line(
                1, c.lesson == 14 ? poem : "Lesson " + std::to_string(c.lesson) + ": Names", text);
        std::string name = "LEARN." + std::to_string(c.lesson);
        std::string found = findings(check_lesson_file(text, c.lesson), name);
        // The model's paragraphs around the slip give no name to practise lesson 3's rule;
        // that finding has tests of its own.
        found = without_findings(found, "has no capital by the rule of lesson");
        SCOPED_TRACE(c.text);
        if (c.expected) {
            EXPECT_EQ(found.rfind(c.expected, 0), 0u) << found;
            EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << found;
        } else {
            EXPECT_EQ(found, "");
        }
    }
}

// A line meant as "Practice", "End" or an empty line that the program does not read as one is
// the one finding, at its line, and not the many that would follow from it; the summary still
// counts what the program loads.
TEST(CheckSlips, AMarkerLineTheProgramDoesNotReadIsFoundAtItsLine) {
    struct {
        int line;
        const char* text;
        const char* expected;
        const char* summary;
    } cases[] = {
        {10, "Practice ",
         "LEARN.1:10: error: \"Practice \" has a blank after it: the examples end only at a line "
         "of exactly \"Practice\"\n",
         "LEARN.1: 4 examples, 0 paragraphs"},
        {10, " Practice", "LEARN.1:10: error: \" Practice\" has a blank before it", nullptr},
        {10, "practice", "LEARN.1:10: error: \"practice\" is not \"Practice\"", nullptr},
        {16, "End ",
         "LEARN.1:16: error: \"End \" has a blank after it: the lesson ends only at a line of "
         "exactly \"End\"\n",
         "LEARN.1: 2 examples, 2 paragraphs"},
        {9, " ",
         "LEARN.1:9: error: this line holds only blanks, so it does not end the example group "
         "above it, which is not shown\n",
         "LEARN.1: 1 examples, 2 paragraphs"},
        {15, "  ",
         "LEARN.1:15: error: this line holds only blanks, so it does not end the "
         "paragraph above it",
         "LEARN.1: 2 examples, 1 paragraphs"},
        {13, " ",
         "LEARN.1:13: warning: this line holds only blanks, so it does not end the paragraph: "
         "the next lines go on with it\n",
         "LEARN.1: 2 examples, 1 paragraphs"},
        // A line of blanks after the empty line is one empty line too many.
        {7, "\n ",
         "LEARN.1:8: warning: two empty lines in a row: this example group starts "
         "with an empty line\n",
         "LEARN.1: 2 examples, 2 paragraphs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string report = check_lesson_file(with_line(c.line, c.text));
        std::string found = findings(report, "LEARN.1");
        EXPECT_EQ(found.rfind(c.expected, 0), 0u) << found;
        EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << found;
        if (c.summary) {
            EXPECT_NE(report.find(c.summary), std::string::npos) << report;
        }
    }
}

// What a word processor puts in for a plain character is named, with what to type instead,
// as UTF-8 and as the single bytes of the Windows code page.
TEST(CheckSlips, ACurlyQuoteOrLongDashIsNamed) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"It\xE2\x80\x99s warm.", "LEARN.1:12: error: a curly quote: type ' instead\n"},
        {"It\x92s warm.", "LEARN.1:12: error: a curly quote: type ' instead\n"},
        {"\xE2\x80\x9CIt is,\xE2\x80\x9D he said.",
         "LEARN.1:12: error: a curly quote: type \" instead; 1 more character on this line is "
         "not plain ASCII\n"},
        {"\x93It is,\x94 he said.", "LEARN.1:12: error: a curly quote: type \" instead; 1 more"},
        {"It is warm \xE2\x80\x94 and wet.", "LEARN.1:12: error: a long dash: type - instead\n"},
        {"It is warm \xE2\x80\x93 and wet.", "LEARN.1:12: error: a long dash: type - instead\n"},
        {"It is warm \x97 and wet.", "LEARN.1:12: error: a long dash: type - instead\n"},
        {"It is warm\xE2\x80\xA6", "LEARN.1:12: error: three dots in one character: type ... "},
        {"It is\xC2\xA0warm.", "LEARN.1:12: error: a no-break space: type a blank instead\n"},
        {"It is caf\xC3\xA9.",
         "LEARN.1:12: error: \"\xC3\xA9\" is not a letter the program can show: write \"e\"\n"},
        {"It\xE2\x80\x99s w\xE2\x80\x99rm\xE2\x80\x94.",
         "LEARN.1:12: error: a curly quote: type ' instead; 2 more characters on this line are "
         "not plain ASCII\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string found = findings(check_lesson_file(with_line(12, c.text)), "LEARN.1");
        EXPECT_EQ(found.rfind(c.expected, 0), 0u) << found;
    }
}

// A folder that is not a whole lessons folder says so once: the lessons missing from it on
// one line, and the folder that holds LESSONS points to it.
TEST(CheckSlips, AFolderWithoutItsLessonsSaysSoOnce) {
    struct {
        std::vector<std::string> files;
        const char* expected;
        const char* last;
    } cases[] = {
        {{"LESSONS/LEARN.1", "LESSONS/APPLY.1"},
         ":0: error: no lesson here, but its folder LESSONS holds lessons: run quillby --check ",
         "0 lessons, 0 articles, 1 error, 0 warnings\n"},
        {{"LEARN.1"},
         ":0: warning: 19 lessons are missing (LEARN.2 to LEARN.20): choosing one shows a notice\n",
         "1 lessons, 0 articles, 0 errors, 1 warning\n"},
        {{"LEARN.2", "LEARN.4"},
         ":0: warning: 18 lessons are missing (LEARN.1, LEARN.3, LEARN.5 to LEARN.20)",
         "2 lessons, 0 articles, 0 errors, 1 warning\n"},
        {{"LEARN.1", "LEARN.4", "LEARN.5"},
         ":0: warning: 17 lessons are missing (LEARN.2, LEARN.3, LEARN.6 to LEARN.20)",
         nullptr},
        {{},
         ":0: error: no lesson the program can read",
         "0 lessons, 0 articles, 1 error, 0 "
         "warnings\n"},
    };
    for (const auto& c : cases) {
        std::string dir = temp_dir();
        std::filesystem::create_directory(dir + "/LESSONS");
        for (const std::string& name : c.files) {
            std::string n = name.substr(name.rfind('.') + 1);
            write_text(dir + "/" + name,
                       name.find("APPLY") != std::string::npos
                           ? "A Title\n\nIt is here.\n"
                           : practising(with_line(1, "Lesson " + n + ": Sentences")));
        }
        std::string report = check_dir(dir).text;
        SCOPED_TRACE(c.expected);
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        EXPECT_EQ(report.find("missing:"), std::string::npos) << report;
        if (c.last) {
            EXPECT_NE(report.find(c.last), std::string::npos) << report;
        }
    }
    // One lesson missing is named as before.
    std::string dir = temp_dir();
    for (int n = 1; n < 20; ++n)
        write_text(dir + "/LEARN." + std::to_string(n),
                   with_line(1, "Lesson " + std::to_string(n) + ": Sentences"));
    EXPECT_NE(check_dir(dir).text.find("LEARN.20:0: warning: missing: choosing Lesson 20 shows a "
                                       "notice\n"),
              std::string::npos);
}

// The findings come in the order of their lines, whichever part of the checker meets them,
// and the ones left out of a kind are counted where they begin.
TEST(CheckSlips, FindingsComeInLineOrder) {
    std::string text = with_line(14, "Birds s\xE9ng.", with_line(8, "~We ~play ball."));
    std::string many;
    for (int i = 0; i < 8; ++i) many += "The c\xE9t naps.\n";
    text = with_line(11, many + "It is warm.", text);
    std::string found = findings(check_lesson_file(text), "LEARN.1");
    std::vector<int> lines;
    for (size_t at = 0; at < found.size(); at = found.find('\n', at) + 1)
        lines.push_back(std::atoi(found.c_str() + at + std::string("LEARN.1:").size()));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << found;
    EXPECT_EQ(found.rfind("LEARN.1:8: warning: a tilde before \"p\"", 0), 0u) << found;
    // Nine lines with a letter that is not plain: five shown, the rest one line where they begin.
    EXPECT_NE(found.find("LEARN.1:15: error: \"\xC3\xA9\" is not a letter the program can show: "
                         "write \"e\"\n"
                         "LEARN.1:16: error: ... and 4 more like the one at line 15\n"),
              std::string::npos)
        << found;
    EXPECT_EQ(found.find("LEARN.1:21:"), std::string::npos) << found;
}
