// The report's class view and Practice's lesson score over files a teacher edited by hand or
// a lesson changed between sessions: scores stay within 100, the grid stays as wide as the
// program's lessons and articles, and a long name does not widen every row.
#include "tests/support.h"

#include "tools/results_csv.h"

#include <string>

namespace {

std::string row(const std::string& pupil, const std::string& activity, int number,
                const std::string& paragraph, int score) {
    bool scored = activity == "Practice" || activity == "Apply";
    return "2026-03-09T09:00:00+01:00,\"" + pupil + "\"," + activity + "," +
           std::to_string(number) + ",\"T\"," + paragraph + "," + (scored ? "1," : ",") +
           (scored ? std::to_string(score) : "") + ",1,0,0,\n";
}

RunResult report(const std::string& rows) {
    std::string dir = temp_dir();
    write_text(dir + "/results.csv", std::string(results_header) + "\n" + rows);
    return run_plain({"--report", dir + "/results.csv"});
}

// The lines of the class view, from its header on.
std::string class_view(const std::string& out) {
    size_t at = out.find("Class:");
    return at == std::string::npos ? "" : out.substr(at);
}

// A lesson of 3 paragraphs all perfect, then changed to 1: its score is the 1 paragraph's.
TEST(ReportClass, ALessonChangedToFewerParagraphsScoresWithinAHundred) {
    RunResult r =
        report(row("ann", "Practice", 4, "1 of 3", 100) + row("ann", "Practice", 4, "2 of 3", 100) +
               row("ann", "Practice", 4, "3 of 3", 100) + row("ann", "Practice", 4, "1 of 1", 60));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("    1 of 1  2026-03-09  paragraphs 100  done\n"), std::string::npos)
        << r.out;
    EXPECT_NE(class_view(r.out).find("  ann    100*\n"), std::string::npos) << r.out;
}

// Numbers past the program's lessons (20) and articles (10) are in the pupil's table only.
TEST(ReportClass, TheGridHasAColumnOnlyForTheProgramsLessonsAndArticles) {
    std::string rows;
    for (int n : {1, 20, 21, 9999}) rows += row("ann", "Practice", n, "1 of 1", 100);
    for (int n : {10, 11, 500}) rows += row("ann", "Apply", n, "", 50);
    RunResult r = report(rows);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Practice    9999"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Apply        500"), std::string::npos) << r.out;
    EXPECT_EQ(class_view(r.out).substr(class_view(r.out).find('\n') + 1),
              "  Pupil    L1   L20   A10\n"
              "  ann    100*  100*    50\n")
        << r.out;
}

TEST(ReportClass, ALongNameRunsOverItsOwnRowOnly) {
    std::string long_name(150, 'x');
    RunResult r = report(row(long_name, "Apply", 1, "", 50) + row("bo", "Apply", 1, "", 70));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string grid = class_view(r.out);
    EXPECT_NE(grid.find("  Pupil                       A1\n"), std::string::npos) << grid;
    EXPECT_NE(grid.find("  bo                          70\n"), std::string::npos) << grid;
    EXPECT_NE(grid.find("  " + long_name + "    50\n"), std::string::npos) << grid;
}

// A terminal gives a wide letter two columns and a combining accent none.
TEST(ReportClass, NamesOfWideLettersAndAccentsLineUp) {
    RunResult r = report(row("\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", "Apply", 1, "", 50) +
                         row("Jose\xCC\x81", "Apply", 1, "", 90));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(class_view(r.out).find("  Pupil     A1\n"
                                     "  Jose\xCC\x81      90\n"
                                     "  \xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E    50\n"),
              std::string::npos)
        << r.out;
}

// The grid is written a row at a time: on the page it stands whole between the heading and the
// first pupil's section, and in the text after the last pupil's table.
TEST(ReportClass, TheGridStandsWholeInItsPlace) {
    std::string dir = temp_dir();
    std::string rows;
    for (const char* pupil : {"ann", "bo", "cy"}) rows += row(pupil, "Apply", 2, "", 60);
    write_text(dir + "/results.csv", std::string(results_header) + "\n" + rows);
    RunResult text = run_plain({"--report", dir + "/results.csv"});
    EXPECT_EQ(text.out.substr(text.out.find("\nClass:")),
              "\nClass: the score of each lesson (L) and article (A); * done, f Learn finished\n"
              "  Pupil    A2\n"
              "  ann      60\n"
              "  bo       60\n"
              "  cy       60\n");
    RunResult html = run_plain({"--report", dir + "/results.csv", "--html", dir + "/page.html"});
    ASSERT_EQ(html.status, 0) << html.err;
    std::string page = read_text(dir + "/page.html");
    size_t heading = page.find("<h1>Results</h1>"), grid = page.find("<div class=\"class-view\">"),
           end = page.find("</div>\n", grid), first = page.find("<section>");
    ASSERT_NE(first, std::string::npos) << page;
    EXPECT_LT(heading, grid);
    EXPECT_LT(grid, end);
    EXPECT_LT(end, first);
    EXPECT_EQ(page.substr(grid, end - grid).find("<tr><th>cy</th><td class=\"g2\">60</td></tr>"),
              page.substr(grid, end - grid).rfind("<tr>"));
}

} // namespace

// Pupils come by name whatever the case, a tie in byte order (capitals first), and names that
// share a long start are told apart past it.
TEST(ReportClass, PupilsComeInTheOrderOfAClassList) {
    const char* given[] = {"bob",  "Ann",  "ann", "ANN", "pupil 0000012 b", "Pupil 0000012 a",
                           "anna", "Anne", "Zoe", "é",   "pupil 0000012",   "a b"};
    std::string rows;
    for (const char* name : given) rows += row(name, "Apply", 1, "", 50);
    const std::string expected = "  Pupil              A1\n"
                                 "  a b                50\n"
                                 "  ANN                50\n"
                                 "  Ann                50\n"
                                 "  ann                50\n"
                                 "  anna               50\n"
                                 "  Anne               50\n"
                                 "  bob                50\n"
                                 "  pupil 0000012      50\n"
                                 "  Pupil 0000012 a    50\n"
                                 "  pupil 0000012 b    50\n"
                                 "  Zoe                50\n"
                                 "  é                  50\n";
    std::string view = class_view(report(rows).out);
    EXPECT_EQ(view.substr(view.find('\n') + 1), expected);
}
