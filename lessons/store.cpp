#include "lessons/store.h"

#include <cstring>

Lesson lesson;
TextBlock article_text;
ArticleTitles article_titles;

namespace {
std::string directory = "LESSONS";
}

void lessons_set_dir(const std::string& dir) { directory = dir; }
const std::string& lessons_dir() { return directory; }
std::string lesson_path(int n) { return directory + "/LEARN." + std::to_string(n); }
std::string article_path(int n) { return directory + "/APPLY." + std::to_string(n); }

void block_clear(TextBlock& block) { std::memset(&block, 0, sizeof block); }

void block_append(TextBlock& block, const char* line) {
    if (block.line_count >= block_capacity) return; // a block holds 25 lines: the rest is dropped
    char* slot = block.lines[block.line_count];
    std::strncpy(slot, line, line_capacity);
    slot[line_capacity] = '\0';
    ++block.line_count;
}

void pad_line(char* line) {
    size_t length = std::strlen(line);
    for (size_t i = length; i < size_t(screen_line); ++i) line[i] = ' ';
    line[screen_line] = '\0';
}

void pad_block(TextBlock& block) {
    for (int16_t i = 0; i < block.line_count; ++i) pad_line(block.lines[i]);
}

// Placeholder loaders until the lesson files are read.
int16_t lesson_load(int16_t) { return 0; }
int16_t article_load(int16_t) { return 0; }
void article_titles_load() {}
