/*
 * Checks the path from bytes on disk to stored text: read_line cuts a file into lines, text blocks
 * hold them, and the lesson and article loaders sort them into sections, articles and titles.
 * Small files written on the spot test the exact byte rules, and fixture folders test whole
 * lessons. The loaders fill the shared lesson, article_text and article_titles, so the fixtures
 * reset the store before choosing a folder. The last tests ask for lessons that cannot be loaded
 * and compare the screen caught while the notice waits for input with the screen before and after
 * it.
 */
#include "tests/lessons_support.h"

#include "screen/input.h"

#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, int>>; // text and result of each read

// Makes exactly the number of reads asked for, even past the end of the file, so a case can show
// that reads after the end keep giving 0. The buffer starts out unset, so read_line has to
// terminate it even when it returns 0.
Lines read_all(const std::string& bytes, int reads) {
    std::string path = temp_dir() + "/file";
    write_text(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "r");
    Lines lines;
    char buffer[read_buffer_size];
    for (int i = 0; i < reads; ++i) {
        int16_t n = read_line(buffer, file);
        // The text is taken up to the first NUL, while n is kept as returned. A line of NUL bytes
        // therefore shows as no text with a count of 79.
        lines.emplace_back(buffer, n);
    }
    std::fclose(file);
    return lines;
}

std::string repeat(char c, int n) {
    return std::string(size_t(n), c);
}

TEST(ReadLine, OneFileLineIsOneLine) {
    // The result counts the kept characters plus one for a line end, so an empty line gives 1 and
    // only the end of the file gives 0. Carriage returns are neither kept nor counted. Of 120
    // characters 79 are kept and the rest of the line is skipped: 80 with its line end, 79
    // without. The literals with \x1A are split because a following b or c would be read as
    // another hex digit.
    struct Case {
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"abc\n", {{"abc", 4}, {"", 0}}},
        {"abc", {{"abc", 3}, {"", 0}}}, // a last line without a line end keeps all of it
        {"\n\n", {{"", 1}, {"", 1}, {"", 0}}},
        {"", {{"", 0}, {"", 0}}},
        {"a\r\nb\r\n", {{"a", 2}, {"b", 2}, {"", 0}}},
        {"a\rb\n", {{"ab", 3}, {"", 0}}},
        {"a\n\x1A"
         "b\n",
         {{"a", 2}, {"", 0}, {"", 0}}},
        {"ab\x1A"
         "cd\nef\n",
         {{"ab", 2}, {"", 0}, {"", 0}}},
        {repeat('x', 79) + "\nnext\n", {{repeat('x', 79), 80}, {"next", 5}}},
        {repeat('x', 120) + "\nnext\n", {{repeat('x', 79), 80}, {"next", 5}}},
        {repeat('x', 120), {{repeat('x', 79), 79}, {"", 0}}},
        // NUL bytes are characters like any other and never end a line; the read ends at the
        // limit, as it does for one line of megabytes.
        {std::string(1 << 20, '\0'), {{"", 79}, {"", 0}, {"", 0}}},
        {repeat('x', 1 << 20) + "\nnext\n", {{repeat('x', 79), 79}, {"", 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_all(c.bytes, int(c.expected.size())), c.expected) << "file: " << c.bytes;
    }
}

TEST(ReadLine, NothingPastTheLimitIsRead) {
    std::string path = temp_dir() + "/file";
    // A bare line end is one byte and one line, so the number of lines read equals the number of
    // bytes read. The 100 extra line ends and the text after them must not be reached.
    write_text(path, repeat('\n', int(file_read_limit) + 100) + "past the limit\n");
    std::FILE* file = std::fopen(path.c_str(), "r");
    char buffer[read_buffer_size];
    long lines = 0;
    while (read_line(buffer, file) > 0) ++lines;
    std::fclose(file);
    EXPECT_EQ(lines, file_read_limit);
}

// The end mark (Ctrl+Z) ends the file wherever it falls, up to the last byte read; past the
// limit nothing is read, so a mark there changes nothing. A read after the end reads nothing.
TEST(ReadLine, TheEndMarkNearTheLimit) {
    // The cases place x and the mark by byte position. With limit - 2 line ends, x is byte limit -
    // 1 and the mark is byte limit, the last one read, which gives limit - 1 lines. One line end
    // more makes x the last byte read and leaves the mark outside.
    const int limit = int(file_read_limit);
    struct Case {
        const char* label;
        std::string bytes;
        long lines;       // reads that gave a line
        std::string last; // the last line read
    } cases[] = {
        {"a mark as the last byte read", repeat('\n', limit - 2) + "x\x1A" + "after\n", limit - 1,
         "x"},
        {"a mark just before the last byte", repeat('\n', limit - 3) + "x\x1A" + "yz\n", limit - 2,
         "x"},
        {"a mark as the first byte past the limit", repeat('\n', limit - 1) + "x\x1A" + "after\n",
         limit, "x"},
        {"no mark: the limit ends it in a line", repeat('\n', limit - 1) + "xy\n", limit, "x"},
    };
    for (const Case& c : cases) {
        std::string path = temp_dir() + "/file";
        write_text(path, c.bytes);
        std::FILE* file = std::fopen(path.c_str(), "r");
        char buffer[read_buffer_size];
        long lines = 0;
        std::string last;
        while (read_line(buffer, file) > 0) {
            ++lines;
            // Copied inside the loop because the next read overwrites the buffer, including the
            // final one that returns 0.
            last = buffer;
        }
        // The loop has already used up the read that reported the end; this one checks that asking
        // again does not start reading anew.
        EXPECT_EQ(read_line(buffer, file), 0) << c.label;
        EXPECT_EQ(lines, c.lines) << c.label;
        EXPECT_EQ(last, c.last) << c.label;
        std::fclose(file);
    }
}

TEST(PadLine, FillsOrCutsToForty) {
    struct Case {
        std::string line, expected;
    } cases[] = {
        {"", repeat(' ', 40)},
        {"Twelve chars", "Twelve chars" + repeat(' ', 28)},
        {repeat('a', 40), repeat('a', 40)},
        {repeat('a', 45), repeat('a', 40)},
        {repeat('b', 50), repeat('b', 40)},
    };
    for (const Case& c : cases) {
        // pad_line works in place, so the slot needs room for the longest case, 50 characters, and
        // the terminator, although the result is always cut or filled to 40.
        char slot[line_capacity + 1] = {};
        std::strcpy(slot, c.line.c_str());
        pad_line(slot);
        EXPECT_EQ(std::string(slot), c.expected) << "line: \"" << c.line << "\"";
    }
}

TEST(PadBlock, FillsOnlyTheLinesInUse) {
    TextBlock block;
    block_clear(block);
    block_append(block, "one");
    block_append(block, "two");
    pad_block(block);
    EXPECT_EQ(std::string(block.lines[0]), "one" + repeat(' ', 37));
    EXPECT_EQ(std::string(block.lines[1]), "two" + repeat(' ', 37));
    // Looks at every byte of the third line, not just its start, so that blanks written into an
    // unused line would show.
    for (char c : block.lines[2]) EXPECT_EQ(c, '\0');
}

TEST(BlockAppend, KeepsTwentyFiveLinesOfFiftyCharacters) {
    TextBlock block;
    block_clear(block);
    block_append(block, repeat('x', 60).c_str());
    for (int i = 1; i < 30; ++i) block_append(block, std::to_string(i).c_str());
    EXPECT_EQ(block.line_count, 25);
    EXPECT_EQ(std::string(block.lines[0]), repeat('x', 50));
    EXPECT_EQ(std::string(block.lines[24]), "24");
}

class LessonLoad : public ::testing::Test {
  protected:
    // The reset comes first so that no lesson from an earlier test is left in the shared store
    // when the folder is chosen; TearDown clears it again for the next test.
    void SetUp() override {
        lessons_reset();
        lessons_set_dir(fixture_path("lesson_set"));
    }
    void TearDown() override { lessons_reset(); }
};

// Goes by the block's own line_count and not by the number of groups in the lesson, so it can also
// show a group that was stored but not counted.
std::vector<std::string> lines_of(const TextBlock& block) {
    std::vector<std::string> lines;
    for (int i = 0; i < block.line_count; ++i) lines.emplace_back(block.lines[i]);
    return lines;
}

TEST_F(LessonLoad, SectionsAndCounts) {
    // The counts cover closed groups only, except that the rule counts its lines. File 11 holds
    // more than fits and stops at 25 rule lines, 10 examples and 10 paragraphs. A load returns the
    // lesson's own number when it succeeds.
    struct Case {
        int16_t n;
        int rule_lines, examples, practice;
        const char* shows;
    } cases[] = {
        {1, 2, 2, 2, "the usual shape"},
        {2, 1, 0, 1, "no examples"},
        {3, 1, 1, 1, "unclosed last group and paragraph"},
        {4, 1, 2, 1, "two empty lines in a row"},
        {5, 1, 1, 0, "no practice paragraphs"},
        {8, 1, 1, 0, "the file ends inside the examples"},
        {9, 1, 1, 1, "the file ends inside the paragraphs"},
        {10, 1, 1, 1, "End without a line end"},
        {11, 25, 10, 10, "beyond every limit"},
        {12, 1, 1, 1, "CR LF and a Ctrl-Z"},
        {13, 1, 0, 0, "the file ends in the rule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LEARN.") + std::to_string(c.n) + ": " + c.shows);
        ASSERT_EQ(lesson_load(c.n), c.n);
        EXPECT_EQ(lesson.rule.line_count, c.rule_lines);
        EXPECT_EQ(lesson.example_count, c.examples);
        EXPECT_EQ(lesson.practice_count, c.practice);
    }
}

TEST_F(LessonLoad, SkipsTheHeadingAndTheLineBeforeTheExamples) {
    ASSERT_EQ(lesson_load(1), 1);
    // The heading is missing from the rule, and the tildes stay in the stored examples: the loader
    // does not interpret them.
    EXPECT_EQ(
        lines_of(lesson.rule),
        (std::vector<std::string>{"Names of people start with a capital.", "So does the word I."}));
    EXPECT_EQ(lines_of(lesson.examples[0]),
              (std::vector<std::string>{"~Sam and ~I play ball.", "We like ~Ann."}));
    EXPECT_EQ(lines_of(lesson.examples[1]), (std::vector<std::string>{"~Tom ran home."}));
    EXPECT_EQ(lines_of(lesson.practice[0]), (std::vector<std::string>{"Sam and I met Tom."}));
    EXPECT_EQ(lines_of(lesson.practice[1]), (std::vector<std::string>{"we sat in the sun."}));
}

TEST_F(LessonLoad, UnclosedGroupIsNotCountedAndTerminatorIsNotStored) {
    // Group 1 is stored but example_count stays at 1 for this file, so code that goes by the count
    // never sees the unclosed group.
    ASSERT_EQ(lesson_load(3), 3);
    EXPECT_EQ(lines_of(lesson.examples[1]),
              (std::vector<std::string>{"~Second group, not closed."}));
    EXPECT_EQ(lines_of(lesson.practice[1]), (std::vector<std::string>{"Unclosed paragraph."}));
    ASSERT_EQ(lesson_load(10), 10);
    // Lesson 3 has just left a line in this same slot, so a count of 0 also shows that each load
    // clears what the one before it stored.
    EXPECT_EQ(lesson.practice[1].line_count, 0) << "End without a line end was stored";
}

TEST_F(LessonLoad, SecondEmptyLineStartsTheNextGroup) {
    ASSERT_EQ(lesson_load(4), 4);
    EXPECT_EQ(lines_of(lesson.examples[1]),
              (std::vector<std::string>{"", "~Group after two empty lines."}));
}

TEST_F(LessonLoad, PracticeLinesAreKeptAsReadAndPaddedWhenUsed) {
    ASSERT_EQ(lesson_load(4), 4);
    // A reference into the shared lesson, so pad_block changes the stored paragraph itself. The
    // first line has 45 characters as loaded and loses the last five when padded to 40.
    TextBlock& p = lesson.practice[0];
    ASSERT_EQ(p.line_count, 2);
    EXPECT_EQ(std::strlen(p.lines[0]), 45u);
    pad_block(p);
    EXPECT_EQ(std::string(p.lines[0]), "AbcdefghijAbcdefghijAbcdefghijAbcdefghij");
    EXPECT_EQ(std::string(p.lines[1]), "Twelve chars" + repeat(' ', 28));
}

TEST_F(LessonLoad, FileEndingEarlyEndsTheSection) {
    ASSERT_EQ(lesson_load(8), 8);
    // What was read before the file ended remains in the slot after the last counted one: index 1
    // in files 8 and 9, which count one group each.
    EXPECT_EQ(lines_of(lesson.examples[1]), (std::vector<std::string>{"~Open group"}));
    ASSERT_EQ(lesson_load(9), 9);
    EXPECT_EQ(lines_of(lesson.practice[0]), (std::vector<std::string>{"Closed paragraph."}));
    EXPECT_EQ(lines_of(lesson.practice[1]), (std::vector<std::string>{"Open paragraph."}));
    ASSERT_EQ(lesson_load(13), 13);
    EXPECT_EQ(lines_of(lesson.rule), (std::vector<std::string>{"Last line without a line end"}));
}

TEST_F(LessonLoad, BeyondTheLimitsNothingSpillsAndLinesStayLines) {
    ASSERT_EQ(lesson_load(11), 11);
    EXPECT_EQ(std::string(lesson.rule.lines[0]), "Rule line 0.");
    EXPECT_EQ(std::string(lesson.rule.lines[1]), repeat('R', 50));
    EXPECT_EQ(std::string(lesson.rule.lines[2]), repeat('S', 50));
    // A long line is cut at 50 characters and its remainder thrown away. If the remainder became a
    // line of its own, every later rule line would sit one index too far down.
    EXPECT_EQ(std::string(lesson.rule.lines[3]), "Rule line 3.") << "the rest of a long line";
    EXPECT_EQ(std::string(lesson.rule.lines[24]), "Rule line 24.");
    EXPECT_EQ(std::string(lesson.examples[9].lines[0]), "~Group 9.");
    EXPECT_EQ(lesson.practice[0].line_count, 25);
    EXPECT_EQ(std::string(lesson.practice[0].lines[24]), "Line 24 of paragraph 0.");
    // The last slot holds just its own line, so neither the overlong paragraph 0 nor the
    // paragraphs beyond the tenth have written into it.
    EXPECT_EQ(lines_of(lesson.practice[9]), (std::vector<std::string>{"Paragraph 9."}));
}

TEST_F(LessonLoad, TextModeDropsCarriageReturnsAndStopsAtCtrlZ) {
    ASSERT_EQ(lesson_load(12), 12);
    EXPECT_EQ(lines_of(lesson.rule), (std::vector<std::string>{"Rule with CR LF."}));
    EXPECT_EQ(lines_of(lesson.practice[0]), (std::vector<std::string>{"Kept paragraph."}));
    // A paragraph behind the Ctrl-Z would have landed in this slot.
    EXPECT_EQ(lesson.practice[1].line_count, 0);
}

TEST_F(LessonLoad, NamesTheFilesInTheDirectory) {
    // Lesson 7 is absent from this folder, yet its path is still built: naming a file does not
    // depend on its being there.
    EXPECT_EQ(lesson_path(7), fixture_path("lesson_set") + "/LEARN.7");
    EXPECT_EQ(article_path(10), fixture_path("lesson_set") + "/APPLY.10");
}

class ArticleFiles : public LessonLoad {
  protected:
    // Replaces the base SetUp without calling it, so it has to do the reset itself; the TearDown
    // is inherited.
    void SetUp() override {
        lessons_reset();
        lessons_set_dir(fixture_path("articles"));
    }
};

TEST_F(ArticleFiles, ArticleLines) {
    // A load returns the article's number even when the file is empty, as for article 3, so an
    // empty article can be told from a missing one, which returns 0. Leading blanks stay in the
    // text.
    struct Case {
        int16_t n;
        std::vector<std::string> first_lines;
        int line_count;
    } cases[] = {
        {1, {"   Three blanks before the title", "Second line."}, 2},
        {2, {"Title two", "Last line without a line end"}, 2},
        {3, {}, 0},
        {4, {"One line only"}, 1},
        {6, {"Line 0.", "Line 1, " + repeat('y', 42), "Line 2."}, 25},
        {7, {"CR LF title", "Second"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("APPLY." + std::to_string(c.n));
        ASSERT_EQ(article_load(c.n), c.n);
        ASSERT_EQ(article_text.line_count, c.line_count);
        std::vector<std::string> lines = lines_of(article_text);
        // Cuts the loaded lines to those listed, so that article 6 can be checked by its first
        // three of 25. The count is asserted beforehand, since resize would otherwise fill up a
        // short list.
        lines.resize(c.first_lines.size());
        EXPECT_EQ(lines, c.first_lines);
    }
}

TEST_F(ArticleFiles, LongArticleLinesAreCutAndStayOneLineEach) {
    ASSERT_EQ(article_load(6), 6);
    EXPECT_EQ(std::string(article_text.lines[1]), "Line 1, " + repeat('y', 42));
    EXPECT_EQ(std::string(article_text.lines[2]), "Line 2.") << "the rest of a long line";
    EXPECT_EQ(std::string(article_text.lines[3]), "Line 3, " + repeat('z', 42));
    EXPECT_EQ(std::string(article_text.lines[24]), "Line 24.");
}

TEST_F(ArticleFiles, MissingArticleLeavesTheTextAlone) {
    ASSERT_EQ(article_load(4), 4);
    // The earlier article stays in article_text after a failed load, so callers must look at the
    // result and not at the text to know whether it worked.
    EXPECT_EQ(article_load(9), 0);
    EXPECT_EQ(lines_of(article_text), (std::vector<std::string>{"One line only"}));
}

TEST_F(ArticleFiles, TitlesAreFirstLinesWithoutLeadingBlanks) {
    article_titles_load();
    // Titles are read from article 1 upwards until a number is missing. The empty article 3 does
    // not stop them; it takes a place with no title, which keeps index i matched to article i + 1.
    // Unlike the article text, a title loses its leading blanks.
    ASSERT_EQ(article_titles.title_count, 7);
    std::vector<std::string> titles(article_titles.titles, article_titles.titles + 7);
    EXPECT_EQ(titles, (std::vector<std::string>{"Three blanks before the title", "Title two",
                                                "", // an empty file has an empty title
                                                "One line only",
                                                "A title much longer than thirty-three characters",
                                                "Line 0.", "CR LF title"}));
}

// Some editors begin a file with a byte-order mark; the program reads past it.
TEST_F(ArticleFiles, AByteOrderMarkIsSkipped) {
    std::string dir = temp_dir();
    write_text(dir + "/APPLY.1", "\xEF\xBB\xBFMy Pet Fish\nI have a fish.\n");
    write_text(dir + "/LEARN.1",
               "\xEF\xBB\xBFTitle\nRule.\n\nExamples\n~A.\n\nPractice\nB.\n\nEnd\n");
    // Only the first two of the mark's three bytes, so they stay part of the heading. The heading
    // is skipped in any case, and the rule is found as usual.
    write_text(dir + "/LEARN.2", "\xEF\xBBTitle\nRule.\n\n"); // not a mark: kept as it is
    lessons_set_dir(dir);
    article_titles_load();
    EXPECT_STREQ(article_titles.titles[0], "My Pet Fish");
    ASSERT_EQ(article_load(1), 1);
    EXPECT_STREQ(article_text.lines[0], "My Pet Fish");
    // lesson_read also returns the number it was given when it succeeds.
    ASSERT_EQ(lesson_read(1), 1);
    EXPECT_EQ(lines_of(lesson.rule), (std::vector<std::string>{"Rule."}));
    EXPECT_EQ(lesson.practice_count, 1);
    ASSERT_EQ(lesson_read(2), 2);
    EXPECT_EQ(lines_of(lesson.rule), (std::vector<std::string>{"Rule."}));
}

TEST_F(ArticleFiles, MissingNumberEndsTheTitles) {
    lessons_set_dir(fixture_path("articles_gap"));
    article_titles_load();
    ASSERT_EQ(article_titles.title_count, 2);
    EXPECT_STREQ(article_titles.titles[1], "Second article");
    // The slot after the last title is empty, so nothing from behind the gap has been taken in.
    EXPECT_STREQ(article_titles.titles[2], "");
}

TEST_F(ArticleFiles, NoArticlesNoTitles) {
    lessons_set_dir(fixture_path("lesson_set"));
    article_titles_load();
    EXPECT_EQ(article_titles.title_count, 0);
}

// The notice box for a missing lesson, seen while it waits for its key.
std::string box_row(int row) {
    std::string text;
    // The saved screen has two bytes for each cell, character then attribute, in rows of 40 cells.
    // Row 8 starts at byte 640, and column 2 in it is byte 644 with its attribute at 645.
    for (int c = 0; c < 40; ++c) text += char(screen_at_input_wait[size_t(2 * (row * 40 + c))]);
    return text;
}
int box_attr(int col, int row) {
    return screen_at_input_wait[size_t(2 * (row * 40 + col) + 1)];
}

using MissingLesson = LessonPages;

// A pattern that differs in every cell, so that a restore that misses one shows.
void paint_pattern() {
    for (int16_t r = 0; r < 25; ++r) {
        for (int16_t c = 0; c < 40; ++c) {
            // The mask keeps bit 7 clear, the bit that can mean blinking in text mode. Row 8,
            // column 2 gets attribute 58.
            main_window.text_attr = uint16_t((r * 7 + c) & 0x7F);
            main_window.cur_col = c;
            main_window.cur_row = r;
            // Characters run from 33 to 122, so none is a blank that could pass for the inside of
            // the box.
            win_put_char(uint8_t('!' + (r * 40 + c) % 90), main_window);
        }
    }
}

TEST_F(MissingLesson, NoticeBoxOverTheScreenThenTheScreenAsItWas) {
    // The Enter is the key that the notice waits for later; the load of lesson 1 succeeds and does
    // not use it.
    start("Enter");
    ASSERT_EQ(lesson_load(1), 1);
    Lesson before = lesson;
    paint_pattern();
    // Order matters here: the pattern is saved once painted, and the watch is set before the load
    // that fails, because the box is on the screen only during that call. Afterwards cells() shows
    // the restored screen and screen_at_input_wait the one with the box.
    std::vector<uint8_t> painted = cells();
    watch_input_wait();
    EXPECT_EQ(lesson_load(7), 0);
    EXPECT_EQ(cells(), painted);
    EXPECT_EQ(std::memcmp(&lesson, &before, sizeof lesson), 0) << "the store changed";

    ASSERT_FALSE(screen_at_input_wait.empty());
    std::string top = box_row(8), bottom = box_row(16);
    // The box spans columns 2 to 37: two full-block sides and 34 cells between them. The top edge
    // uses upper half blocks and the bottom edge lower half blocks.
    EXPECT_EQ(top.substr(2, 36), "\xDB" + repeat('\xDF', 34) + "\xDB");
    EXPECT_EQ(bottom.substr(2, 36), "\xDB" + repeat('\xDC', 34) + "\xDB");
    for (int r = 9; r <= 15; ++r) {
        // The cast is needed where char is signed, since 0xDB would otherwise come back as a
        // negative number.
        EXPECT_EQ(uint8_t(box_row(r)[2]), 0xDB) << "row " << r;
        EXPECT_EQ(uint8_t(box_row(r)[37]), 0xDB) << "row " << r;
        EXPECT_EQ(box_attr(2, r), 0x40);
        // The attributes share a red background, 4 in the high half. The message rows are yellow
        // on it and the key prompt in row 14 is black, like the frame.
        EXPECT_EQ(box_attr(20, r), r == 14 ? 0x40 : 0x4E) << "row " << r;
    }
    EXPECT_EQ(box_attr(2, 8), 0x40);
    EXPECT_EQ(box_attr(20, 16), 0x40);
    EXPECT_EQ(box_row(9).substr(3, 34), repeat(' ', 34));
    EXPECT_EQ(box_row(10).substr(3, 34), "        Sorry, this lesson        ");
    EXPECT_EQ(box_row(11).substr(3, 34), "        is not available.         ");
    EXPECT_EQ(box_row(14).substr(3, 34), "    Press any key to continue     ");
    // Around the box the painted screen stays.
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 40; ++c) {
            // Rows 8 to 16 and columns 2 to 37 are the box, checked above. The other 676 cells
            // must match in both character and attribute.
            if (r >= 8 && r <= 16 && c >= 2 && c <= 37) continue;
            size_t i = size_t(2 * (r * 40 + c));
            ASSERT_EQ(screen_at_input_wait[i], painted[i]) << "cell " << c << "," << r;
            ASSERT_EQ(screen_at_input_wait[i + 1], painted[i + 1]) << "cell " << c << "," << r;
        }
    }
}

// What is not a regular file is not waited on, nor read forever: a lesson shows the notice
// and an article is not offered.
TEST_F(MissingLesson, WhatIsNotARegularFileIsNotALesson) {
    // Each maker returns 0 on success, as the system calls do. Opening a pipe for reading waits
    // until someone writes to it, and /dev/zero never ends, so the loader has to tell what it is
    // dealing with before it reads.
    struct {
        const char* what;
        std::function<int(const std::string&)> make;
    } cases[] = {
        {"named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }},
        {"link to /dev/zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Started anew for each kind, since every failed lesson load uses up one key to close its
        // notice.
        start("Enter");
        std::string dir = temp_dir();
        ASSERT_EQ(c.make(dir + "/LEARN.1"), 0);
        ASSERT_EQ(c.make(dir + "/APPLY.1"), 0);
        lessons_set_dir(dir);
        watch_input_wait();
        EXPECT_TRUE(finishes([] { EXPECT_EQ(lesson_load(1), 0); }));
        EXPECT_EQ(box_row(11).substr(3, 34), "        is not available.         ");
        // A failed article load just returns 0, while a failed lesson load shows the notice and
        // waits.
        EXPECT_EQ(article_load(1), 0);
        article_titles_load();
        EXPECT_EQ(article_titles.title_count, 0);
    }
}

// A run that ends while the notice waits leaves it on the screen and holds none of its
// buffers (the sanitizer build reports any left behind).
TEST_F(MissingLesson, ARunEndingWhileTheNoticeWaitsLeavesItShownAndHoldsNothing) {
    start("");
    // The load does not return here: the run ends inside its wait for a key. So the screen is not
    // put back, and the message can still be read at column 3 of row 11.
    EXPECT_FALSE(finishes([] { lesson_load(7); }));
    EXPECT_EQ(text(3, 11, 34), "        is not available.         ");
}

TEST_F(MissingLesson, ClickAlsoClosesTheBox) {
    // Column 20, row 12 lies inside the box. The load has to return 0 after a click just as it
    // does after a key.
    start("click:20,12");
    EXPECT_TRUE(finishes([] { EXPECT_EQ(lesson_load(7), 0); }));
}

} // namespace
