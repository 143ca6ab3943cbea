#include "hosts/sdl/quiet.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int depth = 0;      // only the outermost guard swaps the descriptor
int null_fd = -1;   // /dev/null, opened once
int stderr_fd = -1; // a copy of the real standard error, made once

bool ready() {
    if (null_fd < 0) null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (stderr_fd < 0) stderr_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    return null_fd >= 0 && stderr_fd >= 0;
}

} // namespace

QuietStderr::QuietStderr() {
    if (depth++ > 0 || !ready()) return;
    std::fflush(stderr);
    swapped_ = dup2(null_fd, STDERR_FILENO) >= 0;
}

QuietStderr::~QuietStderr() {
    --depth;
    if (!swapped_) return;
    std::fflush(stderr);
    dup2(stderr_fd, STDERR_FILENO);
}

int quiet_real_stderr() {
    return ready() ? stderr_fd : STDERR_FILENO;
}
