#include "app/check_internal.h"

#include "hosts/common/excerpt.h"
#include "lessons/store.h"

#include <algorithm>

namespace {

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

} // namespace

int check_count_capitals(std::string_view text) {
    return int(std::count_if(text.begin(), text.end(), is_capital));
}

int check_kept_capitals(const FileLine& line) {
    return check_count_capitals(std::string_view(line.text).substr(0, size_t(line_capacity)));
}

void check_width(const FileLine& line, int width, const char* what, Report& report) {
    if (width > check_max_columns)
        report.error(line.number, std::string(what) + " is " + std::to_string(width) +
                                      " characters wide; at most 40 fit the screen");
}

namespace {

// A paragraph's lines as one text, each line end a blank, and for each character its line and
// whether the program keeps it.
struct Joined {
    std::string t;
    std::vector<int> line_of;
    std::vector<bool> kept;
};

Joined join_lines(const std::vector<FileLine>& lines, size_t kept_lines) {
    Joined j;
    for (size_t l = 0; l < lines.size(); ++l) {
        const FileLine& line = lines[l];
        j.t += line.bytes + "\n";
        j.line_of.insert(j.line_of.end(), line.bytes.size() + 1, line.number);
        size_t keeps = l < kept_lines ? std::min(line.text.size(), size_t(line_capacity)) : 0;
        for (size_t c = 0; c <= line.bytes.size(); ++c) j.kept.push_back(c < keeps);
    }
    return j;
}

void check_small_i(const Joined& j, Report& report) {
    const std::string& t = j.t;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != 'i') continue;
        bool alone_before = i == 0 || (!is_letter(t[i - 1]) && t[i - 1] != '\'');
        bool alone_after = i + 1 == t.size() || !is_letter(t[i + 1]);
        bool short_form = i + 2 < t.size() && t[i + 1] == '.' && is_letter(t[i + 2]); // i.e.
        if (alone_before && alone_after && !short_form)
            report.warning(j.line_of[i],
                           "a small \"i\" on its own: the word I is always a capital");
    }
}

} // namespace

// Checks where the sentences of a paragraph start: the first letter of the paragraph and the
// first letter after a mark that ends a sentence and a blank (opening quotes and brackets
// between are skipped). A small letter there, or a small "i" on its own, is a capital the
// pupil is sure to put back and be marked wrong for.
int check_sentences(const std::vector<FileLine>& lines, size_t kept_lines, Report& report) {
    const Joined j = join_lines(lines, kept_lines);
    const std::string& t = j.t;
    int starts = 0;
    auto word_starts = [&](size_t at, Mark mark) {
        while (at < t.size() && opening(t[at])) ++at;
        if (at >= t.size() || !is_letter(t[at])) return;
        if (is_capital(t[at])) {
            if (mark != Mark::within && j.kept[at]) ++starts;
        } else if (mark == Mark::ends) {
            std::string word = word_at(t, at);
            std::string capital = word;
            capital[0] = char(capital[0] - 'a' + 'A');
            report.warning(j.line_of[at], excerpt(word) +
                                              " starts a sentence but is small: a pupil "
                                              "who writes " +
                                              excerpt(capital) + " is marked wrong");
        }
    };
    size_t first = t.find_first_not_of(" \n");
    if (first != std::string::npos) word_starts(first, Mark::ends);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '.' && t[i] != '!' && t[i] != '?') continue;
        size_t k = i + 1;
        bool quote_closed = false;
        while (k < t.size() && (t[k] == '"' || t[k] == '\'' || t[k] == ')')) {
            quote_closed = quote_closed || t[k] != ')';
            ++k;
        }
        if (k >= t.size() || !is_blank(t[k])) continue;
        while (k < t.size() && is_blank(t[k])) ++k;
        word_starts(k, read_mark(t, i, quote_closed));
    }
    check_small_i(j, report);
    return starts;
}
