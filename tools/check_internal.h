// The parts of the teachers' checker, shared by its files: the report of findings (report),
// what reading a file finds (read), the checks of text that any file holds (text), of a lesson
// (lesson) and of an article (article); check.cpp walks the folder.
//
// A new finding is one call of report.error or report.warning where the checker meets it, with
// the line it is about. Each call is a kind of its own: the report shows the first few findings
// of each kind in a file and then how many more there were, all of them in line order.
#pragma once

#include "base/ascii.h"
#include "lessons/capital_rules.h"
#include "lessons/lesson_file.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The word with its first letter a capital, or small.
inline std::string check_with_capital(std::string word) {
    if (!word.empty()) word[0] = ascii_to_upper(word[0]);
    return word;
}
inline std::string check_with_small(std::string word) {
    if (!word.empty()) word[0] = ascii_to_lower(word[0]);
    return word;
}

// A paragraph line is 40 columns wide on the screen.
constexpr int check_max_columns = 40;

struct Report {
    std::FILE* out;
    std::string file;
    int errors = 0;
    int warnings = 0;

    // A kind of finding is the place in the checker that makes it: the file and line of the
    // call, which the default arguments take where the call is written.
    using Place = std::pair<std::string, unsigned>;
    struct Kind {
        const char* severity;
        int count = 0;
        int last_shown = 0;   // the line of the last finding shown
        int first_hidden = 0; // the line of the first finding not shown
    };
    std::map<Place, Kind> kinds;
    // The findings shown, kept until finish() writes them in line order.
    struct Finding {
        int line;
        const char* severity;
        std::string message;
    };
    std::vector<Finding> shown;

    void error(int line, const std::string& message, const char* in = __builtin_FILE(),
               unsigned where = __builtin_LINE());
    void warning(int line, const std::string& message, const char* in = __builtin_FILE(),
                 unsigned where = __builtin_LINE());
    // Writes the findings in line order, each kind's left out ones as one line where they
    // begin.
    void finish();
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

// Reads the file as the program does and reports what the reading meets: a byte-order mark,
// bytes that are not printable ASCII, carriage returns alone, a last line without a line end,
// a file past the read limit. False, and the error reported, when it cannot be read.
bool check_read(const std::string& path, Report& report, FileText& text);

// Text in any file.
int check_count_capitals(std::string_view text);
// The capitals of a line that the program keeps: its first 50 characters.
int check_kept_capitals(const FileLine& line);
void check_width(const FileLine& line, int width, const char* what, Report& report);
// Where the sentences of a paragraph start, and the capitals and small letters that are out
// of place (see check_text.cpp); with `poem`, each line starts with a capital. Returns how many
// capitals start a sentence among those the program keeps: in the first `kept_lines` lines.
// The letters of the words that its findings name go in `told`, as (line, column) from 0 in
// `lines`.
int check_sentences(const std::vector<FileLine>& lines, size_t kept_lines, bool poem,
                    Report& report, std::set<std::pair<int, int>>* told = nullptr);
// The text of a lesson's rule: a small "i" on its own, which the pupil reads as a rule.
void check_rule_text(const std::vector<FileLine>& lines, Report& report);
// Words with capitals inside them that are not all capitals (THe, tHe), in one line's text;
// returns where each of them begins and ends.
std::vector<std::pair<size_t, size_t>> check_word_capitals(const std::string& text, int line,
                                                           Report& report);
// Words that stay small in the middle of a sentence, where a capital is a slip (went to The
// zoo); and words that start a sentence of their own, which no short form runs on into (Elm
// St. it is quiet).
bool check_stays_small(std::string_view word);
bool check_starts_clause(std::string_view word);
// Short forms whose period ends no sentence, as written with their capital: a title's (Mr, Dr),
// after which a name follows, and the others (St, Jan), after which a sentence may start.
bool check_title_form(std::string_view word);
bool check_short_form(std::string_view word);

// The words of a passage (a practice paragraph of lesson `lesson`, or an article) whose letter
// the rules of capitals put otherwise (see check_names.cpp): a name written small, a capital
// on a word the rules keep small. The capitals its findings name go in `told` as (line,
// column) from 0 in `lines`.
void check_names(const std::vector<FileLine>& lines, int lesson_number, TextKind kind,
                 Report& report, std::set<std::pair<int, int>>* told = nullptr);

// A lesson (file n) and an article: their findings, then the file's summary line, which counts
// what the program loads of it.
void check_lesson(const FileText& text, int n, Report& report);
void check_article(const FileText& text, int n, Report& report);
