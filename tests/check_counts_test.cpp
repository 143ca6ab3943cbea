// The checker's summary counts what the program loads: for each file, the groups, paragraphs,
// capitals and article lines it reports are those the program's loaders put in their stores.
#include "tests/support.h"

#include "lessons/store.h"
#include "tools/check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace std::string_literals;

namespace {

// A count of -1 means that no number was found, so it can't be mistaken for a true 0. loaded()
// leaves starts and article_starts at -1, since it has no such count.
struct Counts {
    int examples = -1, paragraphs = -1, capitals = -1, starts = -1;
    int lines = -1, article_capitals = -1, article_starts = -1;
};

// Leaves out the two counts of sentence starts: only the checker's side has them, so they would
// make equal files look different.
std::string show(const Counts& c) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%d examples, %d paragraphs, %d capitals; article %d lines, %d capitals",
                  c.examples, c.paragraphs, c.capitals, c.lines, c.article_capitals);
    return text;
}

// What the checker's summary lines for LEARN.1 and APPLY.1 in `dir` say.
Counts checked(const std::string& dir) {
    std::string text = written_by([&](std::FILE* out) { check_lessons(dir, out); });
    Counts c;
    std::string lesson = "\n" + dir + "/LEARN.1: ", article = "\n" + dir + "/APPLY.1: ";
    // The line end in front of each name ties the match to the start of a line, and the one added
    // to text lets the first line match too. It shifts positions by one, so `at` is where the line
    // starts in text itself: a match at 0 with a 13-character `lesson` reads on from text[12].
    size_t at = ("\n" + text).find(lesson);
    // sscanf stops at the first part that doesn't match, so the counts after it keep their -1.
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at + lesson.size() - 1,
                    "%d examples, %d paragraphs, %d capitals, %d starting", &c.examples,
                    &c.paragraphs, &c.capitals, &c.starts);
    at = ("\n" + text).find(article);
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at + article.size() - 1, "%d lines, %d capitals, %d starting",
                    &c.lines, &c.article_capitals, &c.article_starts);
    return c;
}

int block_capitals(const TextBlock& block) {
    int n = 0;
    // Each stored line is read up to its NUL, so a capital that stands after a NUL byte in the
    // file isn't counted here.
    for (int l = 0; l < block.line_count; ++l)
        for (const char* p = block.lines[l]; *p; ++p) n += *p >= 'A' && *p <= 'Z';
    return n;
}

// What the program's loaders keep of the same files.
Counts loaded(const std::string& dir) {
    lessons_reset();
    lessons_set_dir(dir);
    Counts c;
    // When the load fails, the three counts stay at -1, which expect_counts_agree() rejects for
    // the lesson.
    if (lesson_read(1)) {
        c.examples = lesson.example_count;
        c.paragraphs = lesson.practice_count;
        // The sum must start from 0: adding to the -1 would give one capital too few.
        c.capitals = 0;
        for (int p = 0; p < lesson.practice_count; ++p)
            c.capitals += block_capitals(lesson.practice[p]);
    }
    if (article_load(1)) {
        c.lines = article_text.line_count;
        c.article_capitals = block_capitals(article_text);
    }
    // The counts are already copied into c, so resetting the shared stores can't change the
    // result.
    lessons_reset();
    return c;
}

// The same bytes serve as lesson and as article, so each case tries both loaders, even on text
// that is the wrong form for one.
void expect_counts_agree(const std::string& bytes, const std::string& label) {
    SCOPED_TRACE(label);
    std::string dir = temp_dir();
    write_text(dir + "/LEARN.1", bytes);
    write_text(dir + "/APPLY.1", bytes);
    Counts check = checked(dir), program = loaded(dir);
    // Without this, a lesson that neither side could read would pass, as -1 on both.
    EXPECT_GE(program.examples, 0);
    EXPECT_EQ(show(check), show(program));
    // Sentence starts are some of the capitals counted.
    EXPECT_LE(check.starts, check.capitals);
    EXPECT_LE(check.article_starts, check.article_capitals);
}

std::string lines_of(const std::string& line, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line + "\n";
    return text;
}

// Two paragraphs, the second a line that ends exactly at the read limit: its empty line is past
// it, so the program counts one.
std::string limit_cuts_second_paragraph(const std::string& head) {
    // The head must leave room below file_read_limit, or the subtraction of sizes wraps round.
    std::string text = head + "The Cat.\n\n";
    // The B's and their line end fill the text to exactly file_read_limit bytes; the next byte is
    // the paragraph's empty line.
    text += std::string(size_t(file_read_limit) - text.size() - 1, 'B') + "\n";
    return text + "\nEnd\n";
}

} // namespace

TEST(CheckCounts, TheSummaryCountsWhatTheProgramLoads) {
    const std::string head = "Lesson 1: Sentences\nRule.\n\nExamples\n~A b.\n\nPractice\n";
    const std::string paragraph = "The Cat. A Dog.\n\n";
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += paragraph;
    // The bytes are std::string, and literals with a NUL inside carry the s suffix, because a
    // plain literal would be cut at the NUL.
    struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"a good lesson", head + paragraph + "End\n"},
        {"an article past 25 lines", "My Title\n" + lines_of("We Met Sam. He Ran.", 40)},
        {"twelve paragraphs", head + twelve + "End\n"},
        {"a paragraph past 25 lines", head + lines_of("One Two.", 30) + "\nEnd\n"},
        {"capitals past column 50", head + std::string(48, 'x') + ". Then We Go.\n\nEnd\n"},
        {"capitals past column 79", head + std::string(78, 'x') + ". Then We Go.\n\nEnd\n"},
        {"a NUL line closes a paragraph", head + "The Cat.\n\0zz\nIt Sat.\n\nEnd\n"s},
        {"a NUL after Practice ends the examples",
         "H\nRule.\n\nEx\n~A.\n\nPractice\0x\nThe Cat.\n\nEnd\n"s},
        {"capitals after a NUL byte", head + "The cat\0 Is Here.\n\nEnd\n"s},
        {"an unfinished last paragraph", head + "The Cat.\n\nA Dog.\nEnd\n"},
        {"no End", head + paragraph},
        {"no Practice", "H\nRule.\n\nEx\n~A.\n\n"},
        {"the file ends in the rule", "Heading\nRule A.\n"},
        {"an empty file", ""},
        {"carriage returns",
         "H\r\nRule.\r\n\r\nEx\r\n~A.\r\n\r\nPractice\r\nThe\rCat.\r\n\r\nEnd\r\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" + head + paragraph + "End\n"},
        {"Ctrl-Z inside a paragraph", head + "The Cat\x1A.\n\nEnd\n"},
        {"the read limit before a paragraph's empty line", limit_cuts_second_paragraph(head)},
        {"no line end at the end", head + paragraph + "End"},
        {"Practice with a blank after it", "H\nRule.\n\nEx\n~A.\n\nPractice \nThe Cat.\n\nEnd\n"},
        {"End with a blank after it", head + paragraph + "End \n"},
        {"a line of blanks before Practice", "H\nRule.\n\nEx\n~A.\n \nPractice\nThe Cat.\n\nEnd\n"},
        {"a line of blanks between paragraphs", head + "The Cat.\n \nA Dog.\n\nEnd\n"},
    };
    for (const auto& c : cases) expect_counts_agree(c.bytes, c.label);
}

// Every lesson and article shipped, and every one among the tests' fixtures.
TEST(CheckCounts, TheSummaryCountsWhatTheProgramLoadsInEveryKnownFile) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const std::string& root :
         {source_path("LESSONS"), source_path("LESSONS-UK"), fixture_path("")})
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string name = entry.path().filename().string();
            // rfind(..., 0) gives 0 when the name starts with the prefix, so a name is skipped
            // when both results are nonzero.
            if (!entry.is_regular_file() || (name.rfind("LEARN.", 0) && name.rfind("APPLY.", 0)))
                continue;
            expect_counts_agree(read_text(entry.path().string()), entry.path().string());
            ++files;
        }
    // A loop that met no matching file would otherwise pass without checking anything.
    EXPECT_GT(files, 30); // the shipped files at least
}
