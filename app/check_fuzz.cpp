// Fuzz target for the teachers' checker: whatever a lesson or article file holds (NUL bytes,
// one line of megabytes, thousands of faults), the report names a handful of findings of each
// kind and stays short; never a crash, never a hang.
#include "app/check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

const std::string& fuzz_dir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        std::random_device seed;
        for (;;) {
            fs::path p =
                fs::temp_directory_path() / ("quillby-check-fuzz-" + std::to_string(seed()));
            if (fs::create_directory(p)) return p.string();
        }
    }();
    return dir;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f); // an empty input may come with no buffer
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_dir();
    write_file(dir + "/LEARN.1", data, size);
    write_file(dir + "/APPLY.1", data, size);
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (!out) std::abort();
    check_lessons(dir, out);
    std::fclose(out);
    std::free(text);
    // Two files, some thirty kinds of finding, at most six lines of each.
    if (length > 64 * 1024) __builtin_trap();
    return 0;
}
