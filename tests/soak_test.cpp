// Seeded random key and click scripts through every activity, with good, missing, empty and
// broken lesson directories: the program never crashes or hangs, its screen stays within its
// mode, and it can always be quit.
#include "tests/support.h"

#include "tools/results_csv.h"
#include "tools/results_read.h"

#include <random>
#include <sstream>

namespace {

// Keys that never end the program by themselves: ESC and the Quit hotkey are left to the way
// out, and clicks stay on the menu bar's first four entries (a click below the bar would quit).
const char* const tokens[] = {
    "Enter", "Enter", "Enter", "Enter",  "Space",   "Space", "Left",      "Right", "Up",
    "Down",  "Home",  "End",   "C-Left", "C-Right", "Tab",   "Backspace", "PgUp",  "PgDn",
    "F1",    "A-x",   "i",     "l",      "p",       "a",     "x",         "1",     "~",
};

std::string random_script(std::mt19937& rng, int events) {
    std::uniform_int_distribution<size_t> pick(0, std::size(tokens) + 3);
    std::uniform_int_distribution<int> bar(0, 29), pause(0, 60);
    std::string script;
    for (int i = 0; i < events; ++i) {
        size_t k = pick(rng);
        if (k < std::size(tokens))
            script += tokens[k];
        else if (k == std::size(tokens))
            script += "wait:" + std::to_string(pause(rng) * 20);
        else
            script += (k % 2 ? "click:" : "dclick:") + std::to_string(bar(rng)) + ",0";
        script += ' ';
    }
    return script;
}

// Puts every letter of every line right in a correction pass (a buzz where it was right),
// then backs out of whatever is open and quits from the main menu.
std::string way_out() {
    std::string s;
    for (int line = 0; line < 25; ++line) s += "Up ";
    for (int line = 0; line < 25; ++line) {
        s += "Home ";
        for (int c = 0; c < 40; ++c) s += "Enter Right ";
        s += "Down ";
    }
    for (int i = 0; i < 8; ++i) s += "Esc ";
    return s;
}

std::string broken_lessons() {
    std::string dir = temp_dir() + "/LESSONS";
    std::string cmd = "mkdir -p " + dir;
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 3000);
    for (int n = 1; n <= 20; n += 2) {
        std::string junk;
        for (int i = length(rng); i > 0; --i)
            junk += char(byte(rng) % 3 ? 'A' + byte(rng) % 60 : byte(rng));
        write_text(dir + "/LEARN." + std::to_string(n), junk);
    }
    write_text(dir + "/LEARN.2", "Title\nRule without an end");
    write_text(dir + "/LEARN.4", "T\nR\n\nE\n~\n\nPractice\n" + std::string(300, 'W') + "\n\nEnd");
    std::string tall = "T\n";
    for (int i = 0; i < 40; ++i) tall += "Rule " + std::to_string(i) + "\n";
    write_text(dir + "/LEARN.6", tall + "\nE\nA\n\nPractice\nB\n\nEnd\n");
    write_text(dir + "/APPLY.1", "");
    std::string long_article;
    for (int i = 0; i < 60; ++i) long_article += "Line " + std::string(size_t(i), 'X') + "\n";
    write_text(dir + "/APPLY.2", long_article);
    write_text(dir + "/APPLY.3", "no capitals here\n");
    return dir;
}

} // namespace

TEST(Soak, RandomSessionsEndCleanly) {
    std::string empty = temp_dir();
    std::string broken = broken_lessons();
    struct {
        const char* what;
        std::vector<std::string> args;
    } dirs[] = {
        {"shipped lessons", {}},
        {"missing directory", {"--lessons", empty + "/none"}},
        {"empty directory", {"--lessons", empty}},
        {"broken files", {"--lessons", broken}},
    };
    int total = 0;
    const std::string results = empty + "/results.csv";
    std::mt19937 rng(20261222);
    for (int run = 0; run < 200; ++run) {
        auto& d = dirs[size_t(run / 4) % std::size(dirs)];
        std::vector<std::string> args = d.args;
        if (run % 5 == 0) args.push_back("--no-mouse");
        if (run % 7 == 0) args.push_back("--mono");
        if (run % 3 == 0) args.push_back("q");
        // Half the runs keep their results in one file, each run after the last.
        if (run % 2 == 0) args.insert(args.end(), {"--results", results, "--pupil", "soak"});
        // Each run goes into one activity (Info, Learn, Practice, Apply in turn) and wanders.
        std::string script = std::string(1, "ilpa"[run % 4]) + " " + random_script(rng, 500);
        total += 501;
        RunResult r = run_quillby(script + way_out(), args);
        ASSERT_EQ(r.status, 0) << d.what << " run " << run << ": " << r.err;
        ASSERT_TRUE(r.dump.valid) << d.what << " run " << run;
        // Quit restores the start-up mode: 80 columns by 25 rows.
        EXPECT_EQ(r.dump.rows.size(), 25u) << d.what << " run " << run;
        EXPECT_EQ(r.dump.attrs[0].size(), 160u) << d.what << " run " << run << "\n" << r.dump.text;
    }
    EXPECT_GE(total, 100000);
    // Every row of the results file reads back whole, as this pupil's.
    std::istringstream rows(read_text(results));
    std::string line;
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, results_header);
    long count = 0;
    for (RowReader reader; std::getline(rows, line); ++count) {
        ResultRow row;
        ASSERT_EQ(read_result_row(line, row, reader), RowKind::result)
            << line << ": " << reader.why;
        EXPECT_EQ(row.pupil, "soak") << line;
    }
    EXPECT_GT(count, 0);
}
