// The lesson and article file format, read in one place: the program's loaders fill their
// stores from what this gives, and the teachers' checker reports on the same reading.
//
// A file is read as the program reads it: a byte-order mark at its start is skipped, carriage
// returns are dropped, a Ctrl-Z ends the file, and nothing past its first file_read_limit bytes
// is read. Each line keeps every byte it had, and also the text the program goes by.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One line of a file.
struct FileLine {
    int number;        // its line in the file, from 1
    std::string bytes; // every byte of it without its line end, carriage returns dropped
    std::string text;  // what the program sees: up to a NUL byte, at most 79 characters
};

// A whole file, line by line, and what was met on the way that the lines no longer show.
struct FileText {
    std::vector<FileLine> lines;
    bool byte_order_mark = false; // the file began with one, which was skipped
    int lone_return_line = 0;     // the first line with a carriage return and no line feed
    bool last_line_open = false;  // the file ended in a line without a line end
    bool cut_at_limit = false;    // the file goes on past file_read_limit bytes
    bool read_error = false;      // reading failed part way; the lines are what came before
};

// Opens a lesson or article file for reading past its byte-order mark; nullptr, with why in
// `why` when it is given, when the file cannot be read. `mark` tells whether there was one.
std::FILE* lesson_file_open(const std::string& path, const char** why = nullptr,
                            bool* mark = nullptr);

// How reading one line ended.
struct LineEnd {
    bool line_feed = false;   // the line ended with one
    bool lone_return = false; // it held a carriage return with no line feed after it
    bool at_limit = false;    // the read limit stopped it, with more of the file left
};

// Reads the next line of `file` into `bytes` (all of it, however long). The file has ended when
// the line is empty and has no line feed.
LineEnd lesson_file_line(std::FILE* file, std::string& bytes);

// Reads the whole file at `path`. False, with why in `why` when it is given, when it cannot be
// opened.
bool lesson_file_read(const std::string& path, FileText& text, const char** why = nullptr);

// Lines closed by an empty line: an example group or a practice paragraph.
struct LineGroup {
    std::vector<FileLine> lines;
    bool closed = false; // an empty line followed it, so the program counts it
};

// The groups up to a line that ends them ("Practice", "End").
struct GroupSection {
    std::vector<LineGroup> groups;
    int terminator_line = 0; // that line's number; 0 when the file ended first
};

// A lesson file as its parts. The line after the rule's empty line, the heading of the
// examples, is not kept; nor is anything after "End".
struct LessonFile {
    std::vector<FileLine> rule;
    bool rule_closed = false; // an empty line ended the rule (else the file did)
    GroupSection examples;    // up to "Practice"
    GroupSection practice;    // from "Practice" up to "End"
    int after_end_line = 0;   // the first line after "End", 0 when there is none
};

// The parts of a lesson file, from its lines (the first line, its heading, is not a part); the
// lines are moved into the parts, so a caller that needs them after passes a copy.
LessonFile lesson_file_parse(FileText text);
