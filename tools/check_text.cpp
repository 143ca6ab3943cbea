#include "tools/check_internal.h"

#include "base/excerpt.h"
#include "lessons/store.h"

#include <algorithm>

namespace {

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
    ends,       // the next word starts a sentence
    maybe,      // a capital next starts one, a small letter goes on with this one
    short_form, // as maybe, after a short form that may end a sentence (St., Jan.)
    within,     // a capital next is a name in the same sentence
    title       // as within, after a title (Mr., Dr.), where the name must follow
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
    while (begin > 0 && (ascii_is_letter(t[begin - 1]) || t[begin - 1] == '.')) --begin;
    std::string_view word(t.data() + begin, at - begin);
    if (word.find('.') != std::string_view::npos) return Mark::maybe; // a.m., U.S.
    if (word.size() == 1 && ascii_is_upper(word[0]) && word[0] != 'I') return Mark::within;
    if (check_title_form(word)) return Mark::title;
    if (check_short_form(word)) return Mark::short_form;
    return Mark::ends;
}

bool opening(char c) {
    return c == '"' || c == '\'' || c == '(';
}

// The word that starts at `at`, cut short for a finding: a file may hold one huge "word".
std::string word_at(const std::string& t, size_t at) {
    constexpr size_t longest = 20;
    size_t end = at;
    while (end < t.size() && (ascii_is_letter(t[end]) || t[end] == '\'')) ++end;
    if (end - at > longest) return t.substr(at, longest) + "...";
    return t.substr(at, end - at);
}

// The word's letters only, whole: for looking it up.
std::string_view letters_at(const std::string& t, size_t at) {
    size_t end = at;
    while (end < t.size() && ascii_is_letter(t[end])) ++end;
    return std::string_view(t.data() + at, end - at);
}

} // namespace

// std::find, not std::ranges::find: the browser build's library has no ranges algorithms.
bool check_title_form(std::string_view word) {
    return std::find(std::begin(title_forms), std::end(title_forms), word) != std::end(title_forms);
}

bool check_short_form(std::string_view word) {
    return std::find(std::begin(other_forms), std::end(other_forms), word) != std::end(other_forms);
}

int check_count_capitals(std::string_view text) {
    return int(std::count_if(text.begin(), text.end(), ascii_is_upper<char>));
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
// whether the program keeps it; where each line starts in the text.
struct Joined {
    std::string t;
    std::vector<int> line_of;
    std::vector<bool> kept;
    std::vector<size_t> line_starts;
};

Joined join_lines(const std::vector<FileLine>& lines, size_t kept_lines) {
    Joined j;
    for (size_t l = 0; l < lines.size(); ++l) {
        const FileLine& line = lines[l];
        j.line_starts.push_back(j.t.size());
        j.t += line.bytes + "\n";
        j.line_of.insert(j.line_of.end(), line.bytes.size() + 1, line.number);
        size_t keeps = l < kept_lines ? std::min(line.text.size(), size_t(line_capacity)) : 0;
        for (size_t c = 0; c <= line.bytes.size(); ++c) j.kept.push_back(c < keeps);
    }
    return j;
}

// With `shown_ok`, an "i" in quotation marks is the letter shown as itself, as a rule may
// show it (never write "i" alone).
void check_small_i(const Joined& j, Report& report, bool shown_ok = false) {
    const std::string& t = j.t;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != 'i') continue;
        bool alone_before = i == 0 || (!ascii_is_letter(t[i - 1]) && t[i - 1] != '\'');
        bool alone_after = i + 1 == t.size() || !ascii_is_letter(t[i + 1]);
        bool short_form = i + 2 < t.size() && t[i + 1] == '.' && ascii_is_letter(t[i + 2]); // i.e.
        bool shown = shown_ok && i > 0 && i + 1 < t.size() && t[i - 1] == '"' && t[i + 1] == '"';
        if (alone_before && alone_after && !short_form && !shown)
            report.warning(j.line_of[i],
                           "a small \"i\" on its own: the word I is always a capital");
    }
}

// Where a word stands, and so what its first letter may be.
enum class Place : unsigned char {
    middle,     // inside a sentence: a capital there is a name's
    sentence,   // a sentence starts: a capital
    maybe,      // a capital starts a sentence, a small letter goes on with one (We waited...)
    short_form, // after a short form that may end a sentence (Elm St.)
    name,       // after an initial: a name
    title,      // after a title (Mr.): a name
    quotation,  // the first word of a quotation brought in by a comma or a colon: a capital
    quoted,     // the first word of other quoted words: either
    split_part, // the first word of the second part of a split quotation ("Come," said Jo,
                // "and see."): small, but for a name or I
    free,       // either: after a colon, a line after a comma (Dear Sam,)
    poem_line,  // the first word of a line of a poem: a capital
};

Place place_after(Mark mark) {
    switch (mark) {
    case Mark::ends: return Place::sentence;
    case Mark::maybe: return Place::maybe;
    case Mark::short_form: return Place::short_form;
    case Mark::within: return Place::name;
    case Mark::title: return Place::title;
    }
    return Place::middle;
}

bool opening_quote(const std::string& t, size_t at) {
    return t[at] == '"' && (at == 0 || is_blank(t[at - 1]) || t[at - 1] == '(');
}

// The first letter at or after `at` past opening quotes and brackets, or t.size().
size_t letter_after(const std::string& t, size_t at) {
    while (at < t.size() && opening(t[at])) ++at;
    return at < t.size() && ascii_is_letter(t[at]) ? at : t.size();
}

// The last character before `at` that is not a blank, or '\0'.
char before_blanks(const std::string& t, size_t at) {
    while (at > 0 && is_blank(t[at - 1])) --at;
    return at > 0 ? t[at - 1] : '\0';
}

// Where the sentences start: the first letter of the paragraph and the first letter after a
// mark that ends a sentence and a blank (opening quotes and brackets between are skipped).
void place_sentences(const std::string& t, std::vector<Place>& place) {
    auto set = [&](size_t at, Place p) {
        if ((at = letter_after(t, at)) < t.size()) place[at] = p;
    };
    size_t first = t.find_first_not_of(" \n");
    if (first != std::string::npos) set(first, Place::sentence);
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
        set(k, place_after(read_mark(t, i, quote_closed)));
    }
}

// The words between the parts of a split quotation: who said it (said Jo, Mr. Fox asked), a
// few words with no word that joins a sentence of their own ("Hi," said Jo, and Mom said,
// "We can go.").
bool speech_tag(std::string_view between) {
    int words = 0;
    for (size_t k = 0; k < between.size();) {
        if (!ascii_is_letter(between[k])) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end < between.size() && ascii_is_letter(between[end])) ++end;
        std::string_view word = between.substr(k, end - k);
        if (word == "and" || word == "but" || word == "then" || word == "so") return false;
        ++words;
        k = end;
    }
    return words <= 4;
}

// The first words of quotations, of the lines of a poem and of lines after a comma, where no
// sentence starts. The second part of a split quotation follows a first part that ended with
// a comma, in the same sentence.
void place_quotes_and_lines(const Joined& j, bool poem, std::vector<Place>& place) {
    const std::string& t = j.t;
    std::vector<Place> other(t.size(), Place::middle);
    // Lines that all start with a capital are a poem's, in an article too.
    bool all_capital = j.line_starts.size() > 1;
    for (size_t start : j.line_starts) {
        size_t at = letter_after(t, t.find_first_not_of(' ', start));
        all_capital = all_capital && at < t.size() && ascii_is_upper(t[at]);
    }
    poem = poem || all_capital;
    for (size_t l = 1; l < j.line_starts.size(); ++l) {
        size_t at = letter_after(t, t.find_first_not_of(' ', j.line_starts[l]));
        if (at == t.size()) continue;
        char end = before_blanks(t, j.line_starts[l]);
        if (poem)
            other[at] = Place::poem_line;
        else if (end == ',' || end == ':')
            other[at] = Place::free;
    }
    bool split = false; // a quotation ended with a comma, and no sentence has started since
    size_t closed = 0;  // where it ended
    for (size_t i = 0; i < t.size(); ++i) {
        if (place[i] == Place::sentence) split = false;
        if (t[i] != '"') continue;
        if (!opening_quote(t, i)) {
            split = i > 0 && t[i - 1] == ',';
            closed = i;
            continue;
        }
        size_t at = letter_after(t, i + 1);
        char brought_in = before_blanks(t, i);
        split = split && speech_tag(std::string_view(t).substr(closed + 1, i - closed - 1));
        bool comma = brought_in == ',' || brought_in == ':';
        if (at < t.size())
            other[at] = comma && !split ? Place::quotation
                        : comma         ? Place::split_part
                                        : Place::quoted;
        split = false;
    }
    for (size_t i = 0; i < t.size(); ++i)
        if (place[i] == Place::middle) place[i] = other[i];
}

bool word_start(const std::string& t, size_t at) {
    if (!ascii_is_letter(t[at])) return false;
    if (at == 0) return true;
    char c = t[at - 1];
    if (c == '\'') return at < 2 || !ascii_is_letter(t[at - 2]);
    return !ascii_is_alnum(c);
}

// A capital on a word that stays small, inside a sentence: the word before it is small (not a
// name's: Elm Street) and the word after it is small too (not a title's: The Big Day), or a
// mark ends the words there (in the Summer.).
bool small_word_capital(const std::string& t, size_t at) {
    std::string_view word = letters_at(t, at);
    if (!check_stays_small(word)) return false;
    size_t end = at + word.size(), next = end;
    while (next < t.size() && is_blank(t[next])) ++next;
    bool small_next = next > end && next < t.size() && ascii_is_lower(t[next]);
    bool mark_next = end < t.size() && std::string_view(".,!?").find(t[end]) != std::string::npos;
    if (!small_next && !mark_next) return false;
    if (before_blanks(t, at) == ':' || before_blanks(t, at) == ';') return false;
    size_t prev = at;
    while (prev > 0 && !ascii_is_letter(t[prev - 1])) --prev;
    while (prev > 0 && ascii_is_letter(t[prev - 1])) --prev;
    return prev == at || !ascii_is_upper(t[prev]);
}

// The short form or title before the word at `at`, with its period: "St.".
std::string form_before(const std::string& t, size_t at) {
    size_t end = at;
    while (end > 0 && t[end - 1] != '.') --end;
    size_t begin = end > 0 ? end - 1 : 0;
    while (begin > 0 && ascii_is_letter(t[begin - 1])) --begin;
    return t.substr(begin, end - begin);
}

// The finding for a word's first letter at its place, if any; true when it names a capital.
bool check_word_start(const Joined& j, size_t at, Place place, Report& report) {
    const std::string& t = j.t;
    const std::string word = word_at(t, at);
    const std::string marked = " is marked wrong";
    auto small_at_start = [&](const char* where) {
        report.warning(j.line_of[at], excerpt(word) + " starts " + where +
                                          " but is small: a pupil who writes " +
                                          excerpt(check_with_capital(word)) + marked);
    };
    if (ascii_is_upper(t[at])) {
        // Goes on with the sentence: a word that stays small, not a name or I.
        bool goes_on = check_stays_small(letters_at(t, at)) ||
                       check_starts_clause(check_with_small(std::string(letters_at(t, at))));
        if (place == Place::split_part && goes_on) {
            report.warning(j.line_of[at],
                           excerpt(word) +
                               " starts the second part of a split quotation, which goes on "
                               "with the same sentence: write " +
                               excerpt(check_with_small(word)) + " (lesson " +
                               std::to_string(capital_rule_lesson(CapitalRule::quotation)) +
                               "); a pupil who leaves it small is marked wrong");
            return true;
        }
        if (place == Place::middle && small_word_capital(t, at)) {
            report.warning(j.line_of[at], excerpt(word) +
                                              " is a capital in the middle of a "
                                              "sentence: a pupil who leaves " +
                                              excerpt(check_with_small(word)) + " small" + marked);
            return true;
        }
        return false;
    }
    switch (place) {
    case Place::sentence: small_at_start("a sentence"); break;
    case Place::quotation: small_at_start("a quotation"); break;
    case Place::poem_line: small_at_start("a line of the poem"); break;
    case Place::title:
        if (word != "and" && word != "or")
            report.warning(j.line_of[at], excerpt(word) + " follows " +
                                              excerpt(form_before(t, at)) +
                                              " but is small: the name after a title starts "
                                              "with a capital");
        break;
    case Place::short_form:
        if (check_starts_clause(letters_at(t, at)))
            report.warning(j.line_of[at],
                           excerpt(word) + " after " + excerpt(form_before(t, at)) +
                               " reads as the start of a sentence but is small: a pupil who "
                               "writes " +
                               excerpt(check_with_capital(word)) + marked +
                               " (a comma after the short form keeps the sentence going)");
        break;
    default: break;
    }
    return false;
}

} // namespace

// Checks where the sentences of a paragraph start, and where a quotation or a line of a poem
// starts: a small letter there, or a small "i" on its own, is a capital the pupil is sure to
// put back and be marked wrong for; so is a small name after a title. A capital on a word
// that stays small in the middle of a sentence is one the pupil is sure to miss.
int check_sentences(const std::vector<FileLine>& lines, size_t kept_lines, bool poem,
                    Report& report, std::set<std::pair<int, int>>* told) {
    const Joined j = join_lines(lines, kept_lines);
    const std::string& t = j.t;
    std::vector<Place> place(t.size(), Place::middle);
    place_sentences(t, place);
    place_quotes_and_lines(j, poem, place);
    auto tell = [told](int line, size_t begin, size_t end) {
        for (size_t c = begin; told && c < end; ++c) told->insert({line, int(c)});
    };
    for (size_t l = 0; l < lines.size(); ++l)
        for (auto [begin, end] : check_word_capitals(lines[l].bytes, lines[l].number, report))
            tell(int(l), begin, end);
    int starts = 0;
    for (size_t at = 0; at < t.size(); ++at) {
        if (!word_start(t, at)) continue;
        Place p = place[at];
        bool starts_sentence = p == Place::sentence || p == Place::maybe || p == Place::short_form;
        if (ascii_is_upper(t[at]) && starts_sentence && j.kept[at]) ++starts;
        size_t l = size_t(std::upper_bound(j.line_starts.begin(), j.line_starts.end(), at) -
                          j.line_starts.begin() - 1);
        size_t column = at - j.line_starts[l];
        // A capital that a finding names already (the start of Lake tahoe) is not named again.
        if (told && ascii_is_upper(t[at]) && told->count({int(l), int(column)})) continue;
        if (check_word_start(j, at, p, report))
            tell(int(l), column, column + letters_at(t, at).size());
    }
    check_small_i(j, report);
    return starts;
}

void check_rule_text(const std::vector<FileLine>& lines, Report& report) {
    check_small_i(join_lines(lines, 0), report, true);
}
