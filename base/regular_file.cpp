#include "base/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* not_a_file(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory, not a file";
    if (S_ISFIFO(mode)) return "a named pipe, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    return "not a regular file";
}

// Without waiting (a named pipe with no one at the other end would hold the open for ever) and
// without taking a terminal as the controlling one.
constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int open_for_appending(const char* path) {
    // Read access too, to see how the last row ended; a file that may only be written to is
    // appended to all the same.
    int fd = open(path, O_RDWR | O_APPEND | O_CREAT | open_flags, 0666);
    if (fd >= 0 || errno != EACCES) return fd;
    fd = open(path, O_WRONLY | O_APPEND | O_CREAT | open_flags, 0666);
    // The first refusal is the one to tell: a folder that may not be written to.
    if (fd < 0) errno = EACCES;
    return fd;
}

// What the name leads to is judged on the file opened, so nothing swapped in after a look at
// the name is used. Only a regular file has an end: a device such as /dev/zero never stops
// giving bytes. Reads stay without waiting, so a file that has nothing to give yet (/proc/kmsg)
// fails rather than holds the program.
int judged(int fd, const char* reason, const char** why) {
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (fd >= 0 && !S_ISREG(st.st_mode))
        reason = not_a_file(st.st_mode);
    if (fd >= 0 && reason) {
        close(fd);
        fd = -1;
    }
    if (why) *why = reason;
    return fd;
}

std::FILE* stream_of(int fd, const char* mode, const char** why) {
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        if (why) *why = std::strerror(errno);
        close(fd);
    }
    return file;
}

} // namespace

int regular_file_open(const char* path, FileUse use, const char** why) {
    int fd = use == FileUse::append ? open_for_appending(path) : open(path, O_RDONLY | open_flags);
    const char* reason = fd >= 0           ? nullptr
                         : errno == EISDIR ? not_a_file(S_IFDIR)
                                           : std::strerror(errno);
    return judged(fd, reason, why);
}

std::FILE* regular_file_read(const char* path, const char** why) {
    return stream_of(regular_file_open(path, FileUse::read, why), "r", why);
}

std::FILE* regular_file_write(const char* path, const char** why) {
    // Emptying touches only a regular file: a pipe or a device ignores it, and is refused.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | open_flags, 0666);
    const char* reason = fd >= 0 ? nullptr : std::strerror(errno);
    // A pipe that nobody reads fails the open (ENXIO), a folder fails it too: what is there
    // is the reason.
    if (const char* kind = fd < 0 ? regular_file_refusal(path) : nullptr) reason = kind;
    return stream_of(judged(fd, reason, why), "w", why);
}

const char* regular_file_refusal(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    return not_a_file(st.st_mode);
}

bool file_missing(const char* path) {
    struct stat st;
    return lstat(path, &st) != 0 && errno == ENOENT;
}
