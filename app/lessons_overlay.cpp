/*
 * Fills one folder with the lesson and article files, name by name, falling back to the base copy
 * when the one laid over it cannot be copied.
 */
#include "app/lessons_overlay.h"

#include "lessons/store.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

bool copy_file(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buffer[4096];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    // Buffered bytes may fail to be written only at the close, so its result counts; it comes
    // first so that `out` is closed even after a failure.
    if (out) ok = std::fclose(out) == 0 && ok;
    return ok;
}

} // namespace

void lessons_overlay(const std::string& base, const std::string& over, const std::string& dir) {
    mkdir(dir.c_str(), 0755);
    auto take = [&](const std::string& name) {
        // Otherwise a file from an earlier call would stay when neither folder has this name.
        std::remove((dir + "/" + name).c_str());
        if (!copy_file(over + "/" + name, dir + "/" + name))
            copy_file(base + "/" + name, dir + "/" + name);
    };
    for (int n = 1; n <= lesson_count; ++n) take("LEARN." + std::to_string(n));
    for (int n = 1; n <= article_count; ++n) take("APPLY." + std::to_string(n));
}
