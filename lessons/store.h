// The lesson and article files and the fixed-size stores that hold them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int block_capacity = 25; // lines in a TextBlock
constexpr int line_capacity = 50;  // characters in a stored line
constexpr int group_capacity = 10; // example groups and practice paragraphs
constexpr int title_capacity = 10; // articles
constexpr int read_buffer_size = 80;
constexpr int screen_line = 40; // paragraph lines are filled or cut to this width
// The files: LEARN.1 to LEARN.20 and APPLY.1 to APPLY.10.
constexpr int16_t lesson_count = 20;
constexpr int16_t article_count = title_capacity;
// Of a file only this much is read: more than the stores can hold in any layout.
constexpr long file_read_limit = 65536;

struct TextBlock {
    int16_t line_count;
    char lines[block_capacity][line_capacity + 1];
};

struct Lesson {
    TextBlock rule;
    int16_t example_count;
    TextBlock examples[group_capacity];
    int16_t practice_count;
    TextBlock practice[group_capacity];
};

struct ArticleTitles {
    int16_t title_count;
    char titles[title_capacity][line_capacity + 1];
};

extern Lesson lesson;
extern TextBlock article_text;
extern ArticleTitles article_titles;

void block_clear(TextBlock& block);
void block_append(TextBlock& block, const char* line);

int16_t read_line(char* buffer, std::FILE* file);
void pad_line(char* line);
void pad_block(TextBlock& block);
int16_t lesson_load(int16_t n); // a lesson that cannot be read shows the notice, returns 0
int16_t lesson_read(int16_t n); // the same without the notice, for the teachers' tools
// The practice paragraphs the program counts in lesson n, read without touching the store;
// -1 when there is no file.
int16_t lesson_practice_count(int16_t n);
int16_t article_load(int16_t n);
void article_titles_load();
bool lesson_heading(int16_t n, char* line); // line: read_buffer_size characters

// The stores empty and the files read from "LESSONS" again, as before the first load.
void lessons_reset();

// The directory the files are read from ("LESSONS" below the working directory unless set).
void lessons_set_dir(const std::string& dir);
const std::string& lessons_dir();
std::string lesson_path(int n);
std::string article_path(int n);
