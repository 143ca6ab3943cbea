#include "app/check.h"

#include "lessons/picker.h"
#include "lessons/store.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

// What fits on the screen: paragraph lines are 40 columns; in Learn the examples end above the
// choice line on row 20 and the rule plus a paragraph end above the count on row 20; an
// article ends above the prompt on row 23; a title fits the picker from column 7.
constexpr int max_columns = 40;
constexpr int last_example_row = 19;
constexpr int max_rule_and_paragraph = 14;
constexpr int max_paragraph_lines = 8;
constexpr int max_article_lines = 22;
constexpr int max_title = 33;

struct Line {
    int number;
    std::string text;
};

struct Report {
    std::FILE* out;
    std::string file;
    int errors = 0;
    int warnings = 0;

    void error(int line, const std::string& message) {
        std::fprintf(out, "%s:%d: error: %s\n", file.c_str(), line, message.c_str());
        ++errors;
    }
    void warning(int line, const std::string& message) {
        std::fprintf(out, "%s:%d: warning: %s\n", file.c_str(), line, message.c_str());
        ++warnings;
    }
};

bool file_exists(const std::string& path) {
    return bool(std::ifstream(path));
}

// Reads the file as the program does (carriage returns dropped, Ctrl-Z ends it) and reports
// bytes that are not printable ASCII and a last line without a line end.
std::vector<Line> read_lines(const std::string& path, Report& report) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Line> lines;
    std::string current;
    bool open_line = false;
    for (char c : bytes) {
        if (c == '\x1A') break;
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back({int(lines.size()) + 1, current});
            current.clear();
            open_line = false;
            continue;
        }
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) {
            char message[64];
            std::snprintf(message, sizeof message, "byte 0x%02X is not printable ASCII", u);
            report.error(int(lines.size()) + 1, message);
        }
        current += c;
        open_line = true;
    }
    if (open_line) {
        lines.push_back({int(lines.size()) + 1, current});
        report.error(lines.back().number, "the last line has no line end");
    }
    return lines;
}

int count_capitals(const std::string& s) {
    return int(std::count_if(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

void check_width(const Line& line, int width, const char* what, Report& report) {
    if (width > max_columns)
        report.error(line.number, std::string(what) + " is " + std::to_string(width) +
                                      " characters wide; at most 40 fit the screen");
}

// An example line: tildes mark the capitals and are not shown.
void check_example_line(const Line& line, Report& report) {
    const std::string& t = line.text;
    int tildes = int(std::count(t.begin(), t.end(), '~'));
    check_width(line, int(t.size()) - tildes, "this example line", report);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '~') continue;
        if (i + 1 == t.size())
            report.error(line.number, "a tilde at the end of a line marks nothing");
        else if (t[i + 1] < 'A' || t[i + 1] > 'Z')
            report.warning(line.number, "a tilde before " + quoted(std::string(1, t[i + 1])) +
                                            ", which is not a capital letter");
    }
}

struct Group {
    std::vector<Line> lines;
    bool closed = false; // an empty line followed it
};

struct Section {
    std::vector<Group> groups;
    bool terminated = false;
    int terminator_line = 0;
};

// Groups of lines closed by empty lines, up to the terminator, read as the loader reads them.
Section read_section(const std::vector<Line>& lines, size_t& i, const char* terminator) {
    Section s;
    Group group;
    while (i < lines.size() && lines[i].text != terminator) {
        group.lines.push_back(lines[i++]);
        if (i < lines.size() && lines[i].text.empty()) {
            ++i;
            group.closed = true;
            s.groups.push_back(group);
            group = Group{};
        }
    }
    if (!group.lines.empty()) s.groups.push_back(group);
    s.terminated = i < lines.size();
    s.terminator_line = s.terminated ? lines[i].number : 0;
    if (s.terminated) ++i;
    return s;
}

void check_groups(const Section& s, const char* kind, const char* terminator, int last_line_number,
                  Report& report) {
    if (!s.terminated)
        report.error(last_line_number, std::string("no ") + quoted(terminator) + " line");
    int counted = 0;
    for (const Group& g : s.groups) {
        int first = g.lines.front().number;
        if (!g.closed) {
            report.error(first, std::string("this ") + kind + " has no empty line before " +
                                    quoted(terminator) + ", so it is not shown");
            continue;
        }
        if (++counted > group_capacity)
            report.error(first, std::string("more than 10 ") + kind + "s: this one is dropped");
        if (int(g.lines.size()) > block_capacity)
            report.error(g.lines[block_capacity].number,
                         std::string("a ") + kind + " holds at most 25 lines");
        if (g.lines.front().text.empty())
            report.warning(first, "two empty lines in a row: this " + std::string(kind) +
                                      " starts with an empty line");
    }
}

int closed_lines(const Group& g) {
    return int(g.lines.size());
}

void check_examples(const Section& s, int rule_lines, Report& report) {
    int row = rule_lines + 5; // below "Examples"
    for (const Group& g : s.groups) {
        if (!g.closed) continue;
        for (const Line& line : g.lines) check_example_line(line, report);
        int last = row + closed_lines(g) - 1;
        if (last > last_example_row)
            report.error(g.lines.front().number,
                         "the examples reach row " + std::to_string(last) +
                             "; they must end above the choice line on row 20");
        row = last + 2;
    }
}

void check_paragraphs(const Section& s, int rule_lines, Report& report) {
    std::set<std::string> seen;
    for (const Group& g : s.groups) {
        if (!g.closed) continue;
        int first = g.lines.front().number;
        std::string whole;
        for (const Line& line : g.lines) {
            check_width(line, int(line.text.size()), "this practice line", report);
            if (line.text.find('~') != std::string::npos)
                report.warning(line.number, "a tilde in a practice line is shown as it is");
            whole += line.text + "\n";
        }
        int n = closed_lines(g);
        if (n > max_paragraph_lines)
            report.error(first, "a paragraph of " + std::to_string(n) +
                                    " lines; at most 8 fit the practice rows");
        else if (rule_lines + n > max_rule_and_paragraph)
            report.error(first, "the rule and this paragraph take " +
                                    std::to_string(rule_lines + n) +
                                    " lines; at most 14 fit above the count on row 20");
        if (count_capitals(whole) == 0)
            report.error(first, "this paragraph has no capital letter to find");
        if (!seen.insert(whole).second)
            report.warning(first, "this paragraph repeats an earlier one word for word");
    }
}

void check_lesson_file(const std::string& path, int n, std::FILE* out, int& errors) {
    Report report{out, path};
    std::vector<Line> lines = read_lines(path, report);
    size_t i = 1; // the first line is a title the program does not show
    int rule_lines = 0;
    int last = lines.empty() ? 1 : lines.back().number;
    if (lines.empty()) report.error(1, "the file is empty");
    for (; i < lines.size() && !lines[i].text.empty(); ++i, ++rule_lines) {
        check_width(lines[i], int(lines[i].text.size()), "this rule line", report);
        if (lines[i].text.find('~') != std::string::npos)
            report.warning(lines[i].number, "a tilde in a rule line is shown as it is");
    }
    if (i >= lines.size() && !lines.empty())
        report.error(last, "the rule has no empty line after it");
    i += 2; // the empty line and the line after it, which is not shown
    Section examples = read_section(lines, i, "Practice");
    check_groups(examples, "example group", "Practice", last, report);
    check_examples(examples, rule_lines, report);
    Section practice = read_section(lines, i, "End");
    if (examples.terminated) {
        check_groups(practice, "paragraph", "End", last, report);
        check_paragraphs(practice, rule_lines, report);
    }
    if (practice.terminated && i < lines.size())
        report.warning(lines[i].number, "the lines after \"End\" are not read");

    lessons_set_dir(path.substr(0, path.rfind('/')));
    int capitals = 0;
    if (lesson_load(int16_t(n)))
        for (int p = 0; p < lesson.practice_count; ++p)
            for (int l = 0; l < lesson.practice[p].line_count; ++l)
                capitals += count_capitals(lesson.practice[p].lines[l]);
    if (lesson.practice_count == 0 && examples.terminated)
        report.error(practice.terminated ? practice.terminator_line : last,
                     "the lesson has no practice paragraph");
    std::fprintf(out, "%s: %d examples, %d paragraphs, %d capitals\n", path.c_str(),
                 lesson.example_count, lesson.practice_count, capitals);
    errors += report.errors;
}

void check_article_file(const std::string& path, int n, std::FILE* out, int& errors) {
    Report report{out, path};
    std::vector<Line> lines = read_lines(path, report);
    int capitals = 0;
    for (const Line& line : lines) {
        check_width(line, int(line.text.size()), "this line", report);
        capitals += count_capitals(line.text);
    }
    if (lines.empty()) {
        report.error(1, "the file is empty");
    } else {
        std::string title = lines.front().text;
        title.erase(0, title.find_first_not_of(' ') == std::string::npos
                           ? title.size()
                           : title.find_first_not_of(' '));
        if (int(title.size()) > max_title)
            report.error(1, "the title is " + std::to_string(title.size()) +
                                " characters long; at most 33 fit the picker");
        if (title.empty()) report.error(1, "the first line is the title, and it is empty");
    }
    if (int(lines.size()) > max_article_lines)
        report.error(lines[max_article_lines].number,
                     "the article has " + std::to_string(lines.size()) +
                         " lines; at most 22 fit above the prompt on row 23");
    if (!lines.empty() && capitals == 0)
        report.error(1, "the article has no capital letter to find");
    lessons_set_dir(path.substr(0, path.rfind('/')));
    int loaded = article_load(int16_t(n)) ? article_text.line_count : 0;
    std::fprintf(out, "%s: %d lines, %d capitals\n", path.c_str(), loaded, capitals);
    errors += report.errors;
}

} // namespace

int check_lessons(const std::string& dir, std::FILE* out) {
    int errors = 0, lessons = 0, articles = 0;
    for (int n = 1; n <= 20; ++n) {
        std::string path = dir + "/LEARN." + std::to_string(n);
        if (!file_exists(path)) {
            std::fprintf(out, "%s:0: warning: missing: choosing Lesson %d shows a notice\n",
                         path.c_str(), n);
            continue;
        }
        ++lessons;
        check_lesson_file(path, n, out, errors);
    }
    int first_missing = 0;
    for (int n = 1; n <= 10; ++n) {
        std::string path = dir + "/APPLY." + std::to_string(n);
        if (!file_exists(path)) {
            if (!first_missing) first_missing = n;
            continue;
        }
        if (first_missing) {
            std::fprintf(out,
                         "%s:1: error: APPLY.%d is missing, so this article is never offered\n",
                         path.c_str(), first_missing);
            ++errors;
            continue;
        }
        ++articles;
        check_article_file(path, n, out, errors);
    }
    std::fprintf(out, "%d lessons, %d articles, %d error%s\n", lessons, articles, errors,
                 errors == 1 ? "" : "s");
    return errors ? 1 : 0;
}
