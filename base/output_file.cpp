#include "base/output_file.h"

#include "base/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool write_output_file(const std::string& path, std::string_view bytes, std::string& error) {
    const char* why = nullptr;
    std::FILE* file = regular_file_write(path.c_str(), &why);
    if (!file) {
        error = why;
        return false;
    }
    // The first failure is the one to tell: a full disk shows at the write or at the flush.
    int failure = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) failure = errno;
    if (std::fflush(file) != 0 && !failure) failure = errno;
    if (std::fclose(file) != 0 && !failure) failure = errno;
    if (failure) error = std::strerror(failure);
    return failure == 0;
}
