// The teacher's class list: a plain list or a CSV file's name column, read by one reader, and
// the report's lines on who has no rows yet and who is not on the list.
#include "tests/support.h"

#include "tools/class_list.h"
#include "tools/results_csv.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What one reading of a list gave. names and lines run in parallel: lines[i] is the line of the
// file that names[i] stands on.
struct Read {
    bool ok;
    std::vector<std::string> names;
    std::vector<long> lines;
    std::string warnings;
};

// Writes text to a file, has class_list_read read it, and gathers what it returned, filled in and
// warned about. The warnings go to a temporary stream rather than standard error, so that a case
// can compare them whole.
Read read_list(const std::string& text) {
    std::string path = temp_dir() + "/class.txt";
    write_text(path, text);
    std::vector<ClassName> names;
    std::FILE* warn = std::tmpfile();
    // This call fills the local vector names and writes the warnings; r.names, r.lines and
    // r.warnings start empty and are filled below.
    Read r{class_list_read(path, names, warn), {}, {}, ""};
    // A stream that was just written must be repositioned before it is read, and the reading has
    // to start at its first byte.
    std::rewind(warn);
    // c is an int so that EOF stays distinct from every byte value, 0xFF included.
    for (int c; (c = std::fgetc(warn)) != EOF;) r.warnings += char(c);
    std::fclose(warn);
    size_t at;
    // The folder differs between runs, so each mention of the path becomes F and the expected
    // texts can be fixed. Each replacement shortens the text, so the loop ends.
    while ((at = r.warnings.find(path)) != std::string::npos)
        r.warnings.replace(at, path.size(), "F");
    for (const ClassName& n : names) {
        r.names.push_back(n.name);
        r.lines.push_back(n.line);
    }
    return r;
}

} // namespace

TEST(ClassList, APlainListOrACsvNameColumnGivesTheNames) {
    using Names = std::vector<std::string>;
    const struct {
        const char* label;
        std::string text;
        Names names;
        std::vector<long> lines;
        std::string warnings;
    } cases[] = {
        {"a name a line, blanks trimmed",
         "Ann B\n  Bob \n\nCarl\n",
         {"Ann B", "Bob", "Carl"},
         {1, 2, 4},
         ""},
        {"notes and a last line without its end",
         "# 4b, spring\nAnn\nBob",
         {"Ann", "Bob"},
         {2, 3},
         ""},
        {"a spreadsheet's CSV with a name column",
         "id,Name,group\n1,Ann B,4b\n2,\"Smith, Bob \"\"B\"\"\",4b\n3,,4b\n",
         {"Ann B", "Smith, Bob \"B\""},
         {2, 3},
         ""},
        {"a pupil column", "Pupil\nAnn\n", {"Ann"}, {2}, ""},
        {"a byte order mark and CR LF",
         "\xEF\xBB\xBFname\r\nAnn\r\nBob\r\n",
         {"Ann", "Bob"},
         {2, 3},
         ""},
        {"a plain list whose names hold commas",
         "Smith, Ann\nJones, Bob\n",
         {"Smith, Ann", "Jones, Bob"},
         {1, 2},
         ""},
        {"a name twice, whatever its case",
         "Ann\nbob\nANN\n",
         {"Ann", "bob"},
         {1, 2},
         "quillby: F:3: warning: ANN is on the list already (line 1); left out of the class\n"},
        {"names the results file refuses",
         "Ann\nDee\x01\n" + std::string(201, 'x') + "\nE\xff\n",
         {"Ann"},
         {1},
         "quillby: F:2: warning: \"Dee\\x01\": the pupil's name may not contain control characters "
         "(byte 4); left out of the class\n"
         "quillby: F:3: warning: \"xxxxxxxxxxxxxxxxxxxxxxxx\"...: the pupil's name is too long (at "
         "most 200 bytes); left out of the class\n"
         "quillby: F:4: warning: \"E\\xFF\": the pupil's name is not UTF-8 (byte 2); left out of "
         "the class\n"},
        {"a row of a CSV file cut inside a quote",
         "name\n\"Ann\nBob\n",
         {"Bob"},
         {3},
         "quillby: F:2: warning: a quote that is not closed; left out of the class\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Read r = read_list(c.text);
        // A name left out with a warning does not fail the reading; it succeeds as long as some
        // name is left.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.names, c.names);
        EXPECT_EQ(r.lines, c.lines);
        // Compared whole, so an empty expectation also proves that nothing was warned about.
        EXPECT_EQ(r.warnings, c.warnings);
    }
    // A note and an empty line give no name at all, which is a failure, and its message names the
    // file without a line number.
    Read none = read_list("# nobody yet\n\n");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.warnings, "quillby: the class list F holds no name\n");
}

// The report names the class's pupils with no rows, whatever the case of their names there,
// and the pupils with rows who are not on the list: in the table and on the page.
TEST(ClassList, TheReportSaysWhoHasNoRowsAndWhoIsNotOnTheList) {
    std::string dir = temp_dir();
    const std::string t = "2026-03-09T09:00:00+01:00";
    // Three rows of two pupils: "ann b" has one and matches Ann B on the list despite its case,
    // while Anne B has two and matches nobody. That leaves Bob <i> and Carl without rows.
    write_text(dir + "/r.csv", std::string(results_header) + "\n" + t +
                                   ",\"ann b\",Learn,1,\"T\",,,,1,0,0,\n" + t +
                                   ",\"Anne B\",Learn,1,\"T\",,,,1,0,0,\n" + t +
                                   ",\"Anne B\",Learn,2,\"T\",,,,1,0,0,\n");
    // The angle brackets in Bob's name show that the printed report keeps them as they are and
    // that the page escapes them.
    write_text(dir + "/class.txt", "Ann B\nBob <i>\nCarl\n");
    RunResult r = run_plain({"--report", dir + "/r.csv", "--class", dir + "/class.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the part before the first blank line is compared, which holds the three summary lines;
    // the table after it is not looked at here.
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n")),
              "Results in " + dir + "/r.csv: 3 rows of 2 pupils\n" + "Class list " + dir +
                  "/class.txt: 3 pupils, 2 with no rows yet: Bob <i>, Carl\n" +
                  "Not on the class list: Anne B (2 rows)");
    RunResult page = run_plain(
        {"--report", dir + "/r.csv", "--class", dir + "/class.txt", "--html", dir + "/p.html"});
    EXPECT_EQ(page.status, 0) << page.err;
    std::string html = read_text(dir + "/p.html");
    EXPECT_NE(html.find("<p class=\"class-list\">Class list " + dir +
                        "/class.txt: 3 pupils, 2 with no rows yet: Bob &lt;i&gt;, Carl</p>\n"
                        "<p class=\"class-list\">Not on the class list: Anne B (2 rows)</p>\n"),
              std::string::npos)
        << html;
    // Without the list the report is as it always was.
    RunResult plain = run_plain({"--report", dir + "/r.csv"});
    EXPECT_EQ(plain.out.find("Class list"), std::string::npos);
    RunResult missing = run_plain({"--report", dir + "/r.csv", "--class", dir + "/none.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "quillby: cannot read the class list " + dir +
                               "/none.txt: No such file or directory\n");
    // Nothing of the report is printed when the list cannot be read, although the results file
    // itself is good.
    EXPECT_EQ(missing.out, "");
}
