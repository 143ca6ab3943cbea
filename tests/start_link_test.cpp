// Links to a lesson: --start names an activity and a lesson, which starts after the title in
// place of the main menu's first showing; the loop then goes on as usual.
#include "tests/support.h"

#include "app/start.h"

namespace {

struct Route {
    const char* start;
    const char* picker_keys; // the same place reached through the menu and the picker
    const char* then;        // keys after it, the same in both runs
};

} // namespace

TEST(StartLink, EachActivityStartsWhereTheMenuAndThePickerLead) {
    const Route routes[] = {
        {"learn:1", "l Enter", ""},
        {"learn:20", "l End Up Enter", "Enter"},
        {"practice:3", "p Down Down Enter", "Right Enter Space"},
        {"apply:10", "a End Up Enter", "Enter Space"},
        // Back at the menu, the bar shows the activity as chosen last.
        {"learn:1", "l Enter", "Esc"},
        {"practice:1", "p Enter", "Esc"},
        {"apply:1", "a Enter", "Esc Esc"},
    };
    for (const Route& r : routes) {
        RunResult linked = run_quillby(r.then, {"--start", r.start});
        RunResult picked = run_quillby(std::string(r.picker_keys) + " " + r.then);
        ASSERT_EQ(linked.status, 0) << r.start << linked.err;
        EXPECT_EQ(linked.dump.rows, picked.dump.rows) << r.start << " then " << r.then;
        EXPECT_EQ(linked.dump.attrs, picked.dump.attrs) << r.start << " then " << r.then;
    }
}

// A lesson started from a link is the lesson it names, not a lesson of no number: its poem
// lines are told as poem lines on the message row and counted so in the results file.
TEST(StartLink, ALinkedLessonKeepsItsOwnRulesInTheReasonsAndTheResults) {
    const std::string dir = temp_dir();
    const char* keys = "Space x ?"; // nothing put right: the cursor on the T of a poem line
    RunResult linked = run_quillby(
        keys, {"--start", "practice:14", "--results", dir + "/linked.csv", "--pupil", "ann"});
    RunResult picked = run_quillby(std::string("p End Up Up Up Up Up Up Up Enter ") + keys,
                                   {"--results", dir + "/picked.csv", "--pupil", "ann"});
    ASSERT_TRUE(linked.dump.valid) << linked.err;
    ASSERT_TRUE(picked.dump.valid) << picked.err;
    EXPECT_EQ(linked.dump.rows[23], picked.dump.rows[23]);
    EXPECT_NE(linked.dump.rows[23].find("Lesson 14: Poem lines get capitals."), std::string::npos)
        << linked.dump.rows[23];
    for (const std::string& file : {dir + "/linked.csv", dir + "/picked.csv"}) {
        const std::string rows = read_text(file);
        SCOPED_TRACE(rows);
        EXPECT_NE(rows.find(",missed poem-line=4"), std::string::npos);
        EXPECT_EQ(rows.find("name="), std::string::npos);
    }
}

TEST(StartLink, AfterTheActivityTheMenuEndsTheRunAsUsual) {
    RunResult plain = run_quillby("Esc");
    RunResult after = run_quillby("Esc Esc", {"--start", "learn:2"});
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.dump.rows, plain.dump.rows); // Esc leaves the lesson, Esc ends the run
}

TEST(StartLink, BadValuesAreRefusedWithStatusTwoAndWhy) {
    std::string gap = temp_dir();
    write_text(gap + "/APPLY.1", "First\n");
    write_text(gap + "/APPLY.3", "Third\n");
    write_text(gap + "/LEARN.4", "Lesson\n");
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--start", "learn:21"}, "--start learn:21: the lesson must be a number from 1 to 20"},
        {{"--start", "apply:11"}, "the article must be a number from 1 to 10"},
        {{"--start", "practice:0"}, "the lesson must be a number from 1 to 20"},
        {{"--start", "learn:x"}, "the lesson must be a number from 1 to 20"},
        {{"--start", "learn:"}, "the lesson must be a number from 1 to 20"},
        {{"--start", "learn:-1"}, "the lesson must be a number from 1 to 20"},
        {{"--start", "learn"}, "it must be learn:N, practice:N, apply:N, review or placement"},
        {{"--start", "info:1"}, "the activity must be learn, practice, apply, review or placement"},
        {{"--start", "Learn:1"},
         "the activity must be learn, practice, apply, review or placement"},
        {{"--start", "review:1"}, "--start review:1: review takes no number"},
        {{"--start", "placement:"}, "--start placement:: placement takes no number"},
        {{"--start", "Review"}, "it must be learn:N, practice:N, apply:N, review or placement"},
        {{"--lessons", gap, "--start", "learn:5"}, "there is no lesson 5 (no LEARN.5 in "},
        // The picker offers the articles up to the first gap.
        {{"--lessons", gap, "--start", "apply:3"}, "there is no article 3 (no APPLY.2 in "},
        {{"--check", "--start", "learn:1"}, "--start is for runs of the lessons, not --check"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--headless");
        RunResult r = run_plain(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.dump.rows.empty()) << c.message; // nothing was started
    }
    StartIn start;
    std::string error;
    EXPECT_TRUE(start_parse_option("learn:4", gap, start, error)) << error;
    EXPECT_EQ(start.choice, 2);
    EXPECT_EQ(start.number, 4);
    EXPECT_TRUE(start_parse_option("placement", gap, start, error)) << error;
    EXPECT_EQ(start.choice, 8);
    EXPECT_EQ(start.number, 0);
}
