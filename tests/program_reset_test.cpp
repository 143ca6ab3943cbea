// The program's reset: after a whole session that leaves state behind in every module, the
// program starts as it does in a fresh process, screen for screen and tone for tone.
#include "app/dump.h"
#include "tests/support.h"

#include "lessons/store.h"
#include "platform/host.h"
#include "shell/program.h"
#include "tests/run_here.h"
#include "window/window.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Works in `dir` while it lives, so that the program's own "LESSONS" is found there.
class InDirectory {
  public:
    explicit InDirectory(const std::string& dir) : saved_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(saved_); }

  private:
    fs::path saved_;
};

// A working directory whose LESSONS differ from the source tree's: the fixture lessons and two
// articles.
std::string lessons_home() {
    const std::string home = temp_dir();
    fs::create_directory(home + "/LESSONS");
    for (const char* fixture : {"lesson_set", "apply"})
        for (const fs::directory_entry& f : fs::directory_iterator(fixture_path(fixture)))
            fs::copy_file(f.path(), home + "/LESSONS/" + f.path().filename().string());
    return home;
}

// Every activity, each left by ESC, and Apply left in the middle: the run ends with the script,
// without the program's shutdown, as when a test's machine goes away.
constexpr const char* whole_session =
    "Enter Space Esc "                                      // Info
    "l Enter Left Enter Right Down C-Right x Enter Esc "    // Learn
    "p Enter Right Enter C-Right Enter Space Enter Esc "    // Practice
    "a Enter Right Right Enter Down Enter Space Enter Esc " // Apply
    "v Space x Esc "                                        // Review of what Practice missed
    "a Enter Down Down End Enter";                          // Apply again, left open

// The session reads other lessons (the source tree's, named outright), is quiet ("q") and
// starts with the window state stack over full, so that pushes are refused and never popped.
void run_whole_session() {
    Machine m(whole_session);
    lessons_set_dir(source_path("LESSONS"));
    for (int i = 0; i < win_state_capacity + 2; ++i) win_state_push(uint16_t(i));
    if (run_program_here(true)) ADD_FAILURE() << "the session was to end inside Apply";
    EXPECT_EQ(m.attr(0, 2), 0x4E) << "the session was to end on an article in Apply";
}

struct Outcome {
    std::string dump;
    std::vector<std::string> sound;
};

// The program run in this process from its reset, as the entry point runs it.
Outcome run_after_reset(const std::string& script) {
    Machine m(script);
    pc_set_sound_log(true);
    run_program_here(false);
    return {screen_dump(pc_screen(), pc_interrupts_delivered()), pc_sound_log()};
}

// The first line where two dumps differ, numbered from 1, or "" when they are the same.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream in_a(a), in_b(b);
    std::string line_a, line_b;
    for (int n = 1;; ++n) {
        const bool more_a = bool(std::getline(in_a, line_a));
        const bool more_b = bool(std::getline(in_b, line_b));
        if (!more_a && !more_b) return "";
        if (more_a != more_b || line_a != line_b)
            return "line " + std::to_string(n) + ":\n  after reset: " + line_a +
                   "\n  fresh:       " + line_b;
    }
}

TEST(ProgramReset, AfterAWholeSessionTheProgramStartsAsInAFreshProcess) {
    const struct {
        const char* label;
        const char* script;
    } cases[] = {
        {"title under the menu bar", ""},
        {"Info page", "Enter"},
        {"Learn examples", "l Enter"},
        {"Learn, a wrong key", "l Enter Left Enter x"},
        {"Practice paragraph, a case switched", "p Enter Right Enter"},
        {"Practice score", "p Enter Space"},
        {"Apply article, a mark made", "a Enter Right Enter"},
        {"review, with nothing to review", "v"},
        {"the check of every rule, a score", "v Enter Space"},
    };
    const std::string home = lessons_home();
    {
        InDirectory in(home);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            const RunResult fresh = run_quillby(c.script, {}, home);
            ASSERT_TRUE(fresh.dump.valid) << fresh.err;
            run_whole_session();
            const Outcome again = run_after_reset(c.script);
            EXPECT_EQ(first_difference(again.dump, fresh.dump.text), "");
            EXPECT_EQ(again.sound, fresh.sound);
        }
    }
    fs::remove_all(home);
}

// What no screen shows: the stack takes pushes again and the lessons folder is the default.
TEST(ProgramReset, LeavesNoRefusedPushAndTheDefaultLessonsFolder) {
    run_whole_session();
    program_reset();
    EXPECT_EQ(lessons_dir(), "LESSONS");
    EXPECT_EQ(win_state_depth, 0);
    EXPECT_TRUE(win_state_push(7));
    uint16_t v = 0;
    EXPECT_TRUE(win_state_pop(v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(win_list_head, nullptr);
    EXPECT_EQ(win_count, 0);
}

} // namespace
