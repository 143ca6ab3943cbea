#include "lessons/store.h"

#include "lessons/lesson_file.h"
#include "platform/pc.h"
#include "window/box.h"
#include "window/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

Lesson lesson;
TextBlock article_text;
ArticleTitles article_titles;

namespace {

constexpr const char* default_directory = "LESSONS";
std::string directory = default_directory;

// Fills the ten blocks from the groups as the program keeps them: a group counts once its
// empty line is read, the unfinished last one stays in the slot after them, and groups past the
// store's ten are dropped. Returns the number of groups counted.
int16_t fill_groups(const GroupSection& section, TextBlock (&blocks)[group_capacity]) {
    for (TextBlock& block : blocks) block_clear(block);
    int16_t count = 0;
    for (const LineGroup& group : section.groups) {
        if (count >= group_capacity) break;
        for (const FileLine& line : group.lines) block_append(blocks[count], line.text.c_str());
        if (group.closed) ++count;
    }
    return count;
}

// The groups fill_groups counts, without filling a store.
int16_t groups_counted(const GroupSection& section) {
    int16_t count = 0;
    for (const LineGroup& group : section.groups) {
        if (count >= group_capacity) break;
        if (group.closed) ++count;
    }
    return count;
}

void show_missing_lesson_notice() {
    Box box({.left = 2, .right = 37, .top = 8, .bottom = 16}, {.text = 0x4E, .frame = 0x40});
    if (!box.shown()) return;
    win_text_at(-1, 1, "Sorry, this lesson", box.win());
    win_text_at(-1, 2, "is not available.", box.win());
    box.win().text_attr = 0x40;
    win_text_at(-1, 5, "Press any key to continue", box.win());
    box.wait();
}

} // namespace

void lessons_reset() {
    lesson = {};
    article_text = {};
    article_titles = {};
    directory = default_directory;
}

void lessons_set_dir(const std::string& dir) {
    directory = dir;
}
const std::string& lessons_dir() {
    return directory;
}
std::string lesson_path(int n) {
    return directory + "/LEARN." + std::to_string(n);
}
std::string article_path(int n) {
    return directory + "/APPLY." + std::to_string(n);
}

void block_clear(TextBlock& block) {
    std::memset(&block, 0, sizeof block);
}

void block_append(TextBlock& block, const char* line) {
    if (block.line_count >= block_capacity) return; // a block holds 25 lines: the rest is dropped
    char* slot = block.lines[block.line_count];
    std::strncpy(slot, line, line_capacity);
    slot[line_capacity] = '\0';
    ++block.line_count;
}

// One file line into the buffer, without its line end. A line longer than the buffer keeps
// its first 79 characters and the rest is skipped, so the next read starts on the next line.
// Returns the characters stored plus one for the line end: 0 only when the file had ended.
int16_t read_line(char* buffer, std::FILE* file) {
    std::string bytes;
    LineEnd end = lesson_file_line(file, bytes);
    size_t stored = std::min(bytes.size(), size_t(read_buffer_size - 1));
    std::memcpy(buffer, bytes.data(), stored);
    buffer[stored] = '\0';
    return int16_t(stored + (end.line_feed ? 1 : 0));
}

void pad_line(char* line) {
    size_t length = std::strlen(line);
    for (size_t i = length; i < size_t(screen_line); ++i) line[i] = ' ';
    line[screen_line] = '\0';
}

void pad_block(TextBlock& block) {
    for (int16_t i = 0; i < block.line_count; ++i) pad_line(block.lines[i]);
}

int16_t lesson_load(int16_t n) {
    if (lesson_read(n)) return n;
    show_missing_lesson_notice();
    return 0;
}

int16_t lesson_read(int16_t n) {
    FileText text;
    if (!lesson_file_read(lesson_path(n), text)) return 0;
    LessonFile file = lesson_file_parse(std::move(text));
    block_clear(lesson.rule);
    for (const FileLine& line : file.rule) block_append(lesson.rule, line.text.c_str());
    lesson.example_count = fill_groups(file.examples, lesson.examples);
    lesson.practice_count = fill_groups(file.practice, lesson.practice);
    return n;
}

int16_t lesson_practice_count(int16_t n) {
    FileText text;
    if (!lesson_file_read(lesson_path(n), text)) return -1;
    return groups_counted(lesson_file_parse(std::move(text)).practice);
}

int16_t article_load(int16_t n) {
    FileText text;
    if (!lesson_file_read(article_path(n), text)) return 0;
    block_clear(article_text);
    for (const FileLine& line : text.lines) block_append(article_text, line.text.c_str());
    return n;
}

// The first line of each article, from APPLY.1 up to the first number that has no file.
void article_titles_load() {
    for (int n = 1; n <= title_capacity && article_titles.title_count < title_capacity; ++n) {
        std::FILE* file = lesson_file_open(article_path(n));
        if (!file) return;
        char line[read_buffer_size];
        read_line(line, file); // an empty file leaves the buffer empty: an empty title
        char* title = article_titles.titles[article_titles.title_count++];
        std::strncpy(title, line + std::strspn(line, " "), line_capacity);
        title[line_capacity] = '\0';
        std::fclose(file);
    }
}

// The first line of lesson n, its heading; false (and an empty line) when there is no file.
bool lesson_heading(int16_t n, char* line) {
    line[0] = '\0';
    std::FILE* file = lesson_file_open(lesson_path(n));
    if (!file) return false;
    read_line(line, file);
    std::fclose(file);
    return true;
}
