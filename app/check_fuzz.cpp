// Fuzz target for the teachers' checker: whatever a lesson or article file holds (NUL bytes,
// one line of megabytes, thousands of faults), the report names a handful of findings of each
// kind and stays short, and its summary counts what the program loads of the file; never a
// crash, never a hang.
#include "app/check.h"
#include "lessons/store.h"
#include "tests/fuzz_files.h"
#include "tests/fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int block_capitals(const TextBlock& block) {
    int n = 0;
    for (int l = 0; l < block.line_count; ++l)
        for (const char* p = block.lines[l]; *p; ++p) n += *p >= 'A' && *p <= 'Z';
    return n;
}

// The numbers on the summary line of `file`, after its name.
const char* summary(const std::string& report, const std::string& file) {
    size_t at = report.find("\n" + file + ": ");
    if (at == std::string::npos) __builtin_trap();
    return report.c_str() + at + file.size() + 3;
}

// The groups, paragraphs, capitals and article lines of the summary are what the loaders keep,
// and the capitals that start a sentence are some of the capitals.
void require_counts_loaded(const std::string& report, const std::string& dir) {
    int examples, paragraphs, capitals, starts, lines, article_capitals, article_starts;
    if (std::sscanf(summary(report, dir + "/LEARN.1"),
                    "%d examples, %d paragraphs, %d capitals, %d starting", &examples, &paragraphs,
                    &capitals, &starts) != 4 ||
        std::sscanf(summary(report, dir + "/APPLY.1"), "%d lines, %d capitals, %d starting", &lines,
                    &article_capitals, &article_starts) != 3)
        __builtin_trap();
    lessons_set_dir(dir);
    if (lesson_read(1) != 1 || article_load(1) != 1) __builtin_trap();
    int loaded_capitals = 0;
    for (int p = 0; p < lesson.practice_count; ++p)
        loaded_capitals += block_capitals(lesson.practice[p]);
    if (examples != lesson.example_count || paragraphs != lesson.practice_count ||
        capitals != loaded_capitals || lines != article_text.line_count ||
        article_capitals != block_capitals(article_text))
        __builtin_trap();
    if (starts > capitals || article_starts > article_capitals) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_write_lesson_files(data, size);
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (!out) std::abort();
    check_lessons(dir, out);
    std::fclose(out);
    std::string report = "\n" + std::string(text, length);
    std::free(text);
    // Two files, some forty kinds of finding, at most six lines of each.
    if (length > 64 * 1024) __builtin_trap();
    require_counts_loaded(report, dir);
    return 0;
}
