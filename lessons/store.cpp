#include "lessons/store.h"

#include "platform/pc.h"
#include "screen/input.h"
#include "window/window.h"

#include <cstring>

Lesson lesson;
TextBlock article_text;
ArticleTitles article_titles;

namespace {

constexpr const char* default_directory = "LESSONS";
std::string directory = default_directory;

constexpr int ctrl_z = 0x1A;

// Text-mode reading: carriage returns vanish, and a Ctrl-Z ends the file for good (it is put
// back so that every later read meets it again). `left` is what may still be read of the file.
int next_char(std::FILE* file, long& left) {
    for (;;) {
        if (left <= 0) return EOF;
        --left;
        int c = std::getc(file);
        if (c == '\r') continue;
        if (c == ctrl_z) {
            std::ungetc(c, file);
            ++left;
            return EOF;
        }
        return c;
    }
}

// The line a lesson file is at; `ended` once the file has nothing more to give.
struct LessonReader {
    std::FILE* file;
    char line[read_buffer_size];
    bool ended;
};

void next_line(LessonReader& r) {
    r.ended = read_line(r.line, r.file) == 0;
}

bool at_empty_line(const LessonReader& r) {
    return !r.ended && r.line[0] == '\0';
}

// The rule runs up to the first empty line; a file that ends first ends it too.
void read_rule(LessonReader& r) {
    block_clear(lesson.rule);
    for (next_line(r); !r.ended && r.line[0] != '\0'; next_line(r))
        block_append(lesson.rule, r.line);
}

// Groups of lines, each closed by an empty line, up to the terminator line or the end of the
// file. A group counts only once its closing empty line is read; groups past the store's ten
// are dropped. Returns the number of groups counted.
int16_t read_groups(LessonReader& r, TextBlock (&groups)[group_capacity], const char* terminator) {
    for (TextBlock& group : groups) block_clear(group);
    int16_t count = 0;
    next_line(r);
    while (!r.ended && std::strcmp(r.line, terminator) != 0) {
        if (count < group_capacity) block_append(groups[count], r.line);
        next_line(r);
        if (at_empty_line(r)) {
            next_line(r);
            if (count < group_capacity) ++count;
        }
    }
    return count;
}

void show_missing_lesson_notice() {
    TextWindow box{};
    if (win_create(2, 8, 37, 16, 3, 1, box) != 0) return;
    box.text_attr = 0x4E;
    box.frame_attr = 0x40;
    win_open(box);
    win_text_at(-1, 1, "Sorry, this lesson", box);
    win_text_at(-1, 2, "is not available.", box);
    box.text_attr = 0x40;
    win_text_at(-1, 5, "Press any key to continue", box);
    HelpScope no_help(0); // any key closes the notice, F1 too
    input_wait();
    win_free(box);
}

// Lesson and article files are read past the byte-order mark some editors put first.
std::FILE* open_text(const std::string& path) {
    std::FILE* file = dos_open_read(path.c_str());
    if (!file) return nullptr;
    unsigned char mark[3] = {};
    if (std::fread(mark, 1, 3, file) != 3 || mark[0] != 0xEF || mark[1] != 0xBB || mark[2] != 0xBF)
        std::rewind(file);
    return file;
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
// Nothing past the first file_read_limit bytes is read: a file of NUL bytes or one line of
// megabytes ends there. Returns the characters stored plus one for the line end: 0 only when
// the file had ended.
int16_t read_line(char* buffer, std::FILE* file) {
    long at = std::ftell(file);
    long left = file_read_limit - (at > 0 ? at : 0);
    int16_t stored = 0;
    int c;
    while ((c = next_char(file, left)) != EOF && c != '\n')
        if (stored < read_buffer_size - 1) buffer[stored++] = char(c);
    buffer[stored] = '\0';
    return int16_t(stored + (c == '\n' ? 1 : 0));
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
    std::FILE* file = open_text(lesson_path(n));
    if (!file) return 0;
    LessonReader r{file, {}, false};
    next_line(r); // the lesson's heading
    read_rule(r);
    next_line(r); // the heading of the examples
    lesson.example_count = read_groups(r, lesson.examples, "Practice");
    lesson.practice_count = read_groups(r, lesson.practice, "End");
    std::fclose(file);
    return n;
}

int16_t article_load(int16_t n) {
    std::FILE* file = open_text(article_path(n));
    if (!file) return 0;
    block_clear(article_text);
    char line[read_buffer_size];
    while (read_line(line, file) > 0) block_append(article_text, line);
    std::fclose(file);
    return n;
}

// The first line of each article, from APPLY.1 up to the first number that has no file.
void article_titles_load() {
    for (int n = 1; n <= title_capacity && article_titles.title_count < title_capacity; ++n) {
        std::FILE* file = open_text(article_path(n));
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
    std::FILE* file = open_text(lesson_path(n));
    if (!file) return false;
    read_line(line, file);
    std::fclose(file);
    return true;
}
