// The DOS file open of the virtual PC, on the host's file system.
#include "platform/pc.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const char* not_a_file(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a directory, not a file";
    case fs::file_type::fifo: return "a named pipe, not a file";
    case fs::file_type::socket: return "a socket, not a file";
    case fs::file_type::character:
    case fs::file_type::block: return "a device, not a file";
    default: return "not a regular file";
    }
}

} // namespace

std::FILE* dos_open_read(const char* path, const char** why) {
    // What the path is, links followed, comes first: opening a named pipe would wait for a
    // writer, and a device such as /dev/zero never ends.
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    const char* reason = nullptr;
    std::FILE* file = nullptr;
    if (ec)
        reason = std::strerror(ec.value());
    else if (status.type() != fs::file_type::regular)
        reason = not_a_file(status.type());
    else if (!(file = std::fopen(path, "r")))
        reason = std::strerror(errno);
    if (why) *why = reason;
    return file;
}

bool dos_file_missing(const char* path) {
    std::error_code ec;
    return !fs::exists(fs::symlink_status(path, ec));
}
