// The teachers' printable worksheets.
#include "tests/support.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string writing_line = "    " + std::string(40, '_') + "\n";

} // namespace

// The pupil's page: a name and date line, the rule, each line lowered with a line to write it
// on; the answer key on a page of its own, after the one form feed.
TEST(Worksheet, LessonWithItsCapitalsLoweredThenTheAnswersOnAPageOfTheirOwn) {
    RunResult r = run_plain({"--lessons", fixture_path("worksheet"), "--worksheet", "lesson", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\f'), 1) << r.out;
    const std::string pupil = r.out.substr(0, r.out.find('\f'));
    const std::string key = r.out.substr(r.out.find('\f'));
    EXPECT_EQ(pupil.rfind("Lesson 1: The first word of a sentence\n\nName: ___", 0), 0u) << pupil;
    EXPECT_NE(pupil.find("Date: ___"), std::string::npos) << pupil;
    EXPECT_NE(pupil.find("Begin every sentence\nwith a capital letter.\n"), std::string::npos);
    EXPECT_NE(pupil.find(" 1. the cat naps.\n" + writing_line + "    it is warm.\n" + writing_line +
                         "\n 2. birds sing.\n" + writing_line),
              std::string::npos)
        << pupil;
    EXPECT_EQ(pupil.find("The cat naps."), std::string::npos) << pupil;
    EXPECT_EQ(key.rfind("\fAnswer key: Lesson 1: The first word of a sentence\n\n", 0), 0u) << key;
    EXPECT_NE(key.find(" 1. The cat naps.\n    It is warm.\n\n 2. Birds sing.\n"),
              std::string::npos)
        << key;
    EXPECT_EQ(key.find("___"), std::string::npos) << key;
}

// An article's title keeps its centring, and the empty line below it prints empty, with no
// line to write on.
TEST(Worksheet, ArticleKeepsItsCentredTitleAndEmptyLine) {
    RunResult r =
        run_plain({"--lessons", fixture_path("worksheet"), "--worksheet", "article", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string title(18, ' ');
    EXPECT_NE(r.out.find("\n\n" + title + "my pet fish\n" + writing_line +
                         "\n    i have a fish named bubbles.\n" + writing_line),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\f"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n" + title + "My Pet Fish\n\n    I have a fish named Bubbles.\n"),
              std::string::npos)
        << r.out;
}

// The same worksheet as a page to print: the text escaped, the key after a page break, and
// nothing on standard output.
TEST(Worksheet, HtmlPageToPrint) {
    std::string page = temp_dir() + "/sheet.html";
    RunResult r = run_plain(
        {"--lessons", fixture_path("worksheet"), "--worksheet", "lesson", "1", "--html", page});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    std::string html = read_text(page);
    size_t key = html.find("<section class=\"key\">");
    ASSERT_NE(key, std::string::npos) << html;
    EXPECT_NE(html.find(".key { break-before: page; page-break-before: always; }"),
              std::string::npos);
    EXPECT_NE(html.find("Name: <span></span> Date: <span></span>"), std::string::npos);
    size_t question = html.find("jo &amp; max wrote &lt;b&gt; on the board.</p>"
                                "<div class=\"write\"></div>");
    EXPECT_LT(question, key) << html;
    EXPECT_NE(html.find("Jo &amp; Max wrote &lt;b&gt; on the board.", key), std::string::npos)
        << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos) << html;
}

// A page named like a file the worksheet reads would destroy it; one that cannot be written
// is an error with its reason.
TEST(Worksheet, HtmlNeverWritesOverALessonAndSaysWhyItCannotWrite) {
    std::string dir = temp_dir();
    for (const char* name : {"LEARN.1", "APPLY.1"})
        write_text(dir + "/" + name, read_text(fixture_path("worksheet") + "/" + name));
    ASSERT_EQ(symlink((dir + "/LEARN.1").c_str(), (dir + "/link.html").c_str()), 0);
    const struct {
        const char* label;
        std::string out;
        int status;
        std::string expected;
    } cases[] = {
        {"the lesson printed", dir + "/LEARN.1", 2,
         "--html " + dir + "/LEARN.1 would be written over a lesson " + dir + "/LEARN.1"},
        {"another input", dir + "/./APPLY.1", 2,
         "--html " + dir + "/./APPLY.1 would be written over an article " + dir + "/APPLY.1"},
        {"a link to the lesson", dir + "/link.html", 2,
         "would be written over a lesson " + dir + "/LEARN.1"},
        {"a missing folder", dir + "/no/sheet.html", 1,
         "cannot write " + dir + "/no/sheet.html: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RunResult r = run_plain({"--lessons", dir, "--worksheet", "lesson", "1", "--html", c.out});
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(read_text(dir + "/LEARN.1"), read_text(fixture_path("worksheet") + "/LEARN.1"));
        EXPECT_EQ(read_text(dir + "/APPLY.1"), read_text(fixture_path("worksheet") + "/APPLY.1"));
    }
}

TEST(Worksheet, UnknownNumbersAreClearErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"lesson", "21"},
                                          {"article", "0"},
                                          {"lesson", "x"},
                                          {"poem", "1"}}) {
        std::vector<std::string> all = {"--worksheet"};
        all.insert(all.end(), args.begin(), args.end());
        RunResult r = run_plain(all);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty());
    }
}

// A worksheet with nothing to print, or of a file that cannot be read, is an error rather than
// a heading with nothing under it.
TEST(Worksheet, NothingToPrintIsAnError) {
    struct {
        const char* what;
        std::vector<std::string> args;
        std::function<void(const std::string&)> make;
        const char* expected;
    } cases[] = {
        {"lesson without paragraphs",
         {"lesson", "1"},
         [](const std::string& dir) { write_text(dir + "/LEARN.1", "Title\nRule.\n\n"); },
         "LEARN.1 has no practice paragraph to print"},
        {"empty article",
         {"article", "1"},
         [](const std::string& dir) { write_text(dir + "/APPLY.1", ""); },
         "APPLY.1 has no lines to print"},
        {"named pipe",
         {"lesson", "1"},
         [](const std::string& dir) { mkfifo((dir + "/LEARN.1").c_str(), 0644); },
         "LEARN.1: a named pipe, not a file"},
        {"a file whose reading fails (a kernel file)",
         {"lesson", "1"},
         [](const std::string& dir) {
             std::filesystem::create_symlink("/proc/self/mem", dir + "/LEARN.1");
         },
         "LEARN.1: read error"},
    };
    for (auto& c : cases) {
        std::string dir = temp_dir();
        c.make(dir);
        std::vector<std::string> args = {"--lessons", dir, "--worksheet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_plain(args);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.what << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.what << "\n" << r.out;
    }
}

// The answer key ends with each capital's rule, by paragraph, long lists wrapped.
TEST(Worksheet, TheAnswerKeyNamesEachCapitalsRule) {
    const struct {
        const char* kind;
        const char* key;
    } cases[] = {
        {"lesson",
         "\nCapitals by rule\n\n 1. The: sentence start (lesson 1); It: sentence start (lesson 1)\n"
         " 2. Birds: sentence start (lesson 1)\n"},
        {"article", "\nCapitals by rule\n\n    My: title word (lesson 12); Pet: title word "
                    "(lesson 12);\n    Fish: title word (lesson 12); I: word I (lesson 2);\n"
                    "    Bubbles: pet's name (lesson 3)\n"},
    };
    for (const auto& c : cases) {
        RunResult r =
            run_plain({"--lessons", fixture_path("worksheet"), "--worksheet", c.kind, "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        size_t key = r.out.find(c.key);
        EXPECT_NE(key, std::string::npos) << r.out;
        EXPECT_GT(key, r.out.find("Answer key")) << c.kind;
    }
}

// Bytes of a lesson that would act on the terminal (an escape sequence retitles or clears it)
// or turn the direction of the page's text are printed as the checker names them, on paper
// and on the web page.
TEST(Worksheet, ControlBytesAreShownNotSent) {
    std::string dir = temp_dir();
    write_text(dir + "/LEARN.1",
               "Lesson 1: Names\x1B]0;owned\x07\nBegin every sentence\x1B[2J\n\n"
               "Examples\n~The dog runs.\n\nPractice\nThe cat\x9B naps \xE2\x80\xAE.\n\nEnd\n");
    RunResult r = run_plain({"--lessons", dir, "--worksheet", "lesson", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult page =
        run_plain({"--lessons", dir, "--worksheet", "lesson", "1", "--html", dir + "/page.html"});
    ASSERT_EQ(page.status, 0) << page.err;
    for (const std::string& sheet : {r.out, read_text(dir + "/page.html")}) {
        EXPECT_EQ(sheet.find_first_of("\x1B\x07\x9B\xE2"), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("Begin every sentence\\x1B[2J"), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("the cat\\x9B naps \\xE2\\x80\\xAE."), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("The cat\\x9B naps \\xE2\\x80\\xAE."), std::string::npos) << sheet;
    }
}

// The printed page of an article is headed by its title, which the text to correct then leaves
// out, with its capitals in the key's rules.
TEST(Worksheet, AnArticlesPageIsHeadedByItsTitle) {
    std::string page = temp_dir() + "/sheet.html";
    RunResult r = run_plain(
        {"--lessons", fixture_path("worksheet"), "--worksheet", "article", "1", "--html", page});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string html = read_text(page);
    size_t key = html.find("<section class=\"key\">");
    ASSERT_NE(key, std::string::npos) << html;
    for (const char* part :
         {"<title>My Pet Fish</title>", "<h1>My Pet Fish</h1>", "<h2>Answer key: My Pet Fish</h2>",
          "<p>    I: word I (lesson 2); Bubbles: "})
        EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
    EXPECT_EQ(html.find("Article 1"), std::string::npos) << html;
    EXPECT_EQ(html.find("my pet fish"), std::string::npos) << html;
    EXPECT_EQ(html.find("title word"), std::string::npos) << html;
    // The text to correct starts with the article's first line after its title.
    size_t first = html.find("<div class=\"line\">");
    EXPECT_EQ(html.find("<p class=\"text\">i have a fish named bubbles.</p>"),
              first + std::string("<div class=\"line\">").size())
        << html;
    EXPECT_LT(first, key);
}

// The writing lines are ruled for the lesson's pupils, a poem is kept whole, and the key's rules
// come one paragraph to a line for the page to wrap.
TEST(Worksheet, ThePrintedPageSuitsTheLesson) {
    std::string dir = temp_dir();
    std::string lesson = read_text(fixture_path("worksheet") + "/LEARN.1");
    for (int n : {11, 12, 14})
        write_text(dir + "/LEARN." + std::to_string(n),
                   "Lesson " + std::to_string(n) + lesson.substr(lesson.find(':')));
    write_text(dir + "/APPLY.1", read_text(fixture_path("worksheet") + "/APPLY.1"));
    const struct {
        const char* kind;
        const char* number;
        const char* ruling; // the body's class
        bool poems;
    } cases[] = {
        {"lesson", "11", "primary", false},
        {"lesson", "12", "ruled", false},
        {"lesson", "14", "ruled", true},
        {"article", "1", "ruled", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.number);
        std::string page = dir + "/sheet.html";
        RunResult r =
            run_plain({"--lessons", dir, "--worksheet", c.kind, c.number, "--html", page});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string html = read_text(page);
        EXPECT_NE(html.find(std::string("<body class=\"") + c.ruling + "\">"), std::string::npos)
            << html;
        EXPECT_EQ(html.find("<ol class=\"poems\">") != std::string::npos, c.poems) << html;
    }
    // The primary ruling has its dashed midline; a poem does not break across sheets; nor does a
    // line of text leave its writing line.
    std::string html = read_text(dir + "/sheet.html");
    for (const char* rule : {".primary .write::after", "border-top: 0.8pt dashed",
                             ".poems li { break-inside: avoid;", ".line { break-inside: avoid;"})
        EXPECT_NE(html.find(rule), std::string::npos) << rule;
    std::string page = dir + "/lesson.html";
    ASSERT_EQ(run_plain({"--lessons", dir, "--worksheet", "lesson", "12", "--html", page}).status,
              0);
    EXPECT_NE(read_text(page).find("<div class=\"rules\"><p> 1. The: sentence start (lesson 1); "
                                   "It: sentence start (lesson 1)</p><p> 2. Birds: sentence start "
                                   "(lesson 1)</p>"),
              std::string::npos)
        << read_text(page);
}
