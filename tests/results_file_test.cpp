// The results file: its rows, quoting as a spreadsheet reads it, whole rows from many writers
// at once, a torn last line, files that cannot be written, and the pickers' marks.
#include "tests/support.h"

#include "base/shown_text.h"
#include "tools/pupil_name.h"
#include "tools/results_csv.h"
#include "tools/results_file.h"
#include "tools/results_read.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The line end is part of the string, so header.size() is also the size of a file with a header
// and no rows, which the full disk test uses as its limit.
const std::string header = std::string(results_header) + "\n";
// The expected rows of the scripted session spell this name out, so a change here must be made
// there too.
const char* const session_pupil = "tess";

// The line ends are dropped, and a line end at the very end of the text adds no empty line: a
// header and one row give 2 lines. A last line without its line end counts as a line as well.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A row's fields after the time, which is checked on its own.
std::string without_time(const std::string& row) {
    // The time holds no comma, so the first one ends it, whatever commas a quoted name or title
    // has further on. A row with no comma comes back whole.
    size_t comma = row.find(',');
    return comma == std::string::npos ? row : row.substr(comma + 1);
}

// The values go in by position, so a field put into the middle of ResultRecord would shift them.
// The score fits the counts: 2 right, 1 missed and 1 made give 2 of 4, or 50. The blanks around
// the title are there to show that a written row has none, and the two tallies by rule are left
// unset, so those fields come out empty.
ResultRecord practice_record(int16_t number, int16_t attempt) {
    return {Activity::practice, number, "  The pronoun I  ", 1, 3, attempt, 50, 2, 1, 1};
}

// The cells of a dump row, one UTF-8 character each.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        // A character is its first byte and the continuation bytes (10xxxxxx) after it: the three
        // bytes e2 88 9a make one cell. Starting at 1 keeps the loop moving even when a row begins
        // with a continuation byte.
        size_t n = 1;
        while (i + n < row.size() && (uint8_t(row[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

// Both count from 0, and the column is in cells, not bytes. The lists of marks give the column
// first, so {20, 5} is column 20 of row 5.
struct Mark {
    int col, row;
};

// The screen of a run with results is that of the same run without, but for the marks: each
// a check mark in yellow on the page's colour, in a column that was empty.
void expect_marked_screen(const Dump& plain, const Dump& marked, const std::vector<Mark>& marks,
                          const std::string& label) {
    // A failed ASSERT leaves only this helper, and the test that called it goes on with its next
    // case. The two here must hold before the loop, which uses one row index for both dumps.
    ASSERT_TRUE(plain.valid && marked.valid) << label;
    ASSERT_EQ(plain.rows.size(), marked.rows.size()) << label;
    for (size_t row = 0; row < plain.rows.size(); ++row) {
        std::vector<std::string> want = cells(plain.row(int(row)));
        std::string want_attrs = plain.attrs[row];
        // The expected row is built from the plain run by putting in each mark that belongs to it.
        // Comparing whole rows then also shows anything that moved or changed beside the marks.
        for (const Mark& m : marks) {
            if (m.row != int(row)) continue;
            EXPECT_EQ(want[size_t(m.col)], " ") << label << ": the column was not empty";
            // The mark is three bytes but takes the place of one cell, so the cells after it keep
            // their columns.
            want[size_t(m.col)] = "\xe2\x88\x9a";
            // Each column has two characters of attributes, and a mark changes only the second.
            // For column 3 that is character 7; character 6, the page's colour, must stay as it
            // was.
            want_attrs.replace(size_t(2 * m.col) + 1, 1, "e");
        }
        EXPECT_EQ(cells(marked.row(int(row))), want) << label << ", row " << row;
        EXPECT_EQ(marked.attrs[row], want_attrs) << label << ", row " << row;
    }
    // Reading the results file and drawing the marks must not alter the run's count of ticks
    // either.
    EXPECT_EQ(marked.ticks, plain.ticks) << label;
}

// The key scripts and the expected rows depend on the texts of these lessons: their titles, the
// number of paragraphs and where the capitals are. An edit to the fixture changes the rows.
std::string lessons_args_dir() {
    return fixture_path("results_session");
}

} // namespace

// Each text is checked both ways: how it is written, then that a whole row read back gives the
// same text. A text that would start a formula gets an apostrophe in front. So does one that
// already has an apostrophe before a sign, or reading '=x back would give =x; 'Tis has no sign
// after its apostrophe and is left alone.
TEST(ResultsFile, TextFieldsAreQuotedAndFormulasNeutralisedAndReadBack) {
    struct {
        const char* label;
        std::string text, written;
    } cases[] = {
        {"plain", "ann", "\"ann\""},
        {"comma", "Lee, Ann", "\"Lee, Ann\""},
        {"quotes", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"formula", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"plus", "+1", "\"'+1\""},
        {"minus", "-2", "\"'-2\""},
        {"at", "@SUM(A1)", "\"'@SUM(A1)\""},
        {"tab", "\tx", "\"'\tx\""},
        {"apostrophe before a formula", "'=x", "\"''=x\""},
        {"apostrophe alone", "'Tis", "\"'Tis\""},
        {"apostrophe inside", "O'Brien", "\"O'Brien\""},
        {"sign inside", "Jean-Luc", "\"Jean-Luc\""},
        {"not ASCII", "Zo\xc3\xab", "\"Zo\xc3\xab\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csv_text(c.text), c.written) << c.label;
        ResultRecord r = practice_record(2, 1);
        std::string row = results_row("2026-03-09T14:05:00+01:00", c.text, r);
        ResultRow back;
        RowReader reader;
        // The reader takes a row without its line end, so the last character is cut off.
        ASSERT_EQ(read_result_row(row.substr(0, row.size() - 1), back, reader), RowKind::result)
            << c.label << ": " << reader.why;
        EXPECT_EQ(back.pupil, c.text) << c.label;
        // The record's title has blanks at both ends; they are gone from the row and so do not
        // come back.
        EXPECT_EQ(back.title, "The pronoun I") << c.label;
    }
}

TEST(ResultsFile, ARowHoldsEveryColumn) {
    ResultRecord practice = practice_record(2, 4);
    // Corrections have no paragraph, try or score: the zeros and the score of -1 come out as empty
    // fields, while a count of 0 in the later columns is still written as 0. A score of 0 is a
    // real score, which is why the missing one is -1.
    ResultRecord corrections = {Activity::corrections, 3, "A \x82t\xE9", 0, 0, 0, -1, 5, 1, 0};
    EXPECT_EQ(
        results_row("2026-03-09T14:05:00+01:00", "ann", practice),
        "2026-03-09T14:05:00+01:00,\"ann\",Practice,2,\"The pronoun I\",1 of 3,4,50,2,1,1,,\n");
    // The title's characters as the screen shows them.
    EXPECT_EQ(
        results_row("2026-03-09T14:05:00+01:00", "ann", corrections),
        "2026-03-09T14:05:00+01:00,\"ann\",Corrections,3,\"A \xc3\xa9t\xce\x98\",,,,5,1,0,,\n");
    // The capitals missed and made by rule, then what the text asked for, at the end.
    RuleTally tally{};
    // The day is set before the sentence start, yet the row names sentence-start first: the order
    // is that of the rules, not of the setting. Rules with a count of 0 are left out, and the
    // wrong counts are written under "made".
    tally.missed[int(CapitalRule::day)] = 2;
    tally.missed[int(CapitalRule::sentence_start)] = 1;
    tally.wrong[int(SmallReason::season)] = 1;
    // The record keeps only a pointer, so the tally must live until the row is written; the same
    // goes for in_text below.
    practice.by_rule = &tally;
    RuleCounts in_text{};
    in_text.capitals[int(CapitalRule::day)] = 3;
    in_text.capitals[int(CapitalRule::sentence_start)] = 2;
    in_text.tempting[int(SmallReason::season)] = 1;
    practice.in_text = &in_text;
    EXPECT_EQ(results_row("2026-03-09T14:05:00+01:00", "ann", practice),
              "2026-03-09T14:05:00+01:00,\"ann\",Practice,2,\"The pronoun I\",1 of 3,4,50,2,1,1,"
              "missed sentence-start=1 day=2 made season=1,"
              "capitals sentence-start=2 day=3 small season=1\n");
}

// The last field read back; rows written before it (eleven fields) still read, with nothing
// by rule; a field of another form (a hand edit) counts nothing, and the rest of the row, its
// score and its mark, is read all the same.
TEST(ResultsFile, TheByRuleFieldReadsBackAndOldRowsStillRead) {
    // These are the eleven fields of the oldest rows. Each case adds its own comma and field, so
    // the bare start is a row from before the column and start plus a comma is an empty field.
    const std::string start =
        "2026-03-09T14:05:00+01:00,\"ann\",Practice,2,\"Days\",1 of 3,1,50,2,1,1";
    const struct {
        const char* label;
        std::string line;
        RowKind kind;
        bool read; // the by_rule field
        int days, sentence_starts, seasons;
    } cases[] = {
        {"a row of today", start + ",missed sentence-start=1 day=2 made season=1", RowKind::result,
         true, 2, 1, 1},
        {"a row with nothing by rule", start + ",", RowKind::result, true, 0, 0, 0},
        {"a row written before the field", start, RowKind::result, true, 0, 0, 0},
        {"only what was made", start + ",made season=3", RowKind::result, true, 0, 0, 3},
        {"an unknown rule", start + ",missed day=1 weekday=2", RowKind::result, false, 0, 0, 0},
        {"a count that is no number", start + ",missed day=x", RowKind::result, false, 0, 0, 0},
        {"a count without its part", start + ",day=2", RowKind::result, false, 0, 0, 0},
        {"a rule named twice", start + ",missed day=2 day=3", RowKind::result, false, 0, 0, 0},
        {"a rule named twice in two parts", start + ",missed day=2 made season=1 missed day=5",
         RowKind::result, false, 0, 0, 0},
        {"a count past any row's", start + ",missed day=10000", RowKind::result, false, 0, 0, 0},
        {"the header", results_header, RowKind::header, true, 0, 0, 0},
        {"the header of before", results_header_before_rules, RowKind::header, true, 0, 0, 0},
        {"the header before in_text", results_header_before_in_text, RowKind::header, true, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ResultRow row;
        RowReader reader;
        ASSERT_EQ(read_result_row(c.line, row, reader), c.kind) << reader.why;
        // A header has no counts or score to compare, so its kind is all that is checked.
        if (c.kind != RowKind::result) continue;
        // An empty or absent field counts as read, with nothing in it; only a field of another
        // form gives false.
        EXPECT_EQ(row.by_rule_read, c.read);
        // A field is taken whole or not at all: "missed day=1 weekday=2" must leave 0 days, not
        // the 1 that came before the unknown rule.
        EXPECT_EQ(row.by_rule.missed[int(CapitalRule::day)], c.days);
        EXPECT_EQ(row.by_rule.missed[int(CapitalRule::sentence_start)], c.sentence_starts);
        EXPECT_EQ(row.by_rule.wrong[int(SmallReason::season)], c.seasons);
        EXPECT_EQ(row.score, 50);
        EXPECT_EQ(row.missed, 1);
    }
}

// What the text asked for read back: its capitals and its tempting small letters by rule, for
// what the pupil got right; rows written before the field (twelve fields or eleven) still read,
// with nothing in it, and a field of another form counts nothing and loses nothing else.
TEST(ResultsFile, TheInTextFieldReadsBackAndOldRowsStillRead) {
    // Here the start has twelve fields, the last a by_rule field in good form, so that each case
    // can spoil in_text alone.
    const std::string start =
        "2026-03-09T14:05:00+01:00,\"ann\",Practice,4,\"Days\",1 of 3,1,50,2,1,1,missed day=1";
    const struct {
        const char* label;
        std::string line;
        bool read; // the in_text field
        int days, sentence_starts, seasons;
    } cases[] = {
        {"a row of today", start + ",capitals sentence-start=2 day=3 small season=1", true, 3, 2,
         1},
        {"only small letters", start + ",small season=2", true, 0, 0, 2},
        {"an empty field", start + ",", true, 0, 0, 0},
        {"a row written before the field", start, true, 0, 0, 0},
        {"a part of by_rule's", start + ",missed day=3", false, 0, 0, 0},
        {"a reason among the capitals", start + ",capitals season=1", false, 0, 0, 0},
        {"a rule named twice", start + ",capitals day=1 day=2", false, 0, 0, 0},
        {"a count of nothing", start + ",capitals day=0", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ResultRow row;
        RowReader reader;
        ASSERT_EQ(read_result_row(c.line, row, reader), RowKind::result) << reader.why;
        // As with by_rule, a spoilt field leaves no part of itself behind: "capitals day=1 day=2"
        // gives 0 days, not 1.
        EXPECT_EQ(row.in_text_read, c.read);
        EXPECT_EQ(row.in_text.capitals[int(CapitalRule::day)], c.days);
        EXPECT_EQ(row.in_text.capitals[int(CapitalRule::sentence_start)], c.sentence_starts);
        EXPECT_EQ(row.in_text.tempting[int(SmallReason::season)], c.seasons);
        // The two fields are judged apart: a bad in_text field must not cost the row its counts by
        // rule.
        EXPECT_TRUE(row.by_rule_read);
        EXPECT_EQ(row.by_rule.missed[int(CapitalRule::day)], 1);
        EXPECT_EQ(row.score, 50);
    }
}

// A file begun before the by_rule column, or before the in_text one, is appended to as it is.
TEST(ResultsFile, AFileWithTheOldHeaderIsAppendedTo) {
    std::string path = temp_dir() + "/old.csv";
    // This file has eleven columns and ends on a whole row, so the text before the new row must
    // stay byte for byte the same.
    const std::string old = std::string(results_header_before_rules) +
                            "\n2026-03-09T14:05:00+01:00,\"ann\",Learn,1,\"x\",,,,3,0,0\n";
    write_text(path, old);
    std::string error;
    // Open, append and close pass no handle between them: the open file and the pupil are kept
    // behind these functions. Each open is therefore paired with a close before the next one, and
    // the file is read only after the close.
    ASSERT_TRUE(results_file_open(path, "bob", error)) << error;
    EXPECT_TRUE(results_file_append(practice_record(1, 2)));
    EXPECT_EQ(results_file_close(stderr), 0);
    std::string text = read_text(path);
    EXPECT_EQ(text.substr(0, old.size()), old);
    // The new row has all of today's fields, here two empty ones at the end, even under a header
    // that names fewer columns. The reader goes by the row's own fields, so both kinds can stand
    // in one file.
    EXPECT_EQ(without_time(lines_of(text).back()),
              "\"bob\",Practice,1,\"The pronoun I\",1 of 3,2,50,2,1,1,,");
    const std::string before = std::string(results_header_before_in_text) +
                               "\n2026-03-09T14:05:00+01:00,\"ann\",Learn,1,\"x\",,,,3,0,0,\n";
    write_text(path, before);
    ASSERT_TRUE(results_file_open(path, "bob", error)) << error;
    EXPECT_TRUE(results_file_append(practice_record(1, 2)));
    EXPECT_EQ(results_file_close(stderr), 0);
    text = read_text(path);
    EXPECT_EQ(text.substr(0, before.size()), before);
    // The header, the old row and the new one: no second header is put in.
    EXPECT_EQ(lines_of(text).size(), 3u);
}

TEST(ResultsFile, TimesCarryTheirOffset) {
    // The sign in TZ is the reverse of the one written: XXX-5:30 lies east of UTC and gives
    // +05:30, YYY+4 lies west and gives -04:00. 86400 seconds is midnight UTC on 2 January 1970,
    // so the western zone is still on the evening of the 1st.
    struct {
        const char* zone;
        const char* expected;
    } cases[] = {{"UTC0", "1970-01-02T00:00:00+00:00"},
                 {"XXX-5:30", "1970-01-02T05:30:00+05:30"},
                 {"YYY+4", "1970-01-01T20:00:00-04:00"}};
    const char* saved = std::getenv("TZ");
    // The text is copied because setenv may make the pointer from getenv invalid. After the loop
    // saved only tells whether TZ was set at all.
    std::string before = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        // The library takes up the new zone at tzset, so it must follow each change of TZ.
        tzset();
        EXPECT_EQ(iso8601_local(86400), c.expected) << c.zone;
    }
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    // TZ belongs to the whole process, so tests that run later in it need the old zone in force
    // again, or no TZ where there was none before.
    tzset();
}

TEST(ResultsFile, PupilNamesWithControlCharactersAreRefused) {
    // The overlong case is written as two literals because a b straight after \xaf would be taken
    // as one more hex digit.
    struct {
        const char* label;
        std::string name;
        bool valid;
    } cases[] = {{"plain", "ann", true},
                 {"accented", "Zo\xc3\xab", true},
                 {"a formula, neutralised when written", "=1+1", true},
                 {"empty", "", false},
                 {"only blanks", "   ", false},
                 {"a blank around a name", " ann ", true},
                 {"a right-to-left name", "\xd7\xa9\xd7\xa8\xd7\x94", true},
                 {"not UTF-8 (Latin-1)", "Zo\xeb", false},
                 {"not UTF-8 (a sequence cut short)", "ann\xe2\x82", false},
                 {"not UTF-8 (an overlong slash)",
                  "a\xc0\xaf"
                  "b",
                  false},
                 {"not UTF-8 (a surrogate)", "a\xed\xa0\x80", false},
                 {"tab", "a\tb", false},
                 {"line end", "ann\n2026", false},
                 {"escape sequence", "a\x1b[2J", false},
                 {"delete", "a\x7f", false},
                 {"next line (C1)", "a\xc2\x85z", false},
                 {"as long as may be", std::string(pupil_name_limit, 'a'), true},
                 {"a byte too long, its rows could not be read back",
                  std::string(pupil_name_limit + 1, 'a'), false}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(pupil_name_valid(c.name, error), c.valid) << c.label;
        // An error is given exactly when the name is refused; a good name leaves it empty.
        EXPECT_EQ(error.empty(), c.valid) << c.label << ": " << error;
    }
    std::string dir = temp_dir();
    RunResult r = run_quillby("", {"--results", dir + "/r.csv", "--pupil", "ann\x1b[2J"});
    EXPECT_EQ(r.status, 2);
    // Bytes count from 1: the three letters of ann come first, so the escape character is byte 4.
    EXPECT_EQ(r.err, "quillby: the pupil's name may not contain control characters (byte 4)\n");
    EXPECT_FALSE(r.dump.valid); // stopped before the screen started
    // The name is checked before the results file is opened, so a refused name does not even leave
    // an empty file behind.
    EXPECT_NE(access((dir + "/r.csv").c_str(), F_OK), 0);
}

TEST(ResultsFile, ANewFileGetsTheHeaderAndAnOldOneIsOnlyAppendedTo) {
    std::string path = temp_dir() + "/r.csv";
    std::string error;
    ASSERT_TRUE(results_file_open(path, "ann", error)) << error;
    EXPECT_EQ(read_text(path), ""); // nothing until the first result
    // The header goes in together with the first row, so a session with no result adds nothing to
    // a new file.
    EXPECT_TRUE(results_file_append(practice_record(1, 1)));
    EXPECT_EQ(results_file_close(stderr), 0);
    std::string first = read_text(path);
    std::vector<std::string> lines = lines_of(first);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], results_header);

    ASSERT_TRUE(results_file_open(path, "bob", error)) << error;
    EXPECT_TRUE(results_file_append(practice_record(1, 2)));
    EXPECT_EQ(results_file_close(stderr), 0);
    std::string second = read_text(path);
    // The first session's bytes are still the start of the file, and the 3 lines below show that
    // the second session wrote no header of its own.
    EXPECT_EQ(second.substr(0, first.size()), first);
    lines = lines_of(second);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(without_time(lines[2]), "\"bob\",Practice,1,\"The pronoun I\",1 of 3,2,50,2,1,1,,");
}

TEST(ResultsFile, ATornLastLineDoesNotJoinTheNextRow) {
    std::string path = temp_dir() + "/r.csv";
    // The row stops inside its quoted title with no line end, as a write that was cut off would
    // leave it.
    const std::string torn = header + "2026-03-09T14:05:00+01:00,\"ann\",Practice,1,\"The pr";
    write_text(path, torn);
    std::string error;
    ASSERT_TRUE(results_file_open(path, "bob", error)) << error;
    EXPECT_TRUE(results_file_append(practice_record(4, 1)));
    EXPECT_EQ(results_file_close(stderr), 0);
    std::string text = read_text(path);
    // The torn part is kept as it is and only a line end is added after it, hence the size plus 1.
    // Without that line end the new row would run on inside the open quote.
    EXPECT_EQ(text.substr(0, torn.size() + 1), torn + "\n");
    std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(without_time(lines[2]), "\"bob\",Practice,4,\"The pronoun I\",1 of 3,1,50,2,1,1,,");
}

// Eight writers at once, a thousand rows each: every row arrives whole, exactly once.
TEST(ResultsFile, EightWritersAtOnceLoseAndTearNoRow) {
    constexpr int writers = 8, rows = 1000;
    // In memory where there is a file system there: each row is flushed, and 8,000 flushes to
    // a busy disk would time the test out while testing nothing more.
    char pattern[] = "/dev/shm/quillby-test-XXXXXX";
    // mkdtemp gives null where the folder cannot be made, and the file then goes into temp_dir().
    // Otherwise shm points into pattern itself, which must last until the folder is removed at the
    // end.
    const char* shm = mkdtemp(pattern);
    std::string path = (shm ? std::string(shm) : temp_dir()) + "/class.csv";
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string error;
            // The child opens the file after the fork, so each writer has its own open file, as
            // separate programs would. It leaves by _exit so that it does not run on into the rest
            // of the tests; 3 means the file did not open, 4 that a row or the close failed.
            if (!results_file_open(path, "pupil " + std::to_string(w), error)) _exit(3);
            bool ok = true;
            // The append stands before "&& ok", so one lost row does not keep the later ones from
            // being tried.
            for (int i = 0; i < rows; ++i)
                ok = results_file_append(practice_record(int16_t(w + 1), int16_t(i + 1))) && ok;
            _exit(ok && results_file_close(stderr) == 0 ? 0 : 4);
        }
        children.push_back(pid);
    }
    // The file is read only when all writers have ended, and waiting for each also collects its
    // status.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << pid;
    }
    std::vector<std::string> lines = lines_of(read_text(path));
    // 1 + 8 * 1000 = 8001 lines: the writers may all find the file new, yet only one header may be
    // written.
    ASSERT_EQ(lines.size(), size_t(1 + writers * rows));
    EXPECT_EQ(lines[0], results_header);
    // Writer w uses number w + 1 and tries 1 to 1000, so number and try together name one row of
    // the 8000.
    std::set<std::pair<int, int>> seen;
    RowReader reader;
    for (size_t i = 1; i < lines.size(); ++i) {
        ResultRow row;
        ASSERT_EQ(read_result_row(lines[i], row, reader), RowKind::result)
            << "line " << i + 1 << ": " << lines[i] << ": " << reader.why;
        // The name and the number come from the same writer, so number 3 must stand with "pupil
        // 2"; a mix of two rows would break the pair.
        EXPECT_EQ(row.pupil, "pupil " + std::to_string(row.number - 1));
        // insert gives false for a pair already seen, which is a row written twice. With no pair
        // twice and 8000 pairs in the end, none is missing.
        EXPECT_TRUE(seen.insert({row.number, row.attempt}).second) << lines[i];
    }
    EXPECT_EQ(seen.size(), size_t(writers * rows));
    if (shm) std::system(("rm -r " + std::string(shm)).c_str());
}

namespace {

// What close says, as a string.
std::string close_message(int expected_status) {
    // results_file_close writes its message to the stream it is given; written_by lends it one and
    // returns what was written there.
    return written_by([&](std::FILE* err) { EXPECT_EQ(results_file_close(err), expected_status); });
}

} // namespace

// A disk that takes no more bytes (here a file size limit at the file's size).
TEST(ResultsFile, AFullDiskLosesTheRowsButNotTheLesson) {
    std::string dir = temp_dir();
    std::string path = dir + "/r.csv";
    write_text(path, header);
    // The limit holds for a whole process and, once the hard limit is lowered, an ordinary user
    // cannot raise it again. A child takes it on so that the other tests can still write.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Past the limit the system sends SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with "File too large" instead, an error the program can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {header.size(), header.size()};
        std::string error;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || !results_file_open(path, "ann", error))
            _exit(3);
        // Both appends must fail, which is where the 2 in the message comes from. The second is
        // tried only if the first was lost.
        bool lost = !results_file_append(practice_record(1, 1)) &&
                    !results_file_append(practice_record(1, 2));
        _exit(lost && close_message(1) == "quillby: 2 results could not be written to " + path +
                                              ": File too large\n"
                  ? 0
                  : 4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The whole program: Practice goes on through both score boxes (a row each), and the loss
    // is told at the end, with a status that is not 0.
    // Its messages, and its status after them, go through a pipe, which the limit leaves alone.
    std::string cmd = "cd " + dir +
                      " && (trap '' XFSZ; ulimit -f 0; " QUILLBY_BINARY
                      " --headless --keys 'p Enter Space x C-Right C-Right Enter Space x' "
                      "--lessons " +
                      lessons_args_dir() + " --results r.csv 2>&1; echo status $?) | cat >err";
    // The status of a pipe is that of its last command, here cat, so the program's own status is
    // echoed into the text and checked there. The trap is inherited by the program, which would
    // otherwise be killed by the signal.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // The path is shown as it was given, r.csv, not as a full path.
    EXPECT_EQ(read_text(dir + "/err"),
              "quillby: 2 results could not be written to r.csv: File too large\nstatus 1\n");
    EXPECT_EQ(read_text(path), header);
}

// A disk that fills in the middle of a row (here a file size limit a few bytes past the end):
// the part written is taken back, and the file still ends on a whole row.
TEST(ResultsFile, ARowCutShortByAFullDiskIsTakenBack) {
    std::string path = temp_dir() + "/r.csv";
    const std::string before =
        header + results_row("2026-03-09T14:05:00+01:00", "ann", practice_record(1, 1));
    write_text(path, before);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Ten bytes of the new row still fit and the rest do not, so the write starts and then
        // stops inside the time.
        struct rlimit limit = {before.size() + 10, before.size() + 10};
        std::string error;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || !results_file_open(path, "bob", error))
            _exit(3);
        bool written = results_file_append(practice_record(1, 2));
        _exit(!written && results_file_close(stderr) == 1 ? 0 : 4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The same bytes as before: neither the ten that fitted nor a stray line end may stay.
    EXPECT_EQ(read_text(path), before);
}

TEST(ResultsFile, AFileThatCannotBeOpenedStopsTheStart) {
    std::string dir = temp_dir();
    std::vector<std::pair<std::string, std::string>> cases = {
        {"a missing folder", dir + "/no/such/r.csv"},
        {"a named pipe", dir + "/pipe.csv"},
        {"a device", "/dev/null"},
    };
    // Opening a pipe for writing normally waits until something reads it, and nothing does here.
    // The program has to refuse it with an error rather than hang.
    ASSERT_EQ(mkfifo((dir + "/pipe.csv").c_str(), 0600), 0);
    if (geteuid() != 0) { // root may write to any file
        write_text(dir + "/read-only.csv", header);
        chmod((dir + "/read-only.csv").c_str(), 0444);
        cases.push_back({"a read-only file", dir + "/read-only.csv"});
    }
    for (const auto& [label, path] : cases) {
        RunResult r = run_quillby("p", {"--results", path, "--pupil", "ann"});
        EXPECT_EQ(r.status, 2) << label;
        // rfind from position 0 matches only at the very start. The system's reason after the last
        // colon is left out, since it differs from case to case.
        EXPECT_EQ(
            r.err.rfind("quillby: cannot open the results file " + path + " for appending: ", 0),
            0u)
            << label << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << label;
        EXPECT_FALSE(r.dump.valid) << label; // the screen never started
    }
}

// Rows go only into a results file: a lesson or a page named by mistake is left as it was.
TEST(ResultsFile, OnlyAResultsFileIsAppendedTo) {
    std::string dir = temp_dir();
    const std::string row = results_row("2026-03-09T14:05:00+01:00", "ann", practice_record(1, 1));
    // A byte order mark and a CR before the line end are accepted, as is a first line that is only
    // the start of the header. A line that goes on past the header is not, though it begins with
    // all of it.
    struct {
        const char* label;
        std::string before;
        bool taken;
    } cases[] = {
        {"a results file", header + row, true},
        {"one saved by a spreadsheet", "\xEF\xBB\xBF" + std::string(results_header) + "\r\n", true},
        {"a header cut short", std::string(results_header).substr(0, 9), true},
        {"a lesson", "Lesson 1\nNames of people begin\n", false},
        {"a web page", "<!DOCTYPE html>\n<html lang=\"en\">\n", false},
        {"a longer header", std::string(results_header) + ",note\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string path = dir + "/" + c.label;
        write_text(path, c.before);
        RunResult r = run_quillby("p", {"--results", path, "--pupil", "ann"});
        EXPECT_EQ(r.status, c.taken ? 0 : 2) << r.err;
        // The key p only opens the picker, so no result is appended; for a file that is taken, the
        // status of 0 is the whole check.
        if (c.taken) continue;
        EXPECT_EQ(r.err, "quillby: the results file " + path +
                             " holds something else (its first line is not the header of a "
                             "results file)\n");
        EXPECT_FALSE(r.dump.valid); // the screen never started
        EXPECT_EQ(read_text(path), c.before);
    }
}

// Practice through both paragraphs, Apply through both tries and the correction pass, and
// Learn through its two paragraphs; then the Learn picker, where lesson 1 is now marked.
TEST(ResultsFile, AScriptedSessionWritesARowForEachScoreAndEachFinish) {
    // Each Space asks for a score and so gives a row. The first comes with nothing marked and
    // scores 0, the second after the name is marked and scores 100, and the third belongs to
    // paragraph 2.
    const std::string practice = "p Enter Space x C-Right C-Right Enter Space x Enter Space x";
    const std::string apply = "a Enter Space x Enter Space x Enter Right Right Right Enter Down "
                              "Home Enter";
    const std::string learn = "l Enter Enter C-Right C-Right Enter Right Enter Home Enter";
    std::string dir = temp_dir();
    std::string path = dir + "/class.csv";
    // The last l opens the Learn picker again, so the screen dumped at the end is the one that
    // shows the new mark.
    std::string script = practice + " " + apply + " " + learn + " l";
    RunResult r = run_quillby(
        script, {"--lessons", lessons_args_dir(), "--results", path, "--pupil", session_pupil});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = lines_of(read_text(path));
    // Rows come in the order things were done. The score is the right ones out of right, missed
    // and made: Apply's second try has 1 right and 2 missed, so 33. Corrections and Learn give one
    // row each, at their finish, with no score.
    const std::vector<std::string> expected = {
        "\"tess\",Practice,1,\"The first word of a sentence\",1 of 2,1,0,0,0,1,missed name=1,"
        "capitals name=1",
        "\"tess\",Practice,1,\"The first word of a sentence\",1 of 2,2,100,1,0,0,,capitals name=1",
        "\"tess\",Practice,1,\"The first word of a sentence\",2 of 2,1,100,1,0,0,,"
        "capitals sentence-start=1",
        "\"tess\",Apply,1,\"Go Home\",,1,0,0,0,3,missed title=2 name=1,capitals title=2 name=1",
        "\"tess\",Apply,1,\"Go Home\",,2,33,1,0,2,missed title=1 name=1,capitals title=2 name=1",
        "\"tess\",Corrections,1,\"Go Home\",,,,2,1,0,,",
        "\"tess\",Learn,1,\"The first word of a sentence\",,,,2,1,0,,",
    };
    ASSERT_EQ(lines.size(), expected.size() + 1) << read_text(path);
    EXPECT_EQ(lines[0], results_header);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(without_time(lines[i + 1]), expected[i]) << "row " << i + 1;
        ResultRow row;
        RowReader reader;
        EXPECT_EQ(read_result_row(lines[i + 1], row, reader), RowKind::result) << reader.why;
    }
    // The same session without --results: the same screens but the mark, and no file at all.
    std::string cwd = temp_dir();
    // The run starts in an empty folder of its own, so a file it made under a relative name would
    // be left there.
    RunResult plain = run_quillby(script, {"--lessons", lessons_args_dir()}, cwd);
    ASSERT_EQ(plain.status, 0) << plain.err;
    expect_marked_screen(plain.dump, r.dump, {{0, 3}}, "the Learn picker after the session");
    EXPECT_EQ(read_text(cwd + "/class.csv"), "");
    // rmdir removes only an empty folder, so its success shows that no file of whatever name was
    // made.
    EXPECT_EQ(std::system(("rmdir " + cwd).c_str()), 0) << "the run left a file in " << cwd;
}

// Marks come from this pupil's rows already in the file, in front of the bars, moving nothing.
TEST(ResultsFile, ThePickersMarkWhatThisPupilFinished) {
    std::string path = temp_dir() + "/class.csv";
    const char* t = "2026-03-09T14:05:00+01:00";
    // These rows have eleven fields under today's header, and the marks must come from them all
    // the same.
    write_text(path, header + t + ",\"tess\",Learn,1,\"x\",,,,3,0,0\n" + t +
                         ",\"tess\",Learn,12,\"x\",,,,3,0,0\n" + t +
                         ",\"tess\",Practice,3,\"x\",2 of 2,4,100,2,0,0\n" + t +
                         ",\"tess\",Practice,4,\"x\",1 of 2,1,100,2,0,0\n" + t +
                         ",\"tess\",Apply,1,\"x\",,2,100,3,0,0\n" + t +
                         ",\"tess\",Apply,3,\"x\",,1,50,3,0,0\n" + t +
                         ",\"bob\",Learn,2,\"x\",,,,3,0,0\n" + t +
                         ",\"bob\",Corrections,3,\"x\",,,,2,0,0\n");
    // Lesson 1 is on row 3 and each next one two rows down, ten to a column: lesson 12 is second
    // in the right column, so {20, 5}. Articles start at row 4, so article 3 is on row 8. Practice
    // 4 was perfect only in 1 of 2 and Apply 3 scored 50, so neither is marked for tess; a
    // finished Corrections row marks bob's article.
    struct {
        const char* label;
        const char* keys;
        const char* pupil;
        std::vector<Mark> marks;
    } cases[] = {
        {"Learn", "l", "tess", {{0, 3}, {20, 5}}},
        {"Practice: only a lesson whose last paragraph was perfect", "p", "tess", {{0, 7}}},
        {"Apply: a perfect article", "a", "tess", {{0, 4}}},
        {"another pupil's Learn", "l", "bob", {{0, 5}}},
        {"another pupil's corrected article", "a", "bob", {{0, 8}}},
    };
    for (const auto& c : cases) {
        // The same keys without results give the screen to compare with, so the test holds no copy
        // of the picker's text.
        RunResult plain = run_quillby(c.keys);
        RunResult r = run_quillby(c.keys, {"--results", path, "--pupil", c.pupil});
        expect_marked_screen(plain.dump, r.dump, c.marks, c.label);
    }
}

// A by_rule field a teacher edited by hand loses neither the row's score nor its mark; the
// report says which rows it read without their counts by rule.
TEST(ResultsFile, AHandEditedByRuleFieldKeepsTheRowsScoreAndMark) {
    std::string path = temp_dir() + "/class.csv";
    const std::string t = "2026-03-09T14:05:00+01:00";
    write_text(path, header + t + ",\"tess\",Apply,3,\"x\",,1,100,3,0,0,missed day=2 day=3\n" + t +
                         ",\"tess\",Practice,4,\"x\",1 of 1,1,100,2,0,0,missed Day=1\n" + t +
                         ",\"tess\",Practice,5,\"x\",1 of 1,1,100,2,0,0,,capitals day=a\n");
    using Marks = std::set<std::pair<Activity, int16_t>>;
    auto marks = results_file_marks(path, "tess");
    const Marks expected = {{Activity::apply, int16_t(3)},
                            {Activity::practice, int16_t(4)},
                            {Activity::practice, int16_t(5)}};
    // The marks are copied into a set, so the order in which they were found does not matter.
    EXPECT_EQ(Marks(marks.begin(), marks.end()), expected);
    RunResult r = run_plain({"--report", path});
    // Fields that cannot be read are warnings, and the report still ends with status 0 and counts
    // all 3 rows.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(": 3 rows of 1 pupil\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Apply          3  x             1   100   100"), std::string::npos)
        << r.out;
    for (int line : {2, 3})
        EXPECT_NE(r.err.find(path + ":" + std::to_string(line) +
                             ": warning: the by_rule field is not of the form"),
                  std::string::npos)
            << r.err;
    EXPECT_NE(r.err.find(path + ":4: warning: the in_text field is not of the form"),
              std::string::npos)
        << r.err;
}

TEST(ResultsFile, ThePupilIsTheLoginNameUnlessNamed) {
    std::string path = temp_dir() + "/r.csv";
    // With an empty login name there would be nothing to compare, so the test stops here.
    ASSERT_FALSE(login_name().empty());
    RunResult r =
        run_quillby("p Enter Space", {"--lessons", lessons_args_dir(), "--results", path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = lines_of(read_text(path));
    ASSERT_EQ(lines.size(), 2u);
    // The name is passed through csv_text because the row holds it quoted. Only the start of the
    // row is compared, as the score does not matter here.
    EXPECT_EQ(without_time(lines[1]).rfind(csv_text(login_name()) + ",Practice,1,", 0), 0u)
        << lines[1];
}
