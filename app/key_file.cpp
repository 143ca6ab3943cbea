#include "app/key_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Until the file has bytes to give or has ended; false when the wait ran out first.
bool wait_readable(int fd, int wait_ms) {
    pollfd p = {fd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, wait_ms);
    while (r < 0 && errno == EINTR);
    return r != 0;
}

} // namespace

bool read_key_file(const std::string& path, std::string& text, std::string& error, int wait_ms) {
    // Without waiting: a named pipe opened for reading would wait for a writer for ever.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = "cannot read key script " + path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    // A pipe that no one has opened for writing reads as ended: it is waited on first.
    int failure = S_ISFIFO(st.st_mode) && !wait_readable(fd, wait_ms) ? ETIMEDOUT : 0;
    text.assign(key_script_limit + 1, '\0');
    size_t have = 0;
    while (!failure && have < text.size()) {
        ssize_t n = read(fd, text.data() + have, text.size() - have);
        if (n == 0) break;
        if (n > 0) {
            have += size_t(n);
        } else if (errno == EAGAIN) {
            if (!wait_readable(fd, wait_ms)) failure = ETIMEDOUT;
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    close(fd);
    text.resize(have);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", wait_ms / 1000.0);
    if (failure == ETIMEDOUT)
        error = "nothing came from the key script " + path + " in " + seconds + " seconds";
    else if (failure)
        error = "cannot read key script " + path + ": " + std::strerror(failure);
    else if (text.size() > key_script_limit)
        error = "the key script " + path + " is longer than 1 MiB";
    return error.empty();
}
