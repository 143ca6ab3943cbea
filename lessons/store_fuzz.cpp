// Fuzz target for the lesson and article loaders: any file contents (NUL bytes, one line of
// megabytes, no line end at all) must load within the stores' limits and be read no further
// than the read limit; never crash and never hang.
#include "lessons/paragraph.h"
#include "lessons/store.h"
#include "tests/fuzz_files.h"
#include "tests/fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require_block(const TextBlock& b) {
    if (b.line_count < 0 || b.line_count > block_capacity) __builtin_trap();
    for (const auto& line : b.lines)
        if (std::memchr(line, '\0', sizeof line) == nullptr) __builtin_trap();
}

// The line reader stops at the read limit, however the bytes run.
void require_bounded_reads(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) std::abort();
    char line[read_buffer_size];
    long reads = 0;
    for (int16_t n; (n = read_line(line, f)) > 0; ++reads) {
        if (n > read_buffer_size || std::memchr(line, '\0', sizeof line) == nullptr)
            __builtin_trap();
        if (reads > file_read_limit) __builtin_trap();
    }
    if (std::ftell(f) > file_read_limit + 1) __builtin_trap();
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_write_lesson_files(data, size);
    lessons_set_dir(dir);

    if (lesson_load(1) != 1) __builtin_trap();
    if (lesson.example_count < 0 || lesson.example_count > group_capacity) __builtin_trap();
    if (lesson.practice_count < 0 || lesson.practice_count > group_capacity) __builtin_trap();
    require_block(lesson.rule);
    for (const TextBlock& b : lesson.examples) require_block(b);
    for (TextBlock& b : lesson.practice) {
        require_block(b);
        working_copy_fill(b);
        require_block(working_copy);
    }

    if (article_load(1) != 1) __builtin_trap();
    require_block(article_text);
    working_copy_fill(article_text);

    article_titles = {};
    article_titles_load();
    if (article_titles.title_count != 1) __builtin_trap();
    if (std::memchr(article_titles.titles[0], '\0', line_capacity + 1) == nullptr) __builtin_trap();

    require_bounded_reads(dir + "/LEARN.1");
    return 0;
}
