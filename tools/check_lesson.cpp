#include "tools/check_capitals.h"
#include "tools/check_internal.h"
#include "tools/readability.h"

#include "base/ascii.h"
#include "base/excerpt.h"
#include "lessons/store.h"

#include <algorithm>
#include <set>

namespace {

// In Learn the examples end above the choice line on row 20, and the rule plus a paragraph end
// above the count on row 20; in Practice a paragraph has eight rows.
constexpr int last_example_row = 19;
constexpr int max_rule_and_paragraph = 14;
constexpr int max_paragraph_lines = 8;
// The lesson whose paragraphs are poems, each line starting with a capital.
constexpr int poem_lesson = 14;

// A heading meant as "Lesson N: caption" that the picker does not read as one: "Lesson 8
// Names", "Lesson 8 - Names", "lesson 8: names", "Lesson8: Names". The caption is then the
// built-in one, with nothing on the screen to say why.
void check_heading_form(const FileLine& heading, const std::string& own, Report& report) {
    const std::string& h = heading.bytes;
    size_t at = h.find_first_not_of(' ');
    if (at == std::string::npos || h.size() - at < 6) return;
    std::string first = h.substr(at, 6);
    for (char& c : first) c = ascii_to_lower(c);
    if (first != "lesson") return;
    size_t digits = h.find_first_not_of(' ', at + 6);
    if (digits == std::string::npos || !ascii_is_digit(h[digits])) return;
    size_t rest = digits;
    while (rest < h.size() && ascii_is_digit(h[rest])) ++rest;
    rest = h.find_first_not_of(" :-.", rest);
    std::string caption = rest == std::string::npos ? "the caption" : h.substr(rest);
    report.warning(heading.number, "the heading does not begin " + excerpt(own) +
                                       ", so the picker shows the built-in caption: write " +
                                       excerpt(own + " " + caption, 50));
}

// The picker's caption comes from a heading "Lesson N: caption" that gives the file's own
// number; a heading of that form with another number, or with nothing after the colon, leaves
// the built-in caption, and the top row shows no more than a screen line of a long one.
void check_heading(const FileLine& heading, int n, Report& report) {
    const std::string& h = heading.bytes;
    const std::string word = "Lesson ";
    std::string own = "Lesson " + std::to_string(n) + ":";
    if (h.compare(0, word.size(), word) != 0) {
        check_heading_form(heading, own, report);
        return;
    }
    size_t colon = word.size();
    while (colon < h.size() && h[colon] >= '0' && h[colon] <= '9') ++colon;
    if (colon == word.size()) return;
    if (colon == h.size() || h[colon] != ':') {
        check_heading_form(heading, own, report);
        return;
    }
    std::string number = h.substr(word.size(), colon - word.size());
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
    else if (int(length) > check_max_columns)
        report.warning(heading.number, "the caption is " + std::to_string(length) +
                                           " characters long; the picker's top row shows 40");
}

// A line the teacher surely meant as "Practice" or "End" that the program does not take for
// it: a blank around the word, or other capitals. The reason, or "" when it is no such line.
std::string near_terminator(const FileLine& line, const std::string& word) {
    const std::string& t = line.bytes;
    size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    std::string core = t.substr(first, t.find_last_not_of(' ') - first + 1);
    if (core.size() != word.size()) return "";
    for (size_t i = 0; i < core.size(); ++i)
        if (ascii_to_lower(core[i]) != ascii_to_lower(word[i])) return "";
    if (core != word) return excerpt(t) + " is not " + excerpt(word);
    if (first > 0) return excerpt(t) + " has a blank before it";
    return excerpt(t) + " has a blank after it";
}

// Finds a near terminator among the lines of a section that the file's end closed, reports it
// and makes it the terminator in `meant`. True when it did.
bool mend_terminator(const GroupSection& s, const std::string& word, const char* closes,
                     FileText& meant, Report& report) {
    if (s.terminator_line != 0) return false;
    for (const LineGroup& g : s.groups)
        for (const FileLine& line : g.lines) {
            std::string why = near_terminator(line, word);
            if (why.empty()) continue;
            report.error(line.number,
                         why + ": " + closes + " only at a line of exactly " + excerpt(word));
            FileLine& fixed = meant.lines[size_t(line.number - 1)];
            fixed.bytes = fixed.text = word;
            return true;
        }
    return false;
}

// Lines of blanks in a group, which the program does not take for the empty line that closes
// it: reported, and made empty in `meant`. True when there was one.
bool mend_blank_lines(const GroupSection& s, const char* kind, FileText& meant, Report& report) {
    bool mended = false;
    for (const LineGroup& g : s.groups)
        for (const FileLine& line : g.lines) {
            if (line.text.empty() || line.text.find_first_not_of(' ') != std::string::npos)
                continue;
            std::string what = "this line holds only blanks, so it does not end the ";
            // One that starts a group is an empty line too many, which the lesson as meant
            // shows.
            bool starts_group = &line == &g.lines.front();
            if (!starts_group && line.number + 1 == s.terminator_line)
                report.error(line.number, what + kind + " above it, which is not shown");
            else if (!starts_group)
                report.warning(line.number, what + kind + ": the next lines go on with it");
            meant.lines[size_t(line.number - 1)].text.clear();
            meant.lines[size_t(line.number - 1)].bytes.clear();
            mended = true;
        }
    return mended;
}

// The line after the rule's empty line is skipped: it is meant for the word "Examples". When
// the teacher left that line out, an example there (a line with a tilde) or the "Practice"
// line is lost: reported, and an "Examples" line put in above it in `meant`. True when it was.
bool mend_examples_heading(const LessonFile& parts, FileText& meant, Report& report) {
    size_t skipped = 2 + parts.rule.size();
    if (!parts.rule_closed || skipped >= meant.lines.size()) return false;
    const FileLine& line = meant.lines[skipped];
    const char* lost = line.text == "Practice"                    ? "the program finds no practice"
                       : line.text.find('~') != std::string::npos ? "this example is not shown"
                                                                  : nullptr;
    if (!lost) return false;
    report.error(line.number, std::string("the line after the rule is skipped, as it always is "
                                          "(it is meant for the word \"Examples\"), so ") +
                                  lost + ": put a line \"Examples\" above it");
    meant.lines.insert(meant.lines.begin() + long(skipped),
                       FileLine{line.number, "Examples", "Examples"});
    return true;
}

// The lesson as its writer meant it: slips in the lines that part it, reported once at their
// lines, are mended, so that the findings that follow are about the lesson and not about the
// slip. What the program loads is still counted from the file as it is.
LessonFile meant_parts(const FileText& text, Report& report, bool& mended) {
    FileText meant = text;
    LessonFile parts = lesson_file_parse(text);
    mended = false;
    if (mend_terminator(parts.examples, "Practice", "the examples end", meant, report)) {
        parts = lesson_file_parse(meant);
        mended = true;
    }
    if (parts.examples.terminator_line != 0 &&
        mend_terminator(parts.practice, "End", "the lesson ends", meant, report)) {
        parts = lesson_file_parse(meant);
        mended = true;
    }
    bool examples = mend_blank_lines(parts.examples, "example group", meant, report);
    bool practice = mend_blank_lines(parts.practice, "paragraph", meant, report);
    bool heading = mend_examples_heading(parts, meant, report);
    if (examples || practice || heading) {
        parts = lesson_file_parse(std::move(meant));
        mended = true;
    }
    return parts;
}

void check_rule(const LessonFile& file, int last, Report& report) {
    for (const FileLine& line : file.rule) {
        check_width(line, int(line.bytes.size()), "this rule line", report);
        check_word_capitals(line.bytes, line.number, report);
        if (line.bytes.find('~') != std::string::npos)
            report.warning(line.number, "a tilde in a rule line is shown as it is");
    }
    check_rule_text(file.rule, report);
    if (!file.rule_closed) report.error(last, "the rule has no empty line after it");
}

// An example line: tildes mark the capitals and are not shown.
void check_example_line(const FileLine& line, Report& report) {
    const std::string& t = line.bytes;
    int tildes = int(std::count(t.begin(), t.end(), '~'));
    check_width(line, int(t.size()) - tildes, "this example line", report);
    std::string shown = t;
    shown.erase(std::remove(shown.begin(), shown.end(), '~'), shown.end());
    check_word_capitals(shown, line.number, report);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '~') continue;
        if (i + 1 == t.size())
            report.error(line.number, "a tilde at the end of a line marks nothing");
        else if (t[i + 1] < 'A' || t[i + 1] > 'Z')
            report.warning(line.number, "a tilde before " + excerpt(std::string(1, t[i + 1])) +
                                            ", which is not a capital letter");
    }
}

void check_groups(const GroupSection& s, const char* kind, const char* terminator,
                  int last_line_number, Report& report) {
    if (s.terminator_line == 0)
        report.error(last_line_number, std::string("no ") + excerpt(terminator) + " line");
    int counted = 0;
    for (const LineGroup& g : s.groups) {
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

void check_examples(const GroupSection& s, int rule_lines, Report& report) {
    int row = rule_lines + 5; // below "Examples"
    for (const LineGroup& g : s.groups) {
        if (!g.closed) continue;
        for (const FileLine& line : g.lines) check_example_line(line, report);
        if (std::none_of(g.lines.begin(), g.lines.end(), [](const FileLine& line) {
                return line.bytes.find('~') != std::string::npos;
            }))
            report.warning(g.lines.front().number,
                           "this example group has no tilde, so Learn shows no capital of it "
                           "in red");
        int last = row + int(g.lines.size()) - 1;
        if (last > last_example_row)
            report.error(g.lines.front().number,
                         "the examples reach row " + std::to_string(last) +
                             "; they must end above the choice line on row 20");
        row = last + 2;
    }
}

// The lines of one paragraph, and how many rows it takes beside the rule.
void check_paragraph_lines(const LineGroup& g, int rule_lines, Report& report) {
    for (const FileLine& line : g.lines) {
        check_width(line, int(line.bytes.size()), "this practice line", report);
        if (line.bytes.find('~') != std::string::npos)
            report.warning(line.number, "a tilde in a practice line is shown as it is");
    }
    int first = g.lines.front().number;
    int n = int(g.lines.size());
    if (n > max_paragraph_lines)
        report.error(first, "a paragraph of " + std::to_string(n) +
                                " lines; at most 8 fit the practice rows");
    else if (rule_lines + n > max_rule_and_paragraph)
        report.error(first, "the rule and this paragraph take " + std::to_string(rule_lines + n) +
                                " lines; at most 14 fit above the count on row 20");
}

// A capital that only "a name" explains, in a lesson whose rule is another.
// Those that another finding names already are left out.
void warn_capitals_only_a_name(const LineGroup& g, int lesson_number,
                               const std::set<std::pair<int, int>>& told, Report& report) {
    std::vector<std::string> texts;
    for (const FileLine& line : g.lines) texts.push_back(line.text);
    for (const auto& [at, words] : capitals_only_a_name(texts, lesson_number, told))
        report.warning(g.lines[size_t(at)].number,
                       words + ", not by this lesson's rule: a slip, or a name a child cannot "
                               "know?");
}

// A paragraph that practises none of the lesson's own rule.
void check_own_rule(const LineGroup& g, int lesson_number, Report& report) {
    std::vector<std::string> texts;
    for (const FileLine& line : g.lines) texts.push_back(line.text);
    std::vector<NamedCapital> capitals =
        capitals_with_rules(texts, lesson_number, TextKind::paragraph);
    // A lesson may teach a few rules (lesson 17: mountains, rivers, lakes); any of them does.
    auto own = [lesson_number](const NamedCapital& c) {
        return capital_rule_lesson(c.rule) == lesson_number;
    };
    if (capitals.empty() || std::any_of(capitals.begin(), capitals.end(), own)) return;
    report.warning(g.lines.front().number, "this paragraph has no capital by the rule of lesson " +
                                               std::to_string(lesson_number) + " (" +
                                               capital_rule_label(CapitalRule(lesson_number), 2) +
                                               "): add one, so that it practises the lesson");
}

// Returns how many of the capitals the program keeps start a sentence.
int check_paragraphs(const GroupSection& s, int lesson_number, int rule_lines, Report& report) {
    std::set<std::string> seen;
    int starts = 0, counted = 0;
    for (const LineGroup& g : s.groups) {
        if (!g.closed) continue;
        int first = g.lines.front().number;
        check_paragraph_lines(g, rule_lines, report);
        std::string whole;
        for (const FileLine& line : g.lines) whole += line.bytes + "\n";
        if (check_count_capitals(whole) == 0)
            report.error(first, "this paragraph has no capital letter to find");
        if (!seen.insert(whole).second)
            report.warning(first, "this paragraph repeats an earlier one word for word");
        size_t kept = ++counted <= group_capacity ? size_t(block_capacity) : 0;
        std::set<std::pair<int, int>> told;
        if (kept != 0) check_names(g.lines, lesson_number, TextKind::paragraph, report, &told);
        starts += check_sentences(g.lines, kept, lesson_number == poem_lesson, report, &told);
        if (kept == 0) continue;
        check_own_rule(g, lesson_number, report);
        warn_capitals_only_a_name(g, lesson_number, told, report);
    }
    return starts;
}

// What the program loads of a lesson: the groups it counts, up to ten, and of each the lines
// its block holds.
struct LessonCounts {
    int examples = 0;
    int paragraphs = 0;
    int capitals = 0; // in the paragraphs
};

int kept_groups(const GroupSection& s) {
    int closed = int(std::count_if(s.groups.begin(), s.groups.end(),
                                   [](const LineGroup& g) { return g.closed; }));
    return std::min(closed, group_capacity);
}

LessonCounts count_lesson(const LessonFile& file) {
    LessonCounts c;
    c.examples = kept_groups(file.examples);
    c.paragraphs = kept_groups(file.practice);
    int counted = 0;
    for (const LineGroup& g : file.practice.groups) {
        if (!g.closed || ++counted > group_capacity) continue;
        size_t kept = std::min(g.lines.size(), size_t(block_capacity));
        for (size_t l = 0; l < kept; ++l) c.capitals += check_kept_capitals(g.lines[l]);
    }
    return c;
}

// The rule as the program shows it: its lines that the block holds, as the block holds them.
std::string kept_rule(const LessonFile& file) {
    std::string rule;
    size_t kept = std::min(file.rule.size(), size_t(block_capacity));
    for (size_t l = 0; l < kept; ++l)
        rule += file.rule[l].text.substr(0, size_t(line_capacity)) + "\n";
    return rule;
}

} // namespace

void check_lesson(const FileText& text, int n, Report& report) {
    const std::vector<FileLine>& lines = text.lines;
    int last = lines.empty() ? 1 : lines.back().number;
    if (lines.empty())
        report.error(1, "the file is empty");
    else
        check_heading(lines.front(), n, report);
    bool mended = false;
    LessonFile file = meant_parts(text, report, mended);
    if (!lines.empty()) check_rule(file, last, report);
    int rule_lines = int(file.rule.size());
    bool has_practice = file.examples.terminator_line != 0;
    check_groups(file.examples, "example group", "Practice", last, report);
    check_examples(file.examples, rule_lines, report);
    int starts = 0;
    if (has_practice) {
        check_groups(file.practice, "paragraph", "End", last, report);
        starts = check_paragraphs(file.practice, n, rule_lines, report);
    }
    if (file.after_end_line != 0)
        report.warning(file.after_end_line, "the lines after \"End\" are not read");
    // An empty line just after the heading ends the rule before it starts.
    if (lines.size() > 1 && readability_measure(kept_rule(file)).words == 0)
        report.warning(file.rule.empty() ? lines[1].number : file.rule.front().number,
                       "the rule has no words: the lesson shows none (is there an empty line "
                       "right after the heading?)");
    if (kept_groups(file.practice) == 0 && has_practice)
        report.error(file.practice.terminator_line != 0 ? file.practice.terminator_line : last,
                     "the lesson has no practice paragraph");
    report.finish();
    // The summary is what the program loads, of the file as it is.
    LessonFile loaded = mended ? lesson_file_parse(text) : std::move(file);
    LessonCounts counts = count_lesson(loaded);
    if (mended) {
        Report unseen{nullptr, report.file, 0, 0, {}, {}};
        starts = check_paragraphs(loaded.practice, n, rule_lines, unseen);
    }
    ReadingLevel rule_level = readability_measure(kept_rule(loaded));
    char grade[32] = "no rule to grade";
    if (rule_level.words > 0)
        std::snprintf(grade, sizeof grade, "rule at grade %.1f", rule_level.grade);
    std::fprintf(
        report.out, "%s: %d examples, %d paragraphs, %d capitals, %d starting a sentence, %s\n",
        report.file.c_str(), counts.examples, counts.paragraphs, counts.capitals, starts, grade);
}
