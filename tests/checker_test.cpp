// The teachers' checker of lesson and article files.
#include "tests/support.h"

#include "app/check.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const good_lesson = "Lesson 1: The first word of a sentence\n" // 1
                                "Begin every sentence\n"                   // 2
                                "with a capital letter.\n"                 // 3
                                "\n"                                       // 4
                                "Examples\n"                               // 5
                                "~The dog runs.\n"                         // 6
                                "\n"                                       // 7
                                "~We play ball.\n"                         // 8
                                "\n"                                       // 9
                                "Practice\n"                               // 10
                                "The cat naps.\n"                          // 11
                                "It is warm.\n"                            // 12
                                "\n"                                       // 13
                                "Birds sing.\n"                            // 14
                                "\n"                                       // 15
                                "End\n";                                   // 16

const char* const good_article = "My Pet Fish\n"
                                 "I have a fish named Bubbles.\n"
                                 "She lives in a bowl.\n";

struct Checked {
    int status;
    std::string text;
};

// Runs the checker on a directory holding LEARN.1 and APPLY.1 (either may be replaced).
Checked check(const std::string& lesson_text, const std::string& article_text = good_article,
              const std::vector<std::pair<std::string, std::string>>& more = {}) {
    std::string dir = temp_dir();
    if (!lesson_text.empty()) write_text(dir + "/LEARN.1", lesson_text);
    if (!article_text.empty()) write_text(dir + "/APPLY.1", article_text);
    for (auto& [name, text] : more) write_text(dir + "/" + name, text);
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    int status = check_lessons(dir, out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    // Paths are reported in full; tests look at the file name on.
    for (size_t at; (at = text.find(dir + "/")) != std::string::npos;)
        text.erase(at, dir.size() + 1);
    return {status, text};
}

std::string replace_line(std::string text, int number, const std::string& line) {
    size_t start = 0;
    for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
    size_t end = text.find('\n', start);
    return text.replace(start, end - start, line);
}

} // namespace

TEST(Check, GoodFilesPassWithASummaryPerFile) {
    Checked c = check(good_lesson);
    EXPECT_EQ(c.status, 0) << c.text;
    EXPECT_EQ(c.text.find("error:"), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("LEARN.1: 2 examples, 2 paragraphs, 3 capitals"), std::string::npos)
        << c.text;
    EXPECT_NE(c.text.find("APPLY.1: 3 lines, 6 capitals"), std::string::npos) << c.text;
}

TEST(Check, EachProblemIsReportedAtItsLine) {
    const std::string long_line(41, 'a');
    struct {
        const char* what;
        std::string lesson, article;
        const char* expected;
        bool error;
    } cases[] = {
        {"no Practice", replace_line(good_lesson, 10, "Practise"), good_article,
         "LEARN.1:16: error: no \"Practice\" line", true},
        {"no End", replace_line(good_lesson, 16, "The end"), good_article,
         "LEARN.1:16: error: no \"End\" line", true},
        {"long rule line", replace_line(good_lesson, 2, "B" + long_line), good_article,
         "LEARN.1:2: error: this rule line is 42", true},
        {"long practice line", replace_line(good_lesson, 12, "I" + long_line), good_article,
         "LEARN.1:12: error: this practice line is 42", true},
        {"tilde at the end", replace_line(good_lesson, 8, "~We play ball~"), good_article,
         "LEARN.1:8: error: a tilde at the end", true},
        {"tilde before a small letter", replace_line(good_lesson, 8, "~We ~play ball."),
         good_article, "LEARN.1:8: warning: a tilde before \"p\"", false},
        {"paragraph without a capital", replace_line(good_lesson, 14, "birds sing."), good_article,
         "LEARN.1:14: error: this paragraph has no capital", true},
        {"byte that is not ASCII", replace_line(good_lesson, 11, "The caf\xe9 naps."), good_article,
         "LEARN.1:11: error: byte 0xE9", true},
        {"tab", replace_line(good_lesson, 11, "The\tcat naps."), good_article,
         "LEARN.1:11: error: byte 0x09", true},
        {"no line end at the end", std::string(good_lesson, std::strlen(good_lesson) - 1),
         good_article, "LEARN.1:16: error: the last line has no line end", true},
        {"unfinished last group", replace_line(good_lesson, 9, "~It is sunny."), good_article,
         "LEARN.1:8: error: this example group has no empty line", true},
        {"repeated paragraph", replace_line(good_lesson, 14, "The cat naps.\nIt is warm."),
         good_article, "LEARN.1:14: warning: this paragraph repeats", false},
        {"long article line", good_lesson, "My Pet Fish\nI" + long_line + "\n",
         "APPLY.1:2: error: this line is 42", true},
        {"long title", good_lesson, "The Longest Title That Anyone Wrote\nA.\n",
         "APPLY.1:1: error: the title is 35", true},
        {"article without a capital", good_lesson, "my fish\nshe swims.\n",
         "APPLY.1:1: error: the article has no capital", true},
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
    Checked a = check(good_lesson, article);
    EXPECT_NE(a.text.find("APPLY.1:23: error: the article has 24 lines"), std::string::npos)
        << a.text;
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
    Checked c = check(good_lesson, good_article, {{"APPLY.3", good_article}});
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.text.find("APPLY.3:1: error: APPLY.2 is missing"), std::string::npos) << c.text;
}

TEST(Check, ShippedLessonsHaveNoErrorsAndNoWarnings) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    int status = check_lessons(source_path("LESSONS"), out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text.find("error:"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
    EXPECT_NE(text.find("20 lessons, 10 articles, 0 errors"), std::string::npos) << text;
}
