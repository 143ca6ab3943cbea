// Outputs that cannot be written: each failure is reported with its reason and the run fails,
// whichever output it was and however many failed.
#include "tests/support.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the program headless on a disk with no room left for what it writes: the file-size
// limit at 0, each write to a file then failing as on a full disk (EFBIG), its messages read
// through a pipe that the limit does not touch.
Shell run_on_full_disk(std::vector<std::string> args) {
    int messages[2];
    if (pipe(messages) != 0) return {-1, "no pipe"};
    pid_t pid = fork();
    if (pid == 0) {
        close(messages[0]);
        dup2(messages[1], STDERR_FILENO);
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the program
        if (chdir(QUILLBY_SOURCE_DIR) != 0) _exit(127);
        args.insert(args.begin(), QUILLBY_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(QUILLBY_BINARY, argv.data());
        _exit(127);
    }
    close(messages[1]);
    std::string err;
    char buffer[512];
    for (ssize_t n; (n = read(messages[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, size_t(n));
    close(messages[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err};
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

} // namespace

TEST(FailedWrites, EachOutputOnAFullDiskSaysWhyAndTheRunFails) {
    const std::string dir = temp_dir();
    const std::vector<std::string> run = {"--headless", "--keys",
                                          "p Enter r wait:300 r C-Right C-Right Enter Space"};
    const std::string full = "File too large"; // what the limit gives for a full disk
    const std::string dump = dir + "/dump", sound = dir + "/sound", png = dir + "/png",
                      speech = dir + "/speech";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> failed;
    } cases[] = {
        {"screen dump", {"--dump", dump}, {dump}},
        {"sound log", {"--sound-log=" + sound}, {sound}},
        {"picture", {"--png", png}, {png}},
        {"speech log", {"--speech-log", speech}, {speech}},
        {"all four",
         {"--dump", dump, "--sound-log", sound, "--png", png, "--speech-log", speech},
         {dump, sound, png, speech}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = run;
        args.insert(args.end(), c.args.begin(), c.args.end());
        Shell r = run_on_full_disk(args);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        for (const std::string& path : c.failed)
            EXPECT_EQ(count(r.err, "cannot write " + path + ": " + full), 1) << c.what << "\n"
                                                                             << r.err;
        EXPECT_EQ(count(r.err, "cannot write"), int(c.failed.size())) << c.what << "\n" << r.err;
    }
}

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
