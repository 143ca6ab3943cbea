#include "app/check.h"

#include "app/readability.h"
#include "hosts/common/excerpt.h"
#include "lessons/picker.h"
#include "lessons/store.h"
#include "platform/pc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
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
// Findings of one kind shown per file; a file of nothing but faults still reads in a glance.
constexpr int shown_per_kind = 5;

struct Line {
    int number;
    std::string text;
};

struct Report {
    std::FILE* out;
    std::string file;
    int errors = 0;
    int warnings = 0;

    // A kind of finding is the place in the checker that makes it: the line of the call, which
    // the default argument takes where the call is written.
    struct Kind {
        const char* severity;
        int count = 0;
        int first_hidden = 0; // the line of the first finding not shown
    };
    std::map<unsigned, Kind> kinds;

    void error(int line, const std::string& message, unsigned where = __builtin_LINE()) {
        ++errors;
        note("error", line, message, where);
    }
    void warning(int line, const std::string& message, unsigned where = __builtin_LINE()) {
        ++warnings;
        note("warning", line, message, where);
    }
    void note(const char* severity, int line, const std::string& message, unsigned where) {
        Kind& kind = kinds[where];
        kind.severity = severity;
        if (++kind.count <= shown_per_kind)
            std::fprintf(out, "%s:%d: %s: %s\n", file.c_str(), line, severity, message.c_str());
        else if (kind.count == shown_per_kind + 1)
            kind.first_hidden = line;
    }
    // The findings left out, one line per kind.
    void finish() {
        for (const auto& [place, kind] : kinds)
            if (kind.count > shown_per_kind)
                std::fprintf(out, "%s:%d: %s: ... and %d more like the ones above\n", file.c_str(),
                             kind.first_hidden, kind.severity, kind.count - shown_per_kind);
    }
};

// What the whole check found, for its last line.
struct Totals {
    int errors = 0;
    int warnings = 0;
    void add(const Report& report) {
        errors += report.errors;
        warnings += report.warnings;
    }
};

namespace fs = std::filesystem;

// The file's first bytes: as many as the program reads, and one more that tells it reads no
// further. False, and the error reported, when the file cannot be read.
bool read_bytes(const std::string& path, Report& report, std::string& bytes) {
    const char* why = nullptr;
    std::FILE* file = dos_open_read(path.c_str(), &why);
    if (!file) {
        report.error(0, std::string("cannot read the file: ") + (why ? why : "unknown error"));
        return false;
    }
    bytes.assign(size_t(file_read_limit) + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) report.error(0, "cannot read the file: read error");
    return !failed;
}

// Reads the file as the program does (a byte-order mark skipped, carriage returns dropped,
// Ctrl-Z ends it, nothing past the program's limit) and reports what it finds on the way:
// bytes that are not printable ASCII, line ends of carriage returns alone, a last line
// without a line end. False when the file cannot be read at all.
bool read_lines(const std::string& path, Report& report, std::vector<Line>& lines) {
    std::string bytes;
    if (!read_bytes(path, report, bytes)) return false;
    bool too_long = bytes.size() > size_t(file_read_limit);
    if (too_long) bytes.resize(size_t(file_read_limit));
    size_t start = 0;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        report.warning(1, "the file begins with a byte-order mark, which is skipped");
        start = 3;
    }
    std::string current;
    bool open_line = false, lone_return = false;
    int bad = 0;
    unsigned char first_bad = 0;
    auto end_line = [&] {
        int number = int(lines.size()) + 1;
        if (bad > 0) {
            char message[96];
            std::snprintf(message, sizeof message, "byte 0x%02X is not printable ASCII", first_bad);
            std::string m = message;
            if (bad > 1) m += ", nor are " + std::to_string(bad - 1) + " more on this line";
            report.error(number, m);
        }
        lines.push_back({number, current});
        current.clear();
        open_line = false;
        bad = 0;
    };
    for (size_t i = start; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\x1A') break;
        if (c == '\r') {
            if (!lone_return && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
                lone_return = true;
                report.error(int(lines.size()) + 1,
                             "a carriage return without a line feed: the program sees no line "
                             "end there (save the file with Unix or DOS line ends)");
            }
            continue;
        }
        if (c == '\n') {
            end_line();
            continue;
        }
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 || u > 0x7E) && bad++ == 0) first_bad = u;
        current += c;
        open_line = true;
    }
    if (too_long) {
        if (open_line) end_line();
        report.error(int(lines.size()), "the file is longer than " +
                                            std::to_string(file_read_limit) +
                                            " bytes; the program reads no further");
    } else if (open_line) {
        end_line();
        report.error(lines.back().number, "the last line has no line end");
    }
    return true;
}

bool is_capital(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_small(char c) {
    return c >= 'a' && c <= 'z';
}
bool is_letter(char c) {
    return is_capital(c) || is_small(c);
}
bool is_blank(char c) {
    return c == ' ' || c == '\n';
}

int count_capitals(const std::string& s) {
    return int(std::count_if(s.begin(), s.end(), is_capital));
}

// Short forms whose period leaves the sentence going on. After a title or an initial a name
// follows, never a new sentence (Mrs. Lee, T. J. Ruiz); after the others a new sentence may
// start as well (Elm St. and Oak Ave.; we live on Elm St. It is quiet.).
constexpr std::string_view title_forms[] = {"Mr",  "Mrs", "Ms",  "Dr",  "Mt",   "Ft",   "Capt",
                                            "Gov", "Sen", "Rep", "Rev", "Pres", "Prof", "Gen",
                                            "Lt",  "Sgt", "Col", "Maj", "Supt"};
constexpr std::string_view other_forms[] = {
    "St",  "Ave", "Rd",   "Blvd",  "Ln",  "Hwy",  "Pkwy", "Jr",  "Sr",  "Jan", "Feb", "Mar",
    "Apr", "Jun", "Jul",  "Aug",   "Sep", "Sept", "Oct",  "Nov", "Dec", "Mon", "Tue", "Tues",
    "Wed", "Thu", "Thur", "Thurs", "Fri", "Sat",  "Sun",  "etc", "vs",  "Co",  "Inc", "Bros"};

// How a mark that may end a sentence stands towards the word after it.
enum class Mark {
    ends,  // the next word starts a sentence
    maybe, // a capital next starts one, a small letter goes on with this one
    within // a capital next is a name in the same sentence
};

// The mark at `at` (. ! ?), with `quote_closed` when a closing quotation mark follows it. That
// quotation mark after ! or ? ends the quotation, not always the sentence: "Stop!" said Jo.
// After a period it ends both: "Stop." said Jo is a slip worth a warning. Three periods are a
// pause that a new sentence may follow. A period after a short form is read as above; the
// pronoun I alone is not an initial ("Mom and I.").
Mark read_mark(const std::string& t, size_t at, bool quote_closed) {
    if (t[at] != '.') return quote_closed ? Mark::maybe : Mark::ends;
    if (at > 0 && t[at - 1] == '.') return Mark::maybe;
    size_t begin = at;
    while (begin > 0 && (is_letter(t[begin - 1]) || t[begin - 1] == '.')) --begin;
    std::string_view word(t.data() + begin, at - begin);
    if (word.find('.') != std::string_view::npos) return Mark::maybe; // a.m., U.S.
    if (word.size() == 1 && is_capital(word[0]) && word[0] != 'I') return Mark::within;
    // std::find, not std::ranges::find: the browser build's library has no ranges algorithms.
    auto listed = [word](const auto& forms) {
        return std::find(std::begin(forms), std::end(forms), word) != std::end(forms);
    };
    if (listed(title_forms)) return Mark::within;
    if (listed(other_forms)) return Mark::maybe;
    return Mark::ends;
}

bool opening(char c) {
    return c == '"' || c == '\'' || c == '(';
}

// The word that starts at `at`, cut short for a finding: a file may hold one huge "word".
std::string word_at(const std::string& t, size_t at) {
    constexpr size_t longest = 20;
    size_t end = at;
    while (end < t.size() && (is_letter(t[end]) || t[end] == '\'')) ++end;
    if (end - at > longest) return t.substr(at, longest) + "...";
    return t.substr(at, end - at);
}

// Checks where the sentences of a paragraph start: the first letter of the paragraph and the
// first letter after a mark that ends a sentence and a blank (opening quotes and brackets
// between are skipped). A small letter there, or a small "i" on its own, is a capital the
// pupil is sure to put back and be marked wrong for. Returns how many capitals start a
// sentence. `lines` are the paragraph's lines, which the blank at each line end joins.
int check_sentences(const std::vector<Line>& lines, Report& report) {
    std::string t;
    std::vector<int> line_of;
    for (const Line& line : lines) {
        t += line.text + "\n";
        line_of.insert(line_of.end(), line.text.size() + 1, line.number);
    }
    int starts = 0;
    auto word_starts = [&](size_t at, Mark mark) {
        while (at < t.size() && opening(t[at])) ++at;
        if (at >= t.size() || !is_letter(t[at])) return;
        if (is_capital(t[at])) {
            if (mark != Mark::within) ++starts;
        } else if (mark == Mark::ends) {
            std::string word = word_at(t, at);
            std::string capital = word;
            capital[0] = char(capital[0] - 'a' + 'A');
            report.warning(line_of[at], excerpt(word) +
                                            " starts a sentence but is small: a pupil "
                                            "who writes " +
                                            excerpt(capital) + " is marked wrong");
        }
    };
    size_t first = t.find_first_not_of(" \n");
    if (first != std::string::npos) word_starts(first, Mark::ends);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '.' && t[i] != '!' && t[i] != '?') continue;
        size_t j = i + 1;
        bool quote_closed = false;
        while (j < t.size() && (t[j] == '"' || t[j] == '\'' || t[j] == ')')) {
            quote_closed = quote_closed || t[j] != ')';
            ++j;
        }
        if (j >= t.size() || !is_blank(t[j])) continue;
        while (j < t.size() && is_blank(t[j])) ++j;
        word_starts(j, read_mark(t, i, quote_closed));
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != 'i') continue;
        bool alone_before = i == 0 || (!is_letter(t[i - 1]) && t[i - 1] != '\'');
        bool alone_after = i + 1 == t.size() || !is_letter(t[i + 1]);
        bool short_form = i + 2 < t.size() && t[i + 1] == '.' && is_letter(t[i + 2]); // i.e.
        if (alone_before && alone_after && !short_form)
            report.warning(line_of[i], "a small \"i\" on its own: the word I is always a capital");
    }
    return starts;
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
        else if (!is_capital(t[i + 1]))
            report.warning(line.number, "a tilde before " + excerpt(std::string(1, t[i + 1])) +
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
        report.error(last_line_number, std::string("no ") + excerpt(terminator) + " line");
    int counted = 0;
    for (const Group& g : s.groups) {
        int first = g.lines.front().number;
        if (!g.closed) {
            report.error(first, std::string("this ") + kind + " has no empty line before " +
                                    excerpt(terminator) + ", so it is not shown");
            continue;
        }
        if (++counted > group_capacity)
            report.error(first, std::string("more than 10 ") + kind + "s: this one is dropped");
        if (int(g.lines.size()) > block_capacity)
            report.error(g.lines[block_capacity].number,
                         std::string(kind[0] == 'e' ? "an " : "a ") + kind +
                             " holds at most 25 lines");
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

// Returns how many capitals start a sentence.
int check_paragraphs(const Section& s, int rule_lines, Report& report) {
    std::set<std::string> seen;
    int starts = 0;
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
        starts += check_sentences(g.lines, report);
    }
    return starts;
}

// The picker's caption comes from a heading "Lesson N: caption" that gives the file's own
// number; a heading of that form with another number, or with nothing after the colon, leaves
// the built-in caption, and the top row shows no more than a screen line of a long one.
void check_heading(const Line& heading, int n, Report& report) {
    const std::string& h = heading.text;
    const std::string word = "Lesson ";
    if (h.compare(0, word.size(), word) != 0) return;
    size_t colon = word.size();
    while (colon < h.size() && h[colon] >= '0' && h[colon] <= '9') ++colon;
    if (colon == word.size() || colon == h.size() || h[colon] != ':') return;
    std::string number = h.substr(word.size(), colon - word.size());
    std::string own = "Lesson " + std::to_string(n) + ":";
    if (number != std::to_string(n)) {
        report.warning(heading.number, "the heading reads \"Lesson " + number + ":\" in lesson " +
                                           std::to_string(n) +
                                           ", so the picker shows the built-in caption; write \"" +
                                           own + "\"");
        return;
    }
    size_t first = h.find_first_not_of(' ', colon + 1);
    size_t length = first == std::string::npos ? 0 : h.find_last_not_of(' ') - first + 1;
    if (length == 0)
        report.warning(heading.number,
                       "nothing follows \"" + own + "\", so the picker shows the built-in caption");
    else if (int(length) > max_columns)
        report.warning(heading.number, "the caption is " + std::to_string(length) +
                                           " characters long; the picker's top row shows 40");
}

// Loads file n as the program does, from the file's own folder, with `load` (lesson_read or
// article_load). False, and an error, when the file went away after it was checked.
bool program_loads(const std::string& path, int n, int16_t (*load)(int16_t), Report& report) {
    lessons_set_dir(path.substr(0, path.rfind('/')));
    if (load(int16_t(n))) return true;
    report.error(0, "the file could be checked but not loaded; it changed meanwhile?");
    return false;
}

// Returns whether the program loads the lesson.
bool check_lesson(const std::vector<Line>& lines, int n, Report& report) {
    const std::string& path = report.file;
    std::FILE* out = report.out;
    size_t i = 1; // the first line is a title the program does not show
    int rule_lines = 0;
    int last = lines.empty() ? 1 : lines.back().number;
    if (lines.empty())
        report.error(1, "the file is empty");
    else
        check_heading(lines.front(), n, report);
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
    int starts = 0;
    if (examples.terminated) {
        check_groups(practice, "paragraph", "End", last, report);
        starts = check_paragraphs(practice, rule_lines, report);
    }
    if (practice.terminated && i < lines.size())
        report.warning(lines[i].number, "the lines after \"End\" are not read");

    int capitals = 0;
    bool loaded = program_loads(path, n, lesson_read, report);
    if (!loaded) {
        lesson = Lesson{};
    }
    for (int p = 0; p < lesson.practice_count; ++p)
        for (int l = 0; l < lesson.practice[p].line_count; ++l)
            capitals += count_capitals(lesson.practice[p].lines[l]);
    if (loaded && lesson.practice_count == 0 && examples.terminated)
        report.error(practice.terminated ? practice.terminator_line : last,
                     "the lesson has no practice paragraph");
    report.finish();
    std::string rule;
    for (int l = 0; l < lesson.rule.line_count; ++l)
        rule += std::string(lesson.rule.lines[l]) + "\n";
    std::fprintf(out,
                 "%s: %d examples, %d paragraphs, %d capitals, %d starting a sentence, rule at "
                 "grade %.1f\n",
                 path.c_str(), lesson.example_count, lesson.practice_count, capitals, starts,
                 readability_measure(rule).grade);
    return loaded;
}

// Returns whether the program loads the article.
bool check_article(const std::vector<Line>& lines, int n, Report& report) {
    const std::string& path = report.file;
    std::FILE* out = report.out;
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
    // The title stands apart from the text below it; empty lines part the paragraphs.
    int starts = 0;
    std::vector<Line> paragraph;
    for (size_t l = 0; l <= lines.size(); ++l) {
        bool ends = l == lines.size() || lines[l].text.empty() || l == 1;
        if (ends && !paragraph.empty()) {
            starts += check_sentences(paragraph, report);
            paragraph.clear();
        }
        if (l < lines.size() && !lines[l].text.empty()) paragraph.push_back(lines[l]);
    }
    bool loaded = program_loads(path, n, article_load, report);
    report.finish();
    std::fprintf(out, "%s: %d lines, %d capitals, %d starting a sentence\n", path.c_str(),
                 loaded ? article_text.line_count : 0, capitals, starts);
    return loaded;
}

// Reads the file and checks it as a lesson or an article (check_lesson, check_article). False
// when the program cannot read it, so it cannot show it either.
bool check_file(const std::string& path, int n, std::FILE* out, Totals& totals,
                bool (*check)(const std::vector<Line>&, int, Report&)) {
    Report report{out, path, 0, 0, {}};
    std::vector<Line> lines;
    bool loaded = read_lines(path, report, lines) && check(lines, n, report);
    totals.add(report);
    return loaded;
}

// A name the program would read but for its case or an ending an editor added: learn.1,
// LEARN.1.txt, Apply.03. Gives the name the program reads, or "" for any other name.
std::string meant_name(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const char* kind = lower.rfind("learn.", 0) == 0   ? "LEARN."
                       : lower.rfind("apply.", 0) == 0 ? "APPLY."
                                                       : nullptr;
    if (!kind) return "";
    size_t digits = 6, end = digits;
    while (end < lower.size() && end < digits + 3 &&
           std::isdigit(static_cast<unsigned char>(lower[end])))
        ++end;
    if (end == digits || (end < lower.size() && lower[end] != '.')) return "";
    int n = std::stoi(lower.substr(digits, end - digits));
    if (n < 1 || n > (kind[0] == 'L' ? lesson_count : article_count)) return "";
    std::string meant = kind + std::to_string(n);
    return meant == name ? "" : meant;
}

struct Folder {
    std::set<std::string> names;
    std::map<std::string, std::string> nearly; // the name the program reads -> the one there
};

bool list_folder(const std::string& dir, Folder& folder, std::string& why) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        folder.names.insert(name);
        if (std::string meant = meant_name(name); !meant.empty())
            folder.nearly.emplace(meant, name);
    }
    if (ec) why = ec.message();
    return !ec;
}

// A file by a name that is nearly right is reported where its right name is not there.
bool report_nearly_named(const std::string& dir, const std::string& name, const Folder& folder,
                         std::FILE* out) {
    auto it = folder.nearly.find(name);
    if (it == folder.nearly.end()) return false;
    std::fprintf(out, "%s/%s:0: error: the program does not read this name: rename it %s\n",
                 dir.c_str(), it->second.c_str(), name.c_str());
    return true;
}

} // namespace

int check_lessons(const std::string& dir, std::FILE* out) {
    Totals totals;
    int lessons = 0, articles = 0;
    Folder folder;
    std::string why;
    if (!list_folder(dir, folder, why)) {
        std::fprintf(out, "%s:0: error: cannot read the folder: %s\n", dir.c_str(), why.c_str());
        std::fprintf(out, "0 lessons, 0 articles, 1 error, 0 warnings\n");
        return 1;
    }
    for (int n = 1; n <= lesson_count; ++n) {
        std::string name = "LEARN." + std::to_string(n), path = dir + "/" + name;
        if (dos_file_missing(path.c_str())) {
            if (report_nearly_named(dir, name, folder, out)) {
                ++totals.errors;
            } else {
                std::fprintf(out, "%s:0: warning: missing: choosing Lesson %d shows a notice\n",
                             path.c_str(), n);
                ++totals.warnings;
            }
            continue;
        }
        if (check_file(path, n, out, totals, check_lesson)) ++lessons;
    }
    int first_missing = 0;
    const char* gap = "is missing";
    for (int n = 1; n <= article_count; ++n) {
        std::string name = "APPLY." + std::to_string(n), path = dir + "/" + name;
        if (dos_file_missing(path.c_str())) {
            if (report_nearly_named(dir, name, folder, out)) ++totals.errors;
            if (!first_missing) first_missing = n;
            continue;
        }
        if (first_missing) {
            std::fprintf(out, "%s:1: error: APPLY.%d %s, so this article is never offered\n",
                         path.c_str(), first_missing, gap);
            ++totals.errors;
            continue;
        }
        // The articles are offered up to the first one that cannot be read.
        if (check_file(path, n, out, totals, check_article))
            ++articles;
        else {
            first_missing = n;
            gap = "cannot be read";
        }
    }
    if (lessons == 0) {
        std::fprintf(out, "%s:0: error: no lesson the program can read (LEARN.1 to LEARN.20)\n",
                     dir.c_str());
        ++totals.errors;
    }
    std::fprintf(out, "%d lessons, %d articles, %d error%s, %d warning%s\n", lessons, articles,
                 totals.errors, totals.errors == 1 ? "" : "s", totals.warnings,
                 totals.warnings == 1 ? "" : "s");
    return totals.errors ? 1 : 0;
}
