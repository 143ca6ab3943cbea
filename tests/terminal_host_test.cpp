// The terminal host on a pseudo-terminal: a forked child runs the PC on it while the test,
// at the master side, types and reads what is sent. Keys arrive as BIOS keys, the hardware
// cursor is shown where the PC puts it, a terminal without colours starts in mode 7, and the
// mouse is there only where it is wanted.
#include "hosts/terminal/terminal_host.h"
#include "platform/host.h"
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Written by the child straight to the terminal, past ncurses, to mark a point in the output.
constexpr const char* mark = "<<mark>>";

struct PtyRun {
    int status = -1;    // the child's exit status, -1 when it did not exit by itself
    std::string output; // everything the child sent to the terminal
};

// Runs `body` in a child whose terminal is a new 80x25 pseudo-terminal of type `term`; `typed`
// is typed once the child has sent something (its terminal modes are set by then). The body's
// result is the child's exit status.
PtyRun run_on_pty(const char* term, const std::string& typed, const std::function<int()>& body) {
    PtyRun run;
    int master = -1;
    winsize size = {25, 80, 0, 0};
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return run;
    if (pid == 0) {
        setenv("TERM", term, 1);
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1); // the speaker stays silent
        _exit(body());
    }
    bool typed_yet = typed.empty();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    for (;;) {
        pollfd p = {master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) run.output.append(buffer, size_t(n));
        }
        if (!typed_yet && !run.output.empty()) {
            typed_yet = true;
            EXPECT_EQ(write(master, typed.data(), typed.size()), ssize_t(typed.size()));
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the child did not finish";
            break;
        }
    }
    close(master);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// The terminal host attached to the PC, as the program's entry point does it.
std::unique_ptr<Host> attach(bool mouse = true) {
    HostSettings options;
    options.mouse = mouse;
    std::string error;
    std::unique_ptr<Host> host = make_terminal_host(options, error);
    if (host) pc_attach(host.get());
    return host;
}

TEST(TerminalHost, KeysFromTheTerminalAreBiosKeys) {
    // Ctrl+Left as xterm sends it, a letter, ENTER, Alt+Q, Home as tmux sends it.
    PtyRun run = run_on_pty("xterm-256color", "\033[1;5Dx\r\033q\033[1~", [] {
        std::unique_ptr<Host> host = attach();
        if (!host) return 10;
        const uint16_t expected[] = {0x7300, 0x2D78, 0x1C0D, 0x1000, 0x4700};
        int wrong = 0; // a bit for each key that came out wrong
        for (int i = 0; i < 5; ++i) wrong |= bios_read_key() != expected[i] ? 1 << i : 0;
        pc_detach();
        return wrong;
    });
    EXPECT_EQ(run.status, 0) << "a bit for each key that came out wrong";
}

TEST(TerminalHost, TheHardwareCursorShowsWhereThePcPutsIt) {
    PtyRun run = run_on_pty("xterm-256color", "", [] {
        std::unique_ptr<Host> host = attach();
        if (!host) return 10;
        bios_set_mode(1);      // 40 x 25: two columns a cell on 80 columns
        bios_set_cursor(5, 3); // cell (5, 3): terminal row 4, column 11, counted from 1
        cpu_halt();            // the screen is presented
        ssize_t n = write(STDOUT_FILENO, mark, std::strlen(mark));
        bios_set_cursor(0, 40); // parked below the screen: hidden
        cpu_halt();
        n += write(STDOUT_FILENO, mark, std::strlen(mark));
        pc_detach();
        return n > 0 ? 0 : 11;
    });
    ASSERT_EQ(run.status, 0);
    size_t first = run.output.find(mark);
    ASSERT_NE(first, std::string::npos);
    size_t second = run.output.find(mark, first + 1);
    ASSERT_NE(second, std::string::npos);
    std::string shown = run.output.substr(0, first);
    std::string parked = run.output.substr(first, second - first);
    EXPECT_NE(shown.find("\033[4;11H"), std::string::npos) << "moved to the cursor's cell";
    EXPECT_NE(shown.rfind("\033[?25h"), std::string::npos) << "made visible";
    EXPECT_GT(shown.rfind("\033[?25h"), shown.rfind("\033[?25l")) << "visible at the end";
    EXPECT_NE(parked.find("\033[?25l"), std::string::npos) << "hidden once parked";
}

TEST(TerminalHost, ATerminalWithoutColoursStartsInMonochromeMode) {
    const struct {
        const char* term;
        int mode;
    } cases[] = {{"vt100", 7}, {"xterm-256color", 3}, {"linux", 3}};
    for (const auto& c : cases) {
        PtyRun run = run_on_pty(c.term, "", [] {
            std::unique_ptr<Host> host = attach();
            if (!host) return 10;
            int mode = bios_get_mode();
            pc_detach();
            return mode;
        });
        EXPECT_EQ(run.status, c.mode) << c.term;
    }
}

TEST(TerminalHost, TheMouseIsThereOnlyWhereItIsWanted) {
    const struct {
        const char* term;
        bool wanted;
        bool present;
    } cases[] = {
        {"xterm-256color", true, true},
        {"xterm-256color", false, false},
        {"tmux-256color", true, true},
        {"vt100", true, false},
    };
    for (const auto& c : cases) {
        bool wanted = c.wanted;
        PtyRun run = run_on_pty(c.term, "", [wanted] {
            std::unique_ptr<Host> host = attach(wanted);
            if (!host) return 10;
            MouseRegs in{0, 0, 0, 0}, out{};
            mouse_driver(in, out); // reset: 0xFFFF when a driver and mouse answer
            pc_detach();
            return out.ax == 0xFFFF ? 1 : 0;
        });
        EXPECT_EQ(run.status, c.present ? 1 : 0)
            << c.term << (c.wanted ? "" : " with the mouse turned off");
    }
}

// A signal ends the run at the next service of the PC, even in a loop that never waits.
TEST(TerminalHost, ASignalEndsTheRunWhateverTheProgramIsDoing) {
    PtyRun run = run_on_pty("xterm-256color", "", [] {
        std::unique_ptr<Host> host = attach();
        if (!host) return 10;
        raise(SIGTERM);
        int status = 20; // the loop ran to its end
        try {
            for (int i = 0; i < 1000000; ++i) bios_tick_count();
        } catch (const HostExit& e) {
            status = e.status == 128 + SIGTERM && e.shutdown ? 0 : 30;
        }
        pc_detach();
        return status;
    });
    EXPECT_EQ(run.status, 0) << "20: no end; 30: the wrong status";
}

// A SIGHUP that whoever started the program ignores, as nohup sets it up, leaves the run going;
// one that is not ignored ends it with 128 + 1.
TEST(TerminalHost, NohupKeepsTheRunGoing) {
    const struct {
        const char* label;
        bool ignored;
        int status; // the run's status, 0 when it goes on
    } cases[] = {{"under nohup", true, 0}, {"from a shell", false, 128 + SIGHUP}};
    for (const auto& c : cases) {
        const bool ignored = c.ignored;
        PtyRun run = run_on_pty("xterm-256color", "", [ignored] {
            std::signal(SIGHUP, ignored ? SIG_IGN : SIG_DFL);
            std::unique_ptr<Host> host = attach();
            if (!host) return 10;
            raise(SIGHUP);
            int status = 0;
            try {
                for (int i = 0; i < 1000; ++i) bios_tick_count();
                cpu_halt_for_interrupts(2);
            } catch (const HostExit& e) {
                status = e.status;
            }
            pc_detach();
            return status;
        });
        EXPECT_EQ(run.status, c.status) << c.label;
    }
}

TEST(TerminalHost, OnlyATerminalWillDo) {
    int saved = dup(STDOUT_FILENO);
    int file = open("/dev/null", O_WRONLY);
    dup2(file, STDOUT_FILENO);
    std::string error;
    std::unique_ptr<Host> host = make_terminal_host(HostSettings{}, error);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(error, "standard output is not a terminal");
}

} // namespace
