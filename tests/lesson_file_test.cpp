// The one reader of the lesson and article files: lines with their bytes and numbers, what the
// reading met, and a lesson's parts.
#include "tests/support.h"

#include "lessons/lesson_file.h"
#include "lessons/store.h"

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Goes through a real file, and a failed read already counts as a test failure here, so the
// callers only look at the contents.
FileText read_bytes(const std::string& bytes) {
    std::string path = temp_dir() + "/LEARN.1";
    write_text(path, bytes);
    FileText text;
    EXPECT_TRUE(lesson_file_read(path, text));
    return text;
}

// Each line as "bytes|text", NUL bytes shown as @.
std::vector<std::string> shown(const FileText& text) {
    std::vector<std::string> lines;
    for (const FileLine& line : text.lines) {
        std::string s = line.bytes + "|" + line.text;
        // With @ in place of NUL the expected lines can be plain literals, which would otherwise
        // end at the first NUL, and a failure prints readably.
        for (char& c : s)
            if (c == '\0') c = '@';
        lines.push_back(std::to_string(line.number) + ":" + s);
    }
    return lines;
}

} // namespace

// bytes keeps the line as it stands in the file, less its line end, and text is the part the
// program uses: 81 characters give 81 bytes but a text of 79. Ctrl-Z drops the rest of its own
// line too. The literals are split after \x1A because a c directly behind it would be read as one
// more hex digit.
TEST(LessonFileRead, LinesKeepTheirBytesAndWhatTheProgramSees) {
    const std::string x79(79, 'x');
    struct {
        const char* label;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"two lines", "ab\ncd\n", {"1:ab|ab", "2:cd|cd"}},
        {"empty lines count", "\n\nz\n", {"1:|", "2:|", "3:z|z"}},
        {"carriage returns dropped", "a\r\nb\r\n", {"1:a|a", "2:b|b"}},
        {"a NUL ends the text, not the line",
         "Practice\0x\n\0\n"s,
         {"1:Practice@x|Practice", "2:@|"}},
        {"the text stops at 79", x79 + "yz\n", {"1:" + x79 + "yz|" + x79}},
        {"Ctrl-Z ends the file",
         "a\nb\x1A"
         "c\nd\n",
         {"1:a|a", "2:b|b"}},
        {"a byte-order mark is not text",
         "\xEF\xBB\xBF"
         "Title\n",
         {"1:Title|Title"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shown(read_bytes(c.bytes)), c.lines);
    }
}

TEST(LessonFileRead, WhatTheReadingMetIsKept) {
    // Exactly as many bytes as the reader takes, each a line end, so the number of lines equals
    // the limit and one byte more must set cut_at_limit.
    const std::string limit(size_t(file_read_limit), '\n');
    struct {
        const char* label;
        std::string bytes;
        // A last line cut by the limit is reported as cut, not as open. Ctrl-Z before a long rest
        // gives neither, since the text had ended well inside the limit.
        bool mark, open, cut;
        int lone_return;
        size_t lines;
    } cases[] = {
        {"a plain file", "a\nb\n", false, false, false, 0, 2},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "a\n",
         true, false, false, 0, 1},
        {"no line end at the end", "a\nb", false, true, false, 0, 2},
        {"a carriage return alone", "a\nb\rc\n", false, false, false, 2, 2},
        {"carriage returns after the last line", "a\n\r\r", false, false, false, 2, 1},
        {"a carriage return before Ctrl-Z", "a\r\x1A", false, true, false, 1, 1},
        {"past the limit", limit + "more\n", false, false, true, 0, limit.size()},
        {"up to the limit only", limit, false, false, false, 0, limit.size()},
        {"a line cut by the limit", std::string(size_t(file_read_limit) + 5, 'q'), false, false,
         true, 0, 1},
        {"Ctrl-Z well before a long rest", "a\n\x1A" + limit, false, false, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileText t = read_bytes(c.bytes);
        EXPECT_EQ(t.byte_order_mark, c.mark);
        EXPECT_EQ(t.last_line_open, c.open);
        EXPECT_EQ(t.cut_at_limit, c.cut);
        EXPECT_EQ(t.lone_return_line, c.lone_return);
        EXPECT_EQ(t.lines.size(), c.lines);
        EXPECT_FALSE(t.read_error);
    }
}

// The path given is the temporary folder itself. Opening a folder for reading can succeed on Linux
// and fail only at the first read, so this case has a message of its own.
TEST(LessonFileRead, AFileThatCannotBeOpenedSaysWhy) {
    FileText text;
    const char* why = nullptr;
    EXPECT_FALSE(lesson_file_read(temp_dir(), text, &why));
    ASSERT_NE(why, nullptr);
    EXPECT_STREQ(why, "a directory, not a file");
}

namespace {

// A lesson's parts in brief: the rule's lines, then each group as its first line number, its
// size and "+" when closed, and where each section ends.
std::string parts(const std::string& bytes) {
    LessonFile f = lesson_file_parse(read_bytes(bytes));
    std::string s = "rule " + std::to_string(f.rule.size()) + (f.rule_closed ? "+" : "");
    // Examples come before practice, in the order of the file. front() relies on each group
    // holding at least one line.
    for (const GroupSection* section : {&f.examples, &f.practice}) {
        s += " |";
        for (const LineGroup& g : section->groups)
            s += " " + std::to_string(g.lines.front().number) + "x" +
                 std::to_string(g.lines.size()) + (g.closed ? "+" : "");
        // 0 means the file ended before the word that closes the section, Practice for the
        // examples and End for the practice.
        s += " @" + std::to_string(section->terminator_line);
    }
    return s + " after " + std::to_string(f.after_end_line);
}

} // namespace

TEST(LessonFileParse, GroupsAreReadAsTheLoaderCountsThem) {
    struct {
        const char* label;
        std::string bytes;
        const char* parts;
    } cases[] = {
        {"a whole lesson", "H\nR1\nR2\n\nEx\nA\n\nB\nC\n\nPractice\nP\n\nEnd\n",
         "rule 2+ | 6x1+ 8x2+ @11 | 12x1+ @14 after 0"},
        {"an unclosed group before the terminator", "H\nR\n\nEx\nA\nPractice\nP\n\nEnd\n",
         "rule 1+ | 5x1 @6 | 7x1+ @9 after 0"},
        {"two empty lines start the next group with one", "H\nR\n\nEx\nA\n\n\nB\n\nPractice\nEnd\n",
         "rule 1+ | 5x1+ 7x2+ @10 | @11 after 0"},
        {"a NUL line closes a group; a NUL after Practice ends the examples",
         "H\nR\n\nEx\nA\n\0z\nB\n\nPractice\0x\nEnd\n"s, "rule 1+ | 5x1+ 7x1+ @9 | @10 after 0"},
        {"the file ends in the rule", "H\nR\n", "rule 1 | @0 | @0 after 0"},
        {"no End", "H\nR\n\nEx\nPractice\nP\n\n", "rule 1+ | @5 | 6x1+ @0 after 0"},
        {"lines after End", "H\nR\n\nEx\nPractice\nEnd\nmore\n", "rule 1+ | @5 | @6 after 7"},
        {"an empty file", "", "rule 0 | @0 | @0 after 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(parts(c.bytes), c.parts);
    }
}
