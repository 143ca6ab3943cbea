// The teachers' checker of lesson and article files.
#include "tests/checker_support.h"

#include "tools/check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const good_article = "My Pet Fish\n"
                                 "I have a fish named Bubbles.\n"
                                 "She lives in a bowl.\n";

// The lines about one file.
int count_lines(const std::string& text, const std::string& file) {
    int n = 0;
    for (size_t at = 0; (at = text.find("\n" + file + ":", at)) != std::string::npos; ++at) ++n;
    return n + (text.rfind(file + ":", 0) == 0 ? 1 : 0);
}

// Runs the checker on a directory holding LEARN.1 and APPLY.1 (either may be replaced).
Checked check(const std::string& lesson_text, const std::string& article_text = good_article,
              const std::vector<std::pair<std::string, std::string>>& more = {}) {
    std::string dir = temp_dir();
    if (!lesson_text.empty()) write_text(dir + "/LEARN.1", lesson_text);
    if (!article_text.empty()) write_text(dir + "/APPLY.1", article_text);
    for (auto& [name, text] : more) write_text(dir + "/" + name, text);
    return check_dir(dir);
}

// The warnings about one file.
std::string warnings(const std::string& text, const std::string& file) {
    std::string found;
    for (size_t at = 0; (at = text.find(file + ":", at)) != std::string::npos; ++at) {
        std::string line = text.substr(at, text.find('\n', at) - at);
        if ((at == 0 || text[at - 1] == '\n') && line.find(": warning: ") != std::string::npos)
            found += line + "\n";
    }
    return found;
}

// The warnings about LEARN.1 that are about sentence starts and the word I.
std::string sentence_warnings(const std::string& text) {
    std::string found, all = warnings(text, "LEARN.1");
    for (size_t at = 0, end; at < all.size(); at = end + 1) {
        end = all.find('\n', at);
        std::string line = all.substr(at, end - at + 1);
        if (line.find("not by this lesson's rule") == std::string::npos) found += line;
    }
    return found;
}

std::string repeat_lines(const std::string& line, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "\n" : "") + line;
    return text;
}

std::string replace_all(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

} // namespace

TEST(Check, GoodFilesPassWithASummaryPerFile) {
    Checked c = check(model_lesson);
    EXPECT_EQ(c.status, 0) << c.text;
    EXPECT_EQ(c.text.find("error:"), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("LEARN.1: 2 examples, 2 paragraphs, 3 capitals, 3 starting a sentence"),
              std::string::npos)
        << c.text;
    EXPECT_NE(c.text.find("APPLY.1: 3 lines, 6 capitals, 3 starting a sentence"), std::string::npos)
        << c.text;
}

// The summary tells a teacher how many of a lesson's capitals are sentence starts, and so how
// many exercise the lesson's own rule: here 3 of 10.
TEST(Check, TheSummaryCountsTheCapitalsThatStartASentence) {
    Checked c = check(replace_line(model_lesson, 11, "On Monday, Mrs. Lee and I met T. J. Lin."),
                      "  A Walk\n\non Monday, we walked. we saw Mr. Fox.\n");
    EXPECT_NE(c.text.find("LEARN.1: 2 examples, 2 paragraphs, 10 capitals, 3 starting a sentence"),
              std::string::npos)
        << c.text;
    EXPECT_NE(c.text.find("APPLY.1: 3 lines, 5 capitals, 1 starting a sentence"), std::string::npos)
        << c.text;
    EXPECT_NE(c.text.find("APPLY.1:3: warning: \"on\" starts a sentence but is small: a pupil who "
                          "writes \"On\" is marked wrong"),
              std::string::npos)
        << c.text;
    EXPECT_NE(c.text.find("APPLY.1:3: warning: \"we\" starts"), std::string::npos) << c.text;
    // T. J. Lin is a name no rule of lesson 1 explains.
    EXPECT_NE(c.text.find("LEARN.1:11: warning: \"T\", \"J\" and \"Lin\" are capitals only as "
                          "names, not by this lesson's rule"),
              std::string::npos)
        << c.text;
    // The last line totals them with the one warning for the nineteen lessons not there.
    EXPECT_NE(c.text.find("1 lessons, 1 articles, 0 errors, 4 warnings\n"), std::string::npos)
        << c.text;
}

// A small letter where a sentence starts, or a small "i" alone, is a capital the pupil is sure
// to put back and be marked wrong for. The paragraph stands at lines 11 and 12 of the lesson.
TEST(Check, ASmallLetterWhereASentenceStartsWarns) {
    struct {
        const char* paragraph;
        const char* expected; // the warning, or nullptr for none
    } cases[] = {
        {"my hamster Nibbles runs on a wheel.", "LEARN.1:11: warning: \"my\" starts a sentence"},
        {"Nibbles eats. then he naps.", "LEARN.1:11: warning: \"then\" starts"},
        {"Is it time? yes, it is.", "LEARN.1:11: warning: \"yes\" starts"},
        {"We won! we cheered.", "LEARN.1:11: warning: \"we\" starts"},
        {"It rained.\nthen it snowed.", "LEARN.1:12: warning: \"then\" starts"},
        {"\"we can go,\" said Jo.", "LEARN.1:11: warning: \"we\" starts"},
        {"Jo said. \"we can go.\"", "LEARN.1:11: warning: \"we\" starts"},
        {"\"Stop.\" said Jo.", "LEARN.1:11: warning: \"said\" starts"},
        {"Sam and i went home.", "LEARN.1:11: warning: a small \"i\" on its own"},
        {"Then i'm going home.", "LEARN.1:11: warning: a small \"i\" on its own"},
        {"We sat. I said, \"i can see.\"", "LEARN.1:11: warning: a small \"i\" on its own"},
        // A closing quote after ! or ? ends the quotation; the sentence goes on.
        {"\"Stop!\" said Jo.", nullptr},
        {"\"Can we go?\" asked Kim.", nullptr},
        // Short forms and initials do not end a sentence, nor does a pause of three periods.
        {"Mrs. Lee lives on Elm St. and Oak Ave.\nnear us.", nullptr},
        {"T. J. Ruiz came at 7 a.m. on Jan. 5.", nullptr},
        {"We waited... and waited.", nullptr},
        {"We flew to Hawai'i. It was warm.", nullptr},
        {"I think that is it. I like it.", nullptr},
    };
    for (auto& c : cases) {
        std::string paragraph = c.paragraph;
        std::string lesson = replace_line(model_lesson, 11, paragraph);
        if (paragraph.find('\n') == std::string::npos) lesson = replace_line(lesson, 12, "Go.");
        Checked r = check(lesson);
        if (c.expected)
            EXPECT_NE(r.text.find(c.expected), std::string::npos) << c.paragraph << "\n" << r.text;
        else
            EXPECT_EQ(sentence_warnings(r.text), "") << c.paragraph;
        EXPECT_EQ(r.status, 0) << c.paragraph << "\n" << r.text;
    }
}

// A capital that only "a name" explains, in a lesson about something else, is often a slip
// or a name a child cannot know; one that the lesson's rule or a cue explains is not.
TEST(Check, ACapitalOnlyANameExplainsWarns) {
    const struct {
        int lesson;
        const char* paragraph;
        const char* expected; // nullptr: no such warning
    } cases[] = {
        {4, "We met Zingo on Monday.",
         "LEARN.4:11: warning: \"Zingo\" is a capital only as a name, not by this lesson's rule"},
        {18, "We met Zingo on Monday.", nullptr},           // brand names are lesson 18's rule
        {4, "We ate Zingo chips on Monday.", nullptr},      // a brand, by the thing it names
        {4, "My dog named Scout runs on Monday.", nullptr}, // a pet's name, by its cue
        {4, "Dr. Shah comes on Monday.", nullptr},          // a person's name after a title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paragraph);
        std::string name = "LEARN." + std::to_string(c.lesson);
        std::string lesson = replace_line(replace_line(model_lesson, 11, c.paragraph), 12, "Go.");
        Checked r = check("", good_article, {{name, lesson}});
        bool warned = r.text.find("only as a name") != std::string::npos;
        EXPECT_EQ(warned, c.expected != nullptr) << r.text;
        if (c.expected) {
            EXPECT_NE(r.text.find(c.expected), std::string::npos) << r.text;
        }
        EXPECT_EQ(r.status, 0) << r.text;
    }
}

TEST(Check, ExplainListsEachCapitalWithItsRule) {
    RunResult r = run_plain({"--check", "--explain", "LESSONS/LEARN.4"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"LESSONS/LEARN.4:17:1: We: sentence start (lesson 1)\n",
          "LESSONS/LEARN.4:17:19: Tuesday: day (lesson 4)\n",
          "LESSONS/LEARN.4: 26 words with capitals: 9 sentence starts, 17 days\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    RunResult article = run_plain({"--check", "--explain", "LESSONS/APPLY.8"});
    EXPECT_NE(article.out.find(":13:14: Zingo: brand name (lesson 18)\n"), std::string::npos)
        << article.out;
    EXPECT_NE(article.out.find(":6:23: Mayor: title like Dr. (lesson 15)\n"), std::string::npos)
        << article.out;
    RunResult bad = run_plain({"--check", "--explain", "README.md"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("the name says neither a lesson"), std::string::npos) << bad.err;
}

// The heading gives the picker's caption only when it reads "Lesson N: caption" with the file's
// own number; the slips that leave the built-in caption, or a caption cut on the top row, warn.
TEST(Check, AHeadingThatDoesNotGiveItsCaptionWarns) {
    const std::string forty(40, 'a');
    struct {
        std::string heading;
        const char* expected; // the warning, or nullptr for none
    } cases[] = {
        {"Lesson 2: The first word",
         "LEARN.1:1: warning: the heading reads \"Lesson 2:\" in lesson 1, so the picker shows "
         "the built-in caption; write \"Lesson 1:\""},
        {"Lesson 01: The first word", "LEARN.1:1: warning: the heading reads \"Lesson 01:\""},
        {"Lesson 1:  ", "LEARN.1:1: warning: nothing follows \"Lesson 1:\""},
        {"Lesson 1: " + forty + "b",
         "LEARN.1:1: warning: the caption is 41 characters long; the picker's top row shows 40"},
        {"Lesson 1: " + forty + "   ", nullptr},
        {"Lesson 1: Starting sentences", nullptr},
        {"Sentences", nullptr},
        {"Lesson one: Sentences", nullptr},
    };
    for (auto& c : cases) {
        Checked r = check(replace_line(model_lesson, 1, c.heading));
        if (c.expected)
            EXPECT_NE(r.text.find(c.expected), std::string::npos) << c.heading << "\n" << r.text;
        else
            EXPECT_EQ(warnings(r.text, "LEARN.1"), "") << c.heading;
        EXPECT_EQ(r.status, 0) << c.heading << "\n" << r.text;
    }
}

TEST(Check, EachProblemIsReportedAtItsLine) {
    const std::string long_line(41, 'a');
    struct {
        const char* what;
        std::string lesson, article;
        const char* expected;
        bool error;
    } cases[] = {
        {"no Practice", replace_line(model_lesson, 10, "Practise"), good_article,
         "LEARN.1:16: error: no \"Practice\" line", true},
        {"no End", replace_line(model_lesson, 16, "The end"), good_article,
         "LEARN.1:16: error: no \"End\" line", true},
        {"long rule line", replace_line(model_lesson, 2, "B" + long_line), good_article,
         "LEARN.1:2: error: this rule line is 42", true},
        {"long practice line", replace_line(model_lesson, 12, "I" + long_line), good_article,
         "LEARN.1:12: error: this practice line is 42", true},
        {"tilde at the end", replace_line(model_lesson, 8, "~We play ball~"), good_article,
         "LEARN.1:8: error: a tilde at the end", true},
        {"tilde before a small letter", replace_line(model_lesson, 8, "~We ~play ball."),
         good_article, "LEARN.1:8: warning: a tilde before \"p\"", false},
        {"paragraph without a capital", replace_line(model_lesson, 14, "birds sing."), good_article,
         "LEARN.1:14: error: this paragraph has no capital", true},
        {"accented letter of the Windows code page",
         replace_line(model_lesson, 11, "The caf\xe9 naps."), good_article,
         "LEARN.1:11: error: \"\xC3\xA9\" is not a letter the program can show", true},
        {"tab", replace_line(model_lesson, 11, "The\tcat naps."), good_article,
         "LEARN.1:11: error: a tab: type blanks instead", true},
        {"no line end at the end", std::string(model_lesson, std::strlen(model_lesson) - 1),
         good_article, "LEARN.1:16: error: the last line has no line end", true},
        {"unfinished last group", replace_line(model_lesson, 9, "~It is sunny."), good_article,
         "LEARN.1:8: error: this example group has no empty line", true},
        {"repeated paragraph", replace_line(model_lesson, 14, "The cat naps.\nIt is warm."),
         good_article, "LEARN.1:14: warning: this paragraph repeats", false},
        {"long article line", model_lesson, "My Pet Fish\nI" + long_line + "\n",
         "APPLY.1:2: error: this line is 42", true},
        {"long title", model_lesson, "The Longest Title That Anyone Wrote\nA.\n",
         "APPLY.1:1: error: the title is 35", true},
        {"article without a capital", model_lesson, "my fish\nshe swims.\n",
         "APPLY.1:1: error: the article has no capital", true},
        {"example group of 26 lines", replace_line(model_lesson, 8, repeat_lines("~We.", 26)),
         good_article, "LEARN.1:33: error: an example group holds at most 25 lines", true},
        {"byte-order mark", "\xEF\xBB\xBF" + std::string(model_lesson), good_article,
         "LEARN.1:1: warning: the file begins with a byte-order mark, which is skipped", false},
        {"line ends of carriage returns only", replace_all(model_lesson, '\n', '\r'), good_article,
         "LEARN.1:1: error: a carriage return without a line feed", true},
        {"several bad bytes on a line", replace_line(model_lesson, 11, "\x80\x81\x82 naps."),
         good_article,
         "LEARN.1:11: error: byte 0x80 is not printable ASCII, nor are 2 more on "
         "this line\n",
         true},
    };
    for (auto& c : cases) {
        Checked r = check(c.lesson, c.article);
        EXPECT_NE(r.text.find(c.expected), std::string::npos) << c.what << "\n" << r.text;
        EXPECT_EQ(r.status, c.error ? 1 : 0) << c.what << "\n" << r.text;
    }
}

TEST(Check, TextThatWillNotFitTheScreenRows) {
    std::string rule;
    for (int i = 0; i < 11; ++i) rule += "Rule line.\n";
    std::string tall = "Title\n" + rule +
                       "\nExamples\n~A.\n\n~B.\n\n~C.\n\nPractice\nOne.\nTwo.\nThree.\nFour.\n"
                       "Five.\n\nEnd\n";
    Checked c = check(tall);
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.text.find("LEARN.1:19: error: the examples reach row 20"), std::string::npos)
        << c.text;
    EXPECT_NE(c.text.find("LEARN.1:22: error: the rule and this paragraph take 16"),
              std::string::npos)
        << c.text;

    std::string article = "Title\n";
    for (int i = 0; i < 23; ++i) article += "A line.\n";
    Checked a = check(model_lesson, article);
    EXPECT_NE(a.text.find("APPLY.1:23: error: the article has 24 lines"), std::string::npos)
        << a.text;
}

// Of a long article the program loads 25 lines: the findings and the summary give that one
// count, and the capitals counted are those of the lines loaded.
TEST(Check, AnArticlePastItsStoreSaysTheLinesTheProgramLoads) {
    std::string article = "Title\n";
    for (int i = 0; i < 201; ++i) article += "A line.\n";
    Checked a = check(model_lesson, article);
    for (const char* expected : {"APPLY.1:23: error: the article has 25 lines; at most 22 fit "
                                 "above the prompt on row 23\n",
                                 "APPLY.1:26: error: an article holds at most 25 lines\n",
                                 "APPLY.1: 25 lines, 25 capitals, 25 starting a sentence\n"})
        EXPECT_NE(a.text.find(expected), std::string::npos) << expected << "\n" << a.text;
    EXPECT_EQ(a.text.find("202"), std::string::npos) << a.text;
}

TEST(Check, BlockOverTheLimits) {
    std::string many = "Title\nRule.\n\nExamples\n~A.\n\nPractice\n";
    for (int i = 0; i < 11; ++i) many += "Paragraph " + std::to_string(i) + ".\n\n";
    many += "End\n";
    Checked c = check(many);
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.text.find("LEARN.1:28: error: more than 10 paragraphs"), std::string::npos)
        << c.text;
}

TEST(Check, MissingArticleNumberStopsTheList) {
    Checked c = check(model_lesson, good_article, {{"APPLY.3", good_article}});
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.text.find("APPLY.3:1: error: APPLY.2 is missing"), std::string::npos) << c.text;
}

TEST(Check, ShippedLessonsHaveNoErrorsAndNoWarnings) {
    for (const char* folder : shipped_lesson_folders) {
        int status = 0;
        std::string text =
            written_by([&](std::FILE* out) { status = check_lessons(source_path(folder), out); });
        EXPECT_EQ(status, 0) << text;
        EXPECT_EQ(text.find("error:"), std::string::npos) << text;
        EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
        EXPECT_NE(text.find("20 lessons, 10 articles, 0 errors, 0 warnings\n"), std::string::npos)
            << text;
    }
}

// Files that are not what a lesson should be: each is reported as what it is, the check ends
// (a named pipe or /dev/zero never holds it up), and it does not count as a lesson.
TEST(Check, WhatIsNotARegularFileIsReportedAsWhatItIs) {
    struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* expected;
    } cases[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "LEARN.1:0: error: cannot read the file: a named pipe, not a file"},
        {"link to /dev/zero",
         [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         "LEARN.1:0: error: cannot read the file: a device, not a file"},
        {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
         "LEARN.1:0: error: cannot read the file: a directory, not a file"},
    };
    for (auto& c : cases) {
        std::string dir = temp_dir();
        c.make(dir + "/LEARN.1");
        // Lesson 2 with the word I in each paragraph, headed as lesson 1.
        write_text(dir + "/LEARN.2",
                   replace_line(replace_line(model_lesson, 14, "I sing."), 11, "I nap."));
        Checked r = check_dir(dir);
        EXPECT_NE(r.text.find(c.expected), std::string::npos) << c.what << "\n" << r.text;
        EXPECT_NE(r.text.find("1 lessons, 0 articles, 1 error, 2 warnings\n"), std::string::npos)
            << c.what << "\n"
            << r.text;
        EXPECT_EQ(r.status, 1) << c.what;
    }
}

// However large or faulty a file, the report stays short: a handful of each kind of finding,
// then how many more there were, and the file is read no further than the program reads it.
TEST(Check, AHugeOrBinaryFileGivesAShortReport) {
    struct {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"a megabyte of empty lines", std::string(1 << 20, '\n'),
         "error: the file is longer than 65536 bytes; the program reads no further"},
        {"a megabyte of NUL bytes", std::string(1 << 20, '\0'),
         "LEARN.1:1: error: byte 0x00 is not printable ASCII, nor are 65535 more on this line"},
        {"lines of bytes above 0x7F", repeat_lines(std::string(63, '\xC3'), 128),
         "error: ... and 123 more like the one at line 5"},
    };
    for (auto& c : cases) {
        Checked r = check(c.bytes);
        EXPECT_NE(r.text.find(c.expected), std::string::npos) << c.what << "\n" << r.text;
        EXPECT_LT(count_lines(r.text, "LEARN.1"), 30) << c.what << "\n" << r.text;
        EXPECT_EQ(r.status, 1) << c.what;
    }
}

// A finding quotes a short part of a word, however long the word is in the file.
TEST(Check, AHugeWordIsQuotedShort) {
    Checked r = check(model_lesson, "A Title\n\n" + std::string(100000, 'x') + "\n");
    EXPECT_NE(r.text.find("\"xxxxxxxxxxxxxxxxxxxx...\" starts a sentence"), std::string::npos)
        << r.text.substr(0, 2000);
    EXPECT_LT(r.text.size(), 4000u) << r.text.substr(0, 2000);
}

// A folder with nothing the program can read is an error; a name that is nearly right says
// what to rename it to.
TEST(Check, AFolderWithoutUsableLessonsIsAnError) {
    struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> expected;
    } cases[] = {
        {"empty folder", {}, {"error: no lesson the program can read", "0 lessons, 0 articles"}},
        {"small letters",
         {"learn.1", "apply.1"},
         {"learn.1:0: error: the program does not read this name: rename it LEARN.1",
          "apply.1:0: error: the program does not read this name: rename it APPLY.1"}},
        {"an editor's ending",
         {"LEARN.1.txt", "Learn.02"},
         {"LEARN.1.txt:0: error: the program does not read this name: rename it LEARN.1",
          "Learn.02:0: error: the program does not read this name: rename it LEARN.2",
          ":0: warning: 18 lessons are missing (LEARN.3 to LEARN.20)"}},
    };
    for (auto& c : cases) {
        std::string dir = temp_dir();
        for (const std::string& name : c.names) write_text(dir + "/" + name, model_lesson);
        Checked r = check_dir(dir);
        for (const std::string& e : c.expected)
            EXPECT_NE(r.text.find(e), std::string::npos) << c.what << ": " << e << "\n" << r.text;
        EXPECT_NE(r.text.find("error: no lesson the program can read"), std::string::npos)
            << c.what << "\n"
            << r.text;
        EXPECT_EQ(r.status, 1) << c.what;
    }
}

// Run as a user who may not read: root reads everything, so the check runs in a child that
// gives root up first.
static Checked check_without_permission(const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "no pipe"};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        Checked r = check_dir(dir);
        ssize_t ignored = write(fds[1], r.text.data(), r.text.size());
        (void)ignored;
        _exit(r.status);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(fds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

TEST(Check, WhatCannotBeReadSaysSo) {
    std::string dir = temp_dir();
    write_text(dir + "/LEARN.1", model_lesson);
    write_text(dir + "/LEARN.2", model_lesson);
    chmod(dir.c_str(), 0755);
    chmod((dir + "/LEARN.1").c_str(), 0);
    Checked file = check_without_permission(dir);
    EXPECT_NE(file.text.find("LEARN.1:0: error: cannot read the file: Permission denied"),
              std::string::npos)
        << file.text;
    EXPECT_EQ(file.text.find("LEARN.1:0: warning: missing"), std::string::npos) << file.text;
    EXPECT_EQ(file.status, 1);

    std::string closed = temp_dir();
    write_text(closed + "/LEARN.1", model_lesson);
    chmod(closed.c_str(), 0);
    Checked folder = check_without_permission(closed);
    chmod(closed.c_str(), 0755);
    EXPECT_NE(folder.text.find(":0: error: cannot read the folder: Permission denied"),
              std::string::npos)
        << folder.text;
    EXPECT_EQ(folder.status, 1);
}

// One file checked alone (the teacher's desk checks the file being edited at each key) says of
// it what the folder's check says of it, and only that; a name that is no lesson's is refused.
TEST(Check, OneFileAloneGetsTheFindingsOfTheFolderCheck) {
    const std::string slipped = replace_line(model_lesson, 11, "the cat naps on tuesday.");
    const std::string long_article = good_article + repeat_lines("More text.", 30) + "\n";
    struct {
        const char* label;
        const char* name;
        std::string text;
        int status;
    } cases[] = {
        {"a clean lesson", "LEARN.1", model_lesson, 0},
        {"a lesson with a slip", "LEARN.1", slipped, 0},
        {"a lesson with an error", "LEARN.1", replace_line(model_lesson, 16, "The end"), 1},
        {"a clean article", "APPLY.1", good_article, 0},
        {"an article past its store", "APPLY.1", long_article, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string dir = temp_dir();
        write_text(dir + "/" + c.name, c.text);
        Checked folder = check_dir(dir);
        std::string about; // the folder check's lines about this file
        for (size_t at = 0, end; at < folder.text.size(); at = end + 1) {
            end = folder.text.find('\n', at);
            std::string line = folder.text.substr(at, end - at + 1);
            if (line.rfind(std::string(c.name) + ":", 0) == 0) about += line;
        }
        int status = 0;
        std::string alone = written_by(
            [&](std::FILE* out) { status = check_lesson_file(dir + "/" + c.name, c.name, out); });
        for (size_t at; (at = alone.find(dir + "/")) != std::string::npos;)
            alone.erase(at, dir.size() + 1);
        EXPECT_EQ(alone, about);
        EXPECT_EQ(status, c.status) << alone;
    }
    const std::string dir = temp_dir();
    write_text(dir + "/LEARN.21", model_lesson);
    for (const char* name : {"LEARN.21", "APPLY.0", "learn.1", "LEARN.01", "NOTES"}) {
        std::string out = written_by(
            [&](std::FILE* f) { EXPECT_EQ(check_lesson_file(dir + "/LEARN.21", name, f), 1); });
        EXPECT_EQ(out, "") << name;
    }
}

TEST(Check, FileNamesGiveTheirNumberAndKind) {
    struct {
        const char* name;
        int number;
        bool article;
    } cases[] = {
        {"LEARN.1", 1, false},  {"LEARN.20", 20, false}, {"APPLY.10", 10, true},
        {"LEARN.21", 0, false}, {"APPLY.11", 0, true},   {"LEARN.0", 0, false},
        {"LEARN.07", 0, false}, {"learn.1", 0, false},   {"LEARN.1.txt", 0, false},
        {"LEARN.", 0, false},   {"APPLY.1x", 0, true},   {"NOTES", 0, false},
    };
    for (const auto& c : cases) {
        bool article = !c.article;
        EXPECT_EQ(check_file_number(c.name, article), c.number) << c.name;
        if (c.number) {
            EXPECT_EQ(article, c.article) << c.name;
        }
    }
}
