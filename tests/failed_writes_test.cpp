// Outputs that cannot be written: each failure is reported with its reason and the run fails,
// whichever output it was and however many failed.
#include "tests/support.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

struct Shell {
    int status;
    std::string err;
};

// Runs the program from the source directory with `args` as the shell reads them, so that a
// case can send its standard output to /dev/full or close it.
Shell run_shell(const std::string& args) {
    std::string dir = temp_dir();
    std::string cmd = std::string("cd '") + QUILLBY_SOURCE_DIR + "' && '" + QUILLBY_BINARY + "' " +
                      args + " 2>" + dir + "/err </dev/null";
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(dir + "/err")};
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

} // namespace

TEST(FailedWrites, EachFailureSaysWhyAndTheRunFails) {
    const std::string run = "--headless --keys 'p Enter C-Right C-Right Enter Space x' ";
    const std::string full = "No space left on device";
    struct {
        const char* what;
        std::string args;
        int status;
        std::string expected;
        int times;
    } cases[] = {
        // The =VALUE form: a wrapper that reads back the file named after --dump would read
        // /dev/full for ever.
        {"screen dump", run + "--dump=/dev/full", 1, "cannot write /dev/full: " + full, 1},
        {"sound log", run + "--sound-log=/dev/full", 1, "cannot write /dev/full: " + full, 1},
        {"picture", run + "--png=/dev/full", 1, "cannot write /dev/full: " + full, 1},
        {"all three", run + "--dump=/dev/full --sound-log=/dev/full --png=/dev/full", 1,
         "cannot write /dev/full: " + full, 3},
        {"dump into no folder", run + "--dump /nonexistent/dump", 1,
         "cannot write /nonexistent/dump: No such file or directory", 1},
        {"check on a full disk", "--check LESSONS >/dev/full", 2,
         "cannot write to standard output: " + full, 1},
        {"check with output closed", "--check LESSONS >&-", 2,
         "cannot write to standard output: Bad file descriptor", 1},
        {"worksheet on a full disk", "--worksheet lesson 1 >/dev/full", 2,
         "cannot write to standard output: " + full, 1},
        {"report on a full disk", "--report tests/fixtures/results/class.csv >/dev/full", 2,
         "cannot write to standard output: " + full, 1},
        {"help on a full disk", "--help >/dev/full", 2, "cannot write to standard output: " + full,
         1},
    };
    for (auto& c : cases) {
        Shell r = run_shell(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(count(r.err, c.expected), c.times) << c.what << "\n" << r.err;
    }
}
