// The DOS file open of the virtual PC, on the host's file system. Every file that must be a
// regular one (a lesson, an article, the results file) is opened here, as the outputs are
// (base/regular_file.h).
#include "base/regular_file.h"
#include "platform/pc.h"

std::FILE* dos_open_read(const char* path, const char** why) {
    return regular_file_read(path, why);
}

int dos_open_file(const char* path, DosAccess access, const char** why) {
    return regular_file_open(path, access == DosAccess::append ? FileUse::append : FileUse::read,
                             why);
}

bool dos_file_missing(const char* path) {
    return file_missing(path);
}
