// The teachers' printable worksheets.
#include "tests/support.h"

#include <functional>
#include <sys/stat.h>

TEST(Worksheet, LessonWithItsCapitalsLoweredThenTheAnswers) {
    RunResult r = run_plain({"--lessons", fixture_path("worksheet"), "--worksheet", "lesson", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t key = r.out.find("Answer key");
    ASSERT_NE(key, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 1. the cat naps."), std::string::npos) << r.out;
    EXPECT_LT(r.out.find(" 1. the cat naps."), key);
    EXPECT_GT(r.out.find(" 1. The cat naps."), key);
    EXPECT_NE(r.out.find("Begin every sentence"), std::string::npos); // the rule as written
}

// An article's title keeps its centring, and the empty line below it prints empty.
TEST(Worksheet, ArticleKeepsItsCentredTitleAndEmptyLine) {
    RunResult r =
        run_plain({"--lessons", fixture_path("worksheet"), "--worksheet", "article", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string title(18, ' ');
    EXPECT_NE(r.out.find("\n\n" + title + "my pet fish\n\n    i have a fish named bubbles.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n" + title + "My Pet Fish\n\n    I have a fish named Bubbles.\n"),
              std::string::npos)
        << r.out;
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
