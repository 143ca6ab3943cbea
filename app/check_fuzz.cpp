// Fuzz target for the teachers' checker: whatever a lesson or article file holds (NUL bytes,
// one line of megabytes, thousands of faults), the report names a handful of findings of each
// kind and stays short; never a crash, never a hang.
#include "app/check.h"
#include "tests/fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_write_lesson_files(data, size);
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
