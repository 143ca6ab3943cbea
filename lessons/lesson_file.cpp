#include "lessons/lesson_file.h"

#include "lessons/store.h"
#include "platform/pc.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int ctrl_z = 0x1A;

// Text-mode reading: carriage returns vanish, and a Ctrl-Z ends the file for good (it is put
// back so that every later read meets it again). `left` is what may still be read of the file.
int next_char(std::FILE* file, long& left, LineEnd& end) {
    for (;;) {
        if (left <= 0) return EOF;
        --left;
        int c = std::getc(file);
        if (c == '\r') {
            int after = left > 0 ? std::getc(file) : EOF;
            if (after != EOF) std::ungetc(after, file);
            if (after != '\n') end.lone_return = true;
            continue;
        }
        if (c == ctrl_z) {
            std::ungetc(c, file);
            ++left;
            return EOF;
        }
        return c;
    }
}

// Whether the file holds more than the read limit let through.
bool more_past_limit(std::FILE* file) {
    int c = std::getc(file);
    if (c == EOF) return false;
    std::ungetc(c, file);
    return true;
}

FileLine make_line(int number, std::string bytes) {
    size_t seen = std::min(std::strlen(bytes.c_str()), size_t(read_buffer_size - 1));
    std::string text = seen == bytes.size() ? bytes : bytes.substr(0, seen);
    return {number, std::move(bytes), std::move(text)};
}

// Groups of lines, each closed by an empty line, up to the terminator line or the end of the
// file, from line `i` on, moved out of `lines`; `i` ends past the terminator.
GroupSection read_groups(std::vector<FileLine>& lines, size_t& i, const char* terminator) {
    GroupSection s;
    LineGroup group;
    while (i < lines.size() && lines[i].text != terminator) {
        group.lines.push_back(std::move(lines[i++]));
        if (i < lines.size() && lines[i].text.empty()) {
            ++i;
            group.closed = true;
            s.groups.push_back(std::move(group));
            group = LineGroup{};
        }
    }
    if (!group.lines.empty()) s.groups.push_back(std::move(group));
    if (i < lines.size()) s.terminator_line = lines[i++].number;
    return s;
}

} // namespace

std::FILE* lesson_file_open(const std::string& path, const char** why, bool* mark) {
    std::FILE* file = dos_open_read(path.c_str(), why);
    if (!file) return nullptr;
    unsigned char first[3] = {};
    bool has_mark = std::fread(first, 1, 3, file) == 3 && first[0] == 0xEF && first[1] == 0xBB &&
                    first[2] == 0xBF;
    if (!has_mark) std::rewind(file);
    if (mark) *mark = has_mark;
    return file;
}

// Nothing past the first file_read_limit bytes is read: a file of NUL bytes or one line of
// megabytes ends there.
LineEnd lesson_file_line(std::FILE* file, std::string& bytes) {
    bytes.clear();
    long at = std::ftell(file);
    long left = file_read_limit - (at > 0 ? at : 0);
    LineEnd end;
    char chunk[read_buffer_size]; // collects the characters so that the line grows in steps
    size_t held = 0;
    int c;
    while ((c = next_char(file, left, end)) != EOF && c != '\n') {
        if (held == sizeof chunk) bytes.append(chunk, std::exchange(held, 0));
        chunk[held++] = char(c);
    }
    bytes.append(chunk, held);
    end.line_feed = c == '\n';
    end.at_limit = left <= 0 && !end.line_feed && more_past_limit(file);
    return end;
}

bool lesson_file_read(const std::string& path, FileText& text, const char** why) {
    text = FileText{};
    std::FILE* file = lesson_file_open(path, why, &text.byte_order_mark);
    if (!file) return false;
    std::string bytes;
    for (;;) {
        LineEnd end = lesson_file_line(file, bytes);
        int number = int(text.lines.size()) + 1;
        if (end.lone_return && text.lone_return_line == 0) text.lone_return_line = number;
        text.cut_at_limit = end.at_limit;
        if (bytes.empty() && !end.line_feed) break;
        text.last_line_open = !end.line_feed && !end.at_limit;
        text.lines.push_back(make_line(number, std::move(bytes)));
    }
    text.read_error = std::ferror(file) != 0;
    std::fclose(file);
    return true;
}

// The heading, the rule up to its empty line, the heading of the examples, then the example
// groups up to "Practice" and the paragraphs up to "End".
LessonFile lesson_file_parse(FileText text) {
    std::vector<FileLine>& lines = text.lines;
    LessonFile f;
    size_t i = 1;
    for (; i < lines.size() && !lines[i].text.empty(); ++i) f.rule.push_back(std::move(lines[i]));
    f.rule_closed = i < lines.size();
    i += 2;
    f.examples = read_groups(lines, i, "Practice");
    f.practice = read_groups(lines, i, "End");
    if (f.practice.terminator_line != 0 && i < lines.size()) f.after_end_line = lines[i].number;
    return f;
}
