// The report's mastery: each pupil's rules mastered and to review, what the check of every
// rule says a pupil needs, and the class's rules with their pupils, in the table and the page.
#include "tests/support.h"

#include "tools/results_csv.h"

#include <string>

namespace {

const std::string t1 = "2026-03-02T10:00:00+01:00", t2 = "2026-03-05T10:00:00+01:00";

std::string rows() {
    return std::string(results_header) + "\n" +
           // Ann: days missed in Practice, then mastered in review; months right twice.
           t1 +
           ",\"Ann\",Practice,4,\"Days\",1 of 3,1,33,1,0,2,missed day=2,capitals day=2 "
           "sentence-start=1\n" +
           t1 +
           ",\"Ann\",Practice,5,\"Months\",1 of 3,1,100,3,0,0,,capitals month=2 "
           "sentence-start=1\n" +
           // Bob: a check that found lessons 4 and 9 missed, and a later try that tells nothing.
           t1 +
           ",\"Bob\",Placement,1,\"Placement check\",1 of 2,1,60,3,0,2,missed day=1 "
           "country=1,capitals day=1 country=2 sentence-start=2\n" +
           t1 +
           ",\"Bob\",Placement,1,\"Placement check\",1 of 2,2,100,5,0,0,,capitals day=1 "
           "country=2 sentence-start=2\n" +
           t1 +
           ",\"Bob\",Placement,1,\"Placement check\",2 of 2,1,50,1,0,1,made season=1,capitals "
           "month=1 small season=1\n" +
           // Cy: rows of before the in_text column tell nothing of mastery.
           t2 + ",\"Cy\",Practice,4,\"Days\",1 of 3,1,50,1,0,1,missed day=1\n";
}

} // namespace

TEST(ReportMastery, EachPupilsRulesAndTheCheck) {
    const std::string path = temp_dir() + "/class.csv";
    write_text(path, rows());
    const RunResult r = run_plain({"--report", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct {
        const char* label;
        const char* line;
    } lines[] = {
        {"Ann's days are to review, her months mastered", "\nAnn\n"},
        {"Ann mastered", "  Rules mastered: L5 months\n"},
        {"Ann to review", "  Rules to review: L4 days\n"},
        {"Bob's check: the lessons it found missed", "  Placement check 2026-03-02: needs lessons "
                                                     "4, 5, 9\n"},
        {"the class's rules", "Class's rules: pupils who have mastered each, and who have it to "
                              "review\n"},
        {"days", "  L4 days                     mastered 0, to review 2\n"},
        {"months", "  L5 months                   mastered 1, to review 1\n"},
    };
    for (const auto& l : lines)
        EXPECT_NE(r.out.find(l.line), std::string::npos) << l.label << "\n" << r.out;
    const size_t cy = r.out.find("\nCy\n");
    ASSERT_NE(cy, std::string::npos);
    const size_t next = r.out.find("\nClass:", cy);
    EXPECT_EQ(r.out.substr(cy, next - cy).find("Rules "), std::string::npos)
        << "rows of before the in_text column tell nothing";
    EXPECT_EQ(r.out.find("Placement check 2026-03-05"), std::string::npos);
}

TEST(ReportMastery, ThePageHasTheSame) {
    const std::string dir = temp_dir();
    write_text(dir + "/class.csv", rows());
    const RunResult r = run_plain({"--report", dir + "/class.csv", "--html", dir + "/r.html"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = read_text(dir + "/r.html");
    for (const char* part :
         {"<p>Rules mastered: L5 months</p>", "<p>Rules to review: L4 days</p>",
          "<p>Placement check 2026-03-02: needs lessons 4, 5, 9</p>", "<table class=\"rules\">",
          "<tr><td>L4 days</td><td class=\"n\">0</td><td>2: Ann, Bob</td></tr>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

// With no row that tells, the report is as it was.
TEST(ReportMastery, NothingWithoutRowsThatTell) {
    const std::string path = temp_dir() + "/old.csv";
    write_text(path, std::string(results_header_before_in_text) + "\n" + t1 +
                         ",\"Ann\",Practice,4,\"Days\",1 of 3,1,33,1,0,2,missed day=2\n");
    const RunResult r = run_plain({"--report", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Rules "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Class's rules"), std::string::npos) << r.out;
}
