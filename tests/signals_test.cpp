// The hosts' signals: noted ones wake the self-pipe and are taken in order of urgency; a window
// notes only those that end the run; a signal ignored by whoever started the program stays
// ignored; in a terminal a crash puts the terminal back and dies of its signal, and Ctrl+Z
// stops the process until it is continued. Crashes and stops happen in forked children,
// checked from outside.
#include "hosts/common/signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool readable(int fd) {
    pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

void (*handler_of(int sig))(int) {
    struct sigaction sa;
    sigaction(sig, nullptr, &sa);
    return sa.sa_handler;
}

TEST(Signals, NotedSignalsWakeThePipeAndAreTakenOnce) {
    ASSERT_TRUE(signals_install(SignalSet::terminal));
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) {
        EXPECT_FALSE(readable(signals_fd())) << strsignal(sig);
        raise(sig);
        EXPECT_TRUE(readable(signals_fd())) << strsignal(sig);
        EXPECT_EQ(signals_take(), sig) << strsignal(sig);
        EXPECT_EQ(signals_take(), 0) << strsignal(sig);
        EXPECT_FALSE(readable(signals_fd())) << strsignal(sig);
    }
    signals_remove();
}

TEST(Signals, TheMostUrgentIsTakenFirst) {
    ASSERT_TRUE(signals_install(SignalSet::terminal));
    raise(SIGWINCH);
    raise(SIGTERM);
    raise(SIGWINCH); // noted once
    EXPECT_EQ(signals_take(), SIGTERM);
    EXPECT_EQ(signals_take(), SIGWINCH);
    EXPECT_EQ(signals_take(), 0);
    raise(SIGCONT);
    signals_forget(SIGCONT);
    EXPECT_EQ(signals_take(), 0);
    signals_remove();
}

TEST(Signals, RemovingPutsBackTheHandlersFoundAtInstall) {
    const int sigs[] = {SIGINT, SIGTERM, SIGWINCH, SIGSEGV, SIGABRT};
    void (*before[std::size(sigs)])(int);
    for (size_t i = 0; i < std::size(sigs); ++i) before[i] = handler_of(sigs[i]);
    ASSERT_TRUE(signals_install(SignalSet::terminal));
    for (size_t i = 0; i < std::size(sigs); ++i)
        EXPECT_NE(handler_of(sigs[i]), before[i]) << strsignal(sigs[i]);
    signals_remove();
    for (size_t i = 0; i < std::size(sigs); ++i)
        EXPECT_EQ(handler_of(sigs[i]), before[i]) << strsignal(sigs[i]);
}

// Waits for a child to change state, for at most ten seconds; false when it did not.
bool wait_child(pid_t pid, int& status, int options = 0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        pid_t r = waitpid(pid, &status, options | WNOHANG);
        if (r == pid) return true;
        if (r < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

std::string drain(int fd) {
    std::string text;
    char buffer[256];
    while (readable(fd)) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    return text;
}

// A child puts a pseudo-terminal into raw mode as the screen would, arms the crash restore
// and crashes with `sig`.
class CrashChild : public ::testing::TestWithParam<int> {};

TEST_P(CrashChild, CrashRestoresTheTerminalThenDiesOfItsSignal) {
    const int sig = GetParam();
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        CrashRestore r;
        r.tty_fd = slave;
        std::strcpy(r.sequence, "<screen off>");
        r.length = std::strlen(r.sequence);
        r.have_termios = true;
        r.saved = before;
        std::FILE* captured = std::tmpfile();
        std::fputs("written while the screen was up\n", captured);
        std::fflush(captured);
        r.captured_stderr = fileno(captured);
        r.real_stderr = report[1];
        termios raw = before;
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        std::signal(sig, SIG_DFL); // as a shell starts the program, with nothing ignored
        if (!signals_install(SignalSet::terminal)) _exit(3);
        signals_arm_crash_restore(r);
        raise(sig);
        _exit(4); // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_TRUE(wait_child(pid, status)) << strsignal(sig);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(drain(master).find("<screen off>"), std::string::npos) << strsignal(sig);
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag) << strsignal(sig);
    EXPECT_EQ(after.c_oflag, before.c_oflag) << strsignal(sig);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << strsignal(sig);
    EXPECT_EQ(after.c_cflag, before.c_cflag) << strsignal(sig);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0) << strsignal(sig);
    close(report[1]);
    EXPECT_EQ(drain(report[0]), "written while the screen was up\n") << strsignal(sig);
    close(report[0]);
    close(master);
    close(slave);
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashChild,
                         ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGUSR1,
                                           SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                           SIGPROF),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// A signal that whoever started the program ignores (nohup, trap '') stays ignored, in both
// sets: raised, it neither ends the child nor is noted, and it is still ignored afterwards.
TEST(Signals, AnIgnoredSignalStaysIgnored) {
    const struct {
        const char* label;
        SignalSet set;
        int sig;
    } cases[] = {
        {"nohup's SIGHUP, in a window", SignalSet::ending, SIGHUP},
        {"nohup's SIGHUP, in a terminal", SignalSet::terminal, SIGHUP},
        {"a shell's trap '' INT, in a window", SignalSet::ending, SIGINT},
        {"SIGPIPE, in a terminal", SignalSet::terminal, SIGPIPE},
    };
    for (const auto& c : cases) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::signal(c.sig, SIG_IGN);
            if (!signals_install(c.set)) _exit(3);
            raise(c.sig);
            if (readable(signals_fd()) || signals_ending() || signals_take()) _exit(5);
            signals_remove();
            _exit(std::signal(c.sig, SIG_DFL) == SIG_IGN ? 0 : 4);
        }
        int status = 0;
        ASSERT_TRUE(wait_child(pid, status)) << c.label;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.label << ": status " << status << " (5: noted, 4: no longer ignored)";
    }
}

// A window notes the signals that end the run, the first of them left waiting for the host to
// read as often as it looks; stops, resizes and crashes keep their own actions.
TEST(Signals, AWindowNotesOnlyTheEndingOnes) {
    const int untouched[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGSEGV, SIGPIPE};
    void (*before[std::size(untouched)])(int);
    for (size_t i = 0; i < std::size(untouched); ++i) before[i] = handler_of(untouched[i]);
    ASSERT_TRUE(signals_install(SignalSet::ending));
    for (size_t i = 0; i < std::size(untouched); ++i)
        EXPECT_EQ(handler_of(untouched[i]), before[i]) << strsignal(untouched[i]);
    EXPECT_EQ(signals_ending(), 0);
    raise(SIGQUIT);
    raise(SIGTERM);
    EXPECT_TRUE(readable(signals_fd()));
    signals_drain();
    EXPECT_FALSE(readable(signals_fd())) << "drained";
    EXPECT_EQ(signals_ending(), SIGTERM) << "the most urgent";
    EXPECT_EQ(signals_ending(), SIGTERM) << "still waiting";
    signals_wake();
    EXPECT_TRUE(readable(signals_fd())) << "woken without a signal";
    signals_remove();
}

TEST(Signals, StopSelfStopsUntilContinued) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setpgid(0, 0); // a group of its own, with its parent outside it: stops are not ignored
        if (!signals_install(SignalSet::terminal)) _exit(3);
        signals_stop_self();
        int sig = signals_take(); // the continue was noted on the way back
        _exit(sig == SIGCONT ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(wait_child(pid, status, WUNTRACED));
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    kill(pid, SIGCONT);
    ASSERT_TRUE(wait_child(pid, status));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
