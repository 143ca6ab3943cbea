#include "hosts/common/signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Handled in the host's own time, in this order of urgency; a window notes the first four.
constexpr std::array noted = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr size_t ending_count = 4;
// Signals whose default action ends the process, a crash or not (XCPU is what a CPU-time limit
// sends): the terminal is put back, then the process dies of the signal.
constexpr std::array crashes = {SIGSEGV, SIGBUS,  SIGFPE,  SIGABRT, SIGILL,    SIGUSR1, SIGUSR2,
                                SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t pending[NSIG] = {};
struct sigaction old_noted[noted.size()];
struct sigaction old_crashes[crashes.size()];
bool installed = false;
SignalSet installed_set = SignalSet::terminal;

CrashRestore crash_restore;
volatile sig_atomic_t crash_armed = 0;

void note(int sig) {
    int saved_errno = errno;
    pending[sig] = 1;
    char byte = char(sig);
    ssize_t ignored = write(wake_pipe[1], &byte, 1); // a full pipe is awake already
    (void)ignored;
    errno = saved_errno;
}

void write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= size_t(n);
    }
}

// The error output written while the screen was up goes where it was meant to go.
void replay_stderr(const CrashRestore& r) {
    if (r.captured_stderr < 0 || r.real_stderr < 0) return;
    dup2(r.real_stderr, STDERR_FILENO);
    if (lseek(r.captured_stderr, 0, SEEK_SET) != 0) return;
    char buffer[1024];
    ssize_t n;
    while ((n = read(r.captured_stderr, buffer, sizeof buffer)) > 0)
        write_all(STDERR_FILENO, buffer, size_t(n));
}

void crash(int sig) {
    if (crash_armed) {
        crash_armed = 0;
        const CrashRestore& r = crash_restore;
        write_all(r.tty_fd, r.sequence, r.length);
        if (r.have_termios) tcsetattr(r.tty_fd, TCSANOW, &r.saved);
        replay_stderr(r);
    }
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig); // delivered when this handler returns: the default action ends the process
}

void handle(int sig, void (*handler)(int), struct sigaction* old) {
    // A signal ignored by whoever started the program (nohup, a shell's trap '') stays so.
    if (sigaction(sig, nullptr, old) == 0 && old->sa_handler == SIG_IGN) return;
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, old);
}

// How many of `noted` the set takes, and whether it takes the crashes.
size_t noted_count() {
    return installed_set == SignalSet::terminal ? noted.size() : ending_count;
}

size_t crash_count() {
    return installed_set == SignalSet::terminal ? crashes.size() : 0;
}

} // namespace

bool signals_install(SignalSet set) {
    if (installed) return true;
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    installed_set = set;
    for (int sig : noted) pending[sig] = 0;
    for (size_t i = 0; i < noted_count(); ++i) handle(noted[i], note, &old_noted[i]);
    for (size_t i = 0; i < crash_count(); ++i) handle(crashes[i], crash, &old_crashes[i]);
    installed = true;
    return true;
}

void signals_remove() {
    if (!installed) return;
    signals_disarm_crash_restore();
    for (size_t i = 0; i < noted_count(); ++i) sigaction(noted[i], &old_noted[i], nullptr);
    for (size_t i = 0; i < crash_count(); ++i) sigaction(crashes[i], &old_crashes[i], nullptr);
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    installed = false;
}

int signals_fd() {
    return wake_pipe[0];
}

void signals_drain() {
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
}

void signals_wake() {
    const char byte = 0;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
}

int signals_take() {
    signals_drain();
    for (int sig : noted) {
        if (pending[sig]) {
            pending[sig] = 0;
            return sig;
        }
    }
    return 0;
}

int signals_ending() {
    for (size_t i = 0; i < ending_count; ++i)
        if (pending[noted[i]]) return noted[i];
    return 0;
}

bool signals_stop_pending() {
    return signals_ending() != 0;
}

void signals_arm_crash_restore(const CrashRestore& restore) {
    crash_armed = 0;
    crash_restore = restore;
    crash_armed = 1;
}

void signals_disarm_crash_restore() {
    crash_armed = 0;
}

void signals_stop_self() {
    struct sigaction dfl = {}, ours = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &ours);
    raise(SIGTSTP); // the process stops here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
}

void signals_forget(int sig) {
    if (sig > 0 && sig < NSIG) pending[sig] = 0;
}
