// The teachers' report of a results file: rows read back, rows skipped by line, the table.
#include "tests/support.h"

#include "base/shown_text.h"
#include "tools/pupil_name.h"
#include "tools/results_csv.h"
#include "tools/results_file.h"
#include "tools/results_read.h"

#include <sys/stat.h>

namespace {

// Eleven fields, numbered 0 to 10 from the time to the count of missed capitals, are enough for a
// row to be accepted, though a row may have up to 13. Many tests use this row as it stands, and
// their expected text depends on its values: the title T, paragraph 1 of 2, the score 50. No comma
// stands inside its quotes, and with_field relies on that.
const char* const good = "2026-03-09T09:05:00+01:00,\"ann\",Practice,1,\"T\",1 of 2,1,50,2,1,1";

// Gives a copy of the good row with one field swapped, so that a case differs from an accepted row
// in that field alone. The index runs from 0 to 10. The value goes in as it is, so a quoted field
// must bring its own quotes: with_field(1, "\"\"") makes the pupil an empty quoted string.
std::string with_field(int index, const std::string& value) {
    std::string row = good;
    size_t start = 0;
    // Each pass moves start to just after the next comma. For index 3 it goes 0, 26, 32, 41, and
    // 41 is where the lesson number stands.
    for (int i = 0; i < index; ++i) start = row.find(',', start) + 1;
    size_t end = row.find(',', start);
    // The last field has no comma after it, so end is npos and the replacement then runs to the
    // end of the row.
    return row.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
}

} // namespace

// The unreadable rows are cut or altered from the good one. Its first 40 bytes stop right after
// Practice, which leaves three whole fields; its first 29 stop inside "ann", which leaves a quote
// open. Adding ",,,7" to eleven fields makes fourteen, one over the limit of 13.
TEST(ResultsReport, RowsAreReadBackOrRefusedWithTheReason) {
    struct {
        const char* label;
        std::string line;
        RowKind kind;
        // Only a part of the reason is given, so the wording around it may change without breaking
        // the test. It is looked at for unreadable rows alone and stays empty for the others.
        const char* why;
    } cases[] = {
        {"a good row", good, RowKind::result, ""},
        {"the header", results_header, RowKind::header, ""},
        {"a row with a UTC time", with_field(0, "2026-03-09T08:05:00Z"), RowKind::result, ""},
        {"a row cut short", std::string(good).substr(0, 40), RowKind::unreadable, "fields"},
        {"a row cut inside a quote", std::string(good).substr(0, 29), RowKind::unreadable, "quote"},
        {"a field too many", std::string(good) + ",,,7", RowKind::unreadable, "more than 13"},
        {"no offset in the time", with_field(0, "2026-03-09T09:05:00"), RowKind::unreadable,
         "time"},
        {"an empty pupil", with_field(1, "\"\""), RowKind::unreadable, "pupil"},
        {"an unknown activity", with_field(2, "Play"), RowKind::unreadable, "activity"},
        {"lesson 0", with_field(3, "0"), RowKind::unreadable, "number"},
        {"paragraph 3 of 2", with_field(5, "3 of 2"), RowKind::unreadable, "paragraph"},
        {"a score of 101", with_field(7, "101"), RowKind::unreadable, "score"},
        {"a negative count", with_field(9, "-1"), RowKind::unreadable, "count"},
        {"a score box without its score", with_field(7, ""), RowKind::unreadable, "score"},
        {"a quote in an unquoted field", with_field(3, "1\""), RowKind::unreadable, "quote"},
        {"a row longer than the limit", with_field(4, std::string(results_line_limit, 'T')),
         RowKind::unreadable, "longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        // A new row and reader for each case keep the reason given for one line from being taken
        // for that of the next.
        ResultRow row;
        RowReader reader;
        EXPECT_EQ(read_result_row(c.line, row, reader), c.kind) << c.label << ": " << reader.why;
        if (c.kind == RowKind::unreadable) {
            EXPECT_NE(reader.why.find(c.why), std::string::npos) << c.label << ": " << reader.why;
        }
    }
    // The cases above check only the kind of the line; from here the values are checked too, since
    // a row could be accepted with its columns mixed up.
    ResultRow row;
    RowReader reader;
    ASSERT_EQ(read_result_row(good, row, reader), RowKind::result);
    EXPECT_EQ(row.pupil, "ann");
    EXPECT_EQ(row.activity, Activity::practice);
    // The one field "1 of 2" comes back as two numbers, paragraph 1 and paragraphs 2, so eight
    // numbers come from seven fields.
    EXPECT_EQ(std::vector<int>({row.number, row.paragraph, row.paragraphs, row.attempt, row.score,
                                row.right, row.wrong, row.missed}),
              std::vector<int>({1, 1, 2, 1, 50, 2, 1, 1}));
}

// The fixture holds three pupils (one named like markup, one like a formula), a line that is
// no row, a score out of range, a blank line and a torn last line.
TEST(ResultsReport, ATablePerPupilAndAWarningForEachRowSkipped) {
    std::string fixture = fixture_path("results/class.csv");
    RunResult r = run_plain({"--report", fixture});
    EXPECT_EQ(r.status, 0);
    // Fourteen lines make up these counts: the header, nine rows, three skipped and the blank one,
    // which is counted nowhere and gets no warning. In the class table an untried paragraph counts
    // as nothing: 80 in one of three paragraphs is 80 / 3, cut down to 26. A score takes the place
    // of the f, so ann, who also finished Learn in lesson 1, shows 100*.
    EXPECT_EQ(r.out,
              "Results in " + fixture +
                  ": 9 rows of 3 pupils, 3 skipped\n"
                  "\n"
                  "<b>Bob</b> & \"co\"\n"
                  "  Activity     No.  Title               Attempts  Best  Last  Last date\n"
                  "  Apply          2  A Rainy <Saturday>         2    60    60  2026-03-10  done\n"
                  "  Corrections    2  A Rainy <Saturday>         1    finished  2026-03-10\n"
                  "\n"
                  "=cmd|' /C calc'!A0\n"
                  "  Activity     No.  Title                Attempts  Best  Last  Last date\n"
                  "  Practice       3  The names of people         1      1 of 3  2026-03-11  "
                  "paragraphs 80 - -\n"
                  "\n"
                  "ann\n"
                  "  Activity     No.  Title                         Attempts  Best  Last  Last "
                  "date\n"
                  "  Learn          1  The first word of a sentence         1    finished  "
                  "2026-03-09\n"
                  "  Practice       1  The first word of a sentence         4      2 of 2  "
                  "2026-03-11  paragraphs 100 100  done\n"
                  "\n"
                  "Class: the score of each lesson (L) and article (A); * done, f Learn finished\n"
                  "  Pupil                 L1    L3    A2\n"
                  "  <b>Bob</b> & \"co\"                60*\n"
                  "  =cmd|' /C calc'!A0          26\n"
                  "  ann                 100*\n");
    // Lines are counted from 1 with the header as the first, so the numbers match what an editor
    // shows. The warnings go to the error stream and leave the status at 0, so the table can be
    // redirected without them.
    EXPECT_EQ(r.err, "quillby: " + fixture + ":6: warning: row skipped: only 1 of the 13 fields\n" +
                         "quillby: " + fixture +
                         ":10: warning: row skipped: a score that is not 0 to 100\n" + "quillby: " +
                         fixture + ":14: warning: row skipped: only 3 of the 13 fields\n");
}

// The status tells the two kinds of failure apart: 2 when the arguments or the results file are
// refused, 1 when the results could be read but the page could not be written.
TEST(ResultsReport, WhatCannotBeReadOrWrittenIsOneLineAndAStatus) {
    std::string dir = temp_dir();
    write_text(dir + "/one.csv", std::string(results_header) + "\n" + good + "\n");
    ASSERT_EQ(mkfifo((dir + "/pipe.csv").c_str(), 0600), 0);
    struct {
        const char* label;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"a missing file",
         {"--report", dir + "/none.csv"},
         2,
         "quillby: cannot read " + dir + "/none.csv: No such file or directory\n"},
        {"a page that cannot be written",
         {"--report", dir + "/one.csv", "--html", dir + "/no/such/page.html"},
         1,
         "quillby: cannot write " + dir + "/no/such/page.html: No such file or directory\n"},
        // Opening a named pipe would wait for a writer; a device like /dev/zero never ends.
        {"a named pipe",
         {"--report", dir + "/pipe.csv"},
         2,
         "quillby: cannot read " + dir + "/pipe.csv: a named pipe, not a file\n"},
        {"a device",
         {"--report", "/dev/zero"},
         2,
         "quillby: cannot read /dev/zero: a device, not a file\n"},
        {"the page over the results file",
         {"--report", dir + "/one.csv", "--html", dir + "/./one.csv"},
         2,
         "quillby: --html " + dir + "/./one.csv would be written over the results file " + dir +
             "/one.csv\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run_plain(c.args);
        EXPECT_EQ(r.status, c.status) << c.label;
        EXPECT_EQ(r.err, c.err) << c.label;
        // Even where the results file itself is good, a failed run prints no part of the table.
        EXPECT_EQ(r.out, "") << c.label;
    }
    // The refused --html named this file as "/./one.csv", so comparing the two paths as text would
    // not find them equal. The contents show that the refusal came before anything was opened for
    // writing.
    EXPECT_EQ(read_text(dir + "/one.csv"), std::string(results_header) + "\n" + good + "\n");
    RunResult lone = run_plain({"--html", dir + "/page.html"});
    EXPECT_EQ(lone.status, 2);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // first line and lets more text follow it.
    EXPECT_EQ(lone.err.rfind("quillby: option --html needs --report or --worksheet\n", 0), 0u)
        << lone.err;
}

// A spreadsheet that saves the file again may put a byte order mark in front and end the
// lines with CR LF; the rows read the same.
TEST(ResultsReport, AFileSavedByASpreadsheetReadsTheSame) {
    std::string dir = temp_dir();
    write_text(dir + "/saved.csv", "\xEF\xBB\xBF" + std::string(results_header) + "\r\n" + good +
                                       "\r\n" + good + "\r\n");
    RunResult r = run_plain({"--report", dir + "/saved.csv"});
    EXPECT_EQ(r.status, 0);
    // No warning means that the mark did not keep the first line from being known as the header,
    // and that the carriage returns did not end up in the last field of the rows.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("2 rows of 1 pupil\n"), std::string::npos) << r.out;
    // Both rows carry attempt number 1, yet the table says 2: it counts rows, and equal rows are
    // not merged. Paragraph 2 was never tried and shows as a dash, which gives 1 of 2.
    EXPECT_NE(r.out.find(
                  "  Practice       1  T             2      1 of 2  2026-03-09  paragraphs 50 -\n"),
              std::string::npos)
        << r.out;
}

// The page opens with the same count of rows and pupils as the table, one row and one pupil
// in the singular.
TEST(ResultsReport, ThePageCountsRowsAndPupilsAsTheTableDoes) {
    std::string dir = temp_dir();
    write_text(dir + "/one.csv", std::string(results_header) + "\n" + good + "\n");
    RunResult table = run_plain({"--report", dir + "/one.csv"});
    RunResult page = run_plain({"--report", dir + "/one.csv", "--html", dir + "/page.html"});
    EXPECT_EQ(page.status, 0) << page.err;
    // The line feed straight after "pupil" rules out both the plural and a count of skipped rows.
    EXPECT_NE(table.out.find(": 1 row of 1 pupil\n"), std::string::npos) << table.out;
    std::string html = read_text(dir + "/page.html");
    EXPECT_NE(html.find("/one.csv: 1 row of 1 pupil.</p>"), std::string::npos) << html;
}

// The last line without its line feed is read as every other: its carriage return and, on a
// file of one line, the byte order mark are not part of the row.
TEST(ResultsReport, TheLastLineWithoutALineFeedReadsTheSame) {
    const std::string bom = "\xEF\xBB\xBF", header = results_header;
    // None of these texts ends in a line feed. The third has no header either, and its row must
    // still be counted.
    const struct {
        const char* label;
        std::string text;
        const char* rows;
    } cases[] = {
        {"a header alone after a byte order mark", bom + header, "0 rows of 0 pupils\n"},
        {"a last row ended by a carriage return", header + "\r\n" + good + "\r",
         "1 row of 1 pupil\n"},
        {"a row alone after a byte order mark", bom + good, "1 row of 1 pupil\n"},
    };
    std::string dir = temp_dir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write_text(dir + "/saved.csv", c.text);
        RunResult r = run_plain({"--report", dir + "/saved.csv"});
        EXPECT_EQ(r.status, 0);
        // A header or row spoilt by a leftover mark or carriage return would be reported as
        // skipped, so the silence matters as much as the count.
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.rows), std::string::npos) << r.out;
    }
}

// A file that is not a results file (a program, another table) is skipped row by row with a
// few warnings, not one a line; a line with no end in sight is read no further than the limit.
TEST(ResultsReport, AFileOfAnotherKindGivesAFewWarningsAndItsRows) {
    std::string dir = temp_dir();
    std::string text = std::string(results_header) + "\n" + std::string(3 << 20, 'x') + "\n";
    for (int i = 0; i < 12; ++i) text += "name,age\n";
    text += std::string(good) + "\n";
    write_text(dir + "/other.csv", text);
    RunResult r = run_plain({"--report", dir + "/other.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(": 1 row of 1 pupil, 13 skipped\n"), std::string::npos) << r.out;
    std::string at = "quillby: " + dir + "/other.csv";
    std::string expected = at + ":2: warning: row skipped: longer than 4096 bytes\n";
    for (int line = 3; line <= 11; ++line)
        expected +=
            at + ":" + std::to_string(line) + ": warning: row skipped: only 2 of the 13 fields\n";
    expected += at + ": warning: 3 more rows skipped\n";
    EXPECT_EQ(r.err, expected);
}

// A lesson of three paragraphs with only the first scored, even at 100, is one of three and
// not done, as the picker has it; Learn says "finished"; the capitals missed by rule are
// counted per pupil and for the class. The oldest row was written before the by_rule column.
TEST(ResultsReport, PracticeShowsItsParagraphsAndTheRulesMissedMost) {
    std::string fixture = fixture_path("results/rules.csv");
    RunResult r = run_plain({"--report", fixture});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Ann's 100 in one of three paragraphs gives 33 for the lesson. Bob's 0 in lesson 4 is a score
    // and is printed, while a lesson never tried stays blank. The class's 5 days are ann's 2 and
    // bob's 3. The season bob made capital by mistake has a line of its own and is not among the
    // weakest rules.
    EXPECT_EQ(r.out,
              "Results in " + fixture +
                  ": 6 rows of 2 pupils\n"
                  "\n"
                  "ann\n"
                  "  Activity     No.  Title                   Attempts  Best  Last  Last date\n"
                  "  Practice       4  The days of the week           2      1 of 3  2026-03-09  "
                  "paragraphs 100 - -\n"
                  "  Learn          5  The months of the year         1    finished  2026-03-09\n"
                  "  Missed most: 2 days\n"
                  "\n"
                  "bob\n"
                  "  Activity     No.  Title                         Attempts  Best  Last  Last "
                  "date\n"
                  "  Learn          1  The first word of a sentence         1    finished  "
                  "2026-03-08\n"
                  "  Practice       4  The days of the week                 1      1 of 3  "
                  "2026-03-09  paragraphs 0 - -\n"
                  "  Apply          1  My Pet Fish                          1    80    80  "
                  "2026-03-09\n"
                  "  Missed most: 3 days, 1 sentence start, 1 name\n"
                  "  Made capital by mistake: 1 season\n"
                  "\n"
                  "Class: the score of each lesson (L) and article (A); * done, f Learn finished\n"
                  "  Pupil    L1    L4    L5    A1\n"
                  "  ann            33     f\n"
                  "  bob       f     0          80\n"
                  "Class's weakest rules: 5 days (2 pupils, lesson 4), 1 sentence start (1 pupil, "
                  "lesson 1), 1 name (1 pupil)\n");

    std::string dir = temp_dir();
    RunResult page = run_plain({"--report", fixture, "--html", dir + "/page.html"});
    ASSERT_EQ(page.status, 0) << page.err;
    std::string html = read_text(dir + "/page.html");
    // Only pieces of the page are looked for, so the rest of its layout may change. They must
    // agree with the table above: 33 for ann in lesson 4, f in lesson 5, empty cells where nothing
    // was tried. The bar for 33 is 99 wide, three units a point.
    for (const char* shown :
         {"<tr><th>ann</th><td></td><td class=\"g1\">33</td><td>f</td><td></td></tr>",
          "<li>5 days (2 pupils, lesson 4)</li>", "1 of 3 paragraphs, 33</text>",
          "<rect class=\"best\" x=\"130\" y=\"4\" width=\"99\" height=\"18\"/>",
          "<p>Missed most: 3 days, 1 sentence start, 1 name</p>"})
        EXPECT_NE(html.find(shown), std::string::npos) << shown;
}

// Names and titles from the file are shown as text only: nothing turns the terminal's or the
// page's text around, and nothing that is not UTF-8 reaches either.
TEST(ResultsReport, ShownTextIsNeutralised) {
    struct {
        const char* label;
        // Each refused character becomes one mark, "?" for the terminal and U+FFFD for the page,
        // however many bytes it had: the two bytes C2 9B give a single "?". That literal is split
        // because the 2 after \x9b would otherwise be read as one more hex digit.
        std::string text, terminal, html;
        size_t width;
    } cases[] = {
        {"plain", "Ann & Bob", "Ann & Bob", "Ann &amp; Bob", 9},
        {"markup", "<b>\"x\"</b>", "<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;", 10},
        {"right-to-left override", "ann\u202Egpj.exe", "ann?gpj.exe", "ann\uFFFDgpj.exe", 11},
        {"isolate", "a\u2067b\u2069", "a?b?", "a\uFFFDb\uFFFD", 4},
        {"C1 control",
         "a\xc2\x9b"
         "2Jb",
         "a?2Jb",
         "a\uFFFD"
         "2Jb",
         5},
        {"escape", "a\x1b[2J", "a?[2J", "a\uFFFD[2J", 5},
        {"not UTF-8", "Zo\xeb!", "Zo?!", "Zo\uFFFD!", 4},
        {"accented", "Zo\u00EB", "Zo\u00EB", "Zo\u00EB", 3},
        {"combining accent", "Zoe\u0308", "Zoe\u0308", "Zoe\u0308", 3},
        {"wide", "\u5C0F\u660E", "\u5C0F\u660E", "\u5C0F\u660E", 4},
        {"emoji", "\U0001F600!", "\U0001F600!", "\U0001F600!", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminal_safe(c.text), c.terminal) << c.label;
        EXPECT_EQ(html_escaped(c.text), c.html) << c.label;
        // The width is that of the text as shown, in terminal columns and not in bytes or
        // characters. A combining accent adds 0 and a wide character or emoji 2, so the emoji with
        // its "!" takes 3.
        EXPECT_EQ(display_width(terminal_safe(c.text)), c.width) << c.label;
    }
}

// Wide titles keep the columns of the table in line.
TEST(ResultsReport, WideTitlesKeepTheTableInLine) {
    std::string path = temp_dir() + "/r.csv";
    // Apply rows leave the paragraph field empty, hence the two commas after the title.
    write_text(path,
               std::string(results_header) + "\n" +
                   "2026-03-09T09:05:00+01:00,\"ann\",Apply,1,\"\u96E8\u306E\u65E5\",,1,50,1,1,1\n"
                   "2026-03-09T09:05:00+01:00,\"ann\",Apply,2,\"Rainy\",,1,60,1,1,1\n");
    RunResult r = run_plain({"--report", path});
    ASSERT_EQ(r.status, 0) << r.err;
    // The three wide characters take 6 columns and get 9 spaces, "Rainy" takes 5 and gets 10, so
    // both reach column 15 of the title. Padding by bytes would count the first title as 9 and
    // push its numbers out of line.
    EXPECT_NE(
        r.out.find("  Apply          1  \u96E8\u306E\u65E5         1    50    50  2026-03-09\n"
                   "  Apply          2  Rainy          1    60    60  2026-03-09\n"),
        std::string::npos)
        << r.out;
}
