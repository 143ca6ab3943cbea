// What the rules of capitals (lessons/capital_rules.h) know about the words of a passage, a
// practice paragraph or an article, that its writer may have missed: a word they make a capital
// written small (tuesday, Main street, a dog named max), a capital on a word they keep small
// (my Grandma, flew West, Bears In the Snow), the small words of an article's title, and the
// parts of a letter. Each is a letter that a pupil who follows the rule puts right and is
// marked wrong for.
//
// The rules are asked, not copied: a small word is tried as a capital in a copy of its lines
// and the rule the copy gives it is read back; a capital is tried as a small letter the same
// way, for the reason it would then have.
#include "tools/check_internal.h"

#include "tools/check_capitals.h"

#include "base/excerpt.h"
#include "lessons/capital_rules.h"
#include "lessons/store.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

struct Word {
    int line;              // in the passage's kept lines
    size_t begin;          // its first column
    size_t at;             // where it begins in the passage's text
    std::string text, low; // its letters and the apostrophes between them
    bool cap;              // its first letter is a capital
};

// The passage's kept lines (the first 25, of 50 characters each, as the program loads them),
// their words, and the rules given them as the lesson (`as_lesson`) and as no lesson at all
// (`as_none`), where a capital nothing explains is only a name.
struct Passage {
    std::vector<std::string> lines;
    std::vector<int> numbers; // each line's number in the file
    std::string text;         // the lines, each ended with '\n'
    std::vector<Word> words;
    TextKind kind;
    CapitalMap& as_lesson;
    CapitalMap& as_none;

    std::string_view gap_before(size_t i) const {
        size_t from = i == 0 ? 0 : words[i - 1].at + words[i - 1].text.size();
        return std::string_view(text).substr(from, words[i].at - from);
    }
    // Words i - 1 and i with only blanks and at most one line end between them; an article's
    // title stands apart from the line after it.
    bool joined(size_t i) const {
        if (i == 0 || (kind == TextKind::article && words[i - 1].line == 0 && words[i].line > 0))
            return false;
        std::string_view gap = gap_before(i);
        return gap.find_first_not_of(" \n") == std::string_view::npos &&
               std::count(gap.begin(), gap.end(), '\n') <= 1;
    }
    // The character just after word i, or '\0'.
    char after(size_t i) const {
        size_t at = words[i].at + words[i].text.size();
        return at < text.size() ? text[at] : '\0';
    }
    CapitalRule rule(const CapitalMap& map, size_t i) const {
        return map.rule[words[i].line][words[i].begin];
    }
    SmallReason reason(size_t i) const { return as_lesson.small[words[i].line][words[i].begin]; }
    int number(size_t i) const { return numbers[size_t(words[i].line)]; }
};

TextBlock block_of(const std::vector<std::string>& lines, size_t first, size_t last) {
    TextBlock b{};
    for (size_t l = first; l <= last && l < lines.size(); ++l)
        std::strncpy(b.lines[b.line_count++], lines[l].c_str(), line_capacity);
    return b;
}

void find_words(Passage& p) {
    for (size_t l = 0; l < p.lines.size(); ++l) {
        const std::string& line = p.lines[l];
        size_t start = p.text.size();
        for (size_t c = 0; c < line.size();) {
            if (!ascii_is_letter(line[c])) {
                ++c;
                continue;
            }
            size_t e = c;
            while (e < line.size() &&
                   (ascii_is_letter(line[e]) || (line[e] == '\'' && e > c && e + 1 < line.size() &&
                                                 ascii_is_letter(line[e + 1]))))
                ++e;
            Word w{int(l), c, start + c, line.substr(c, e - c), "", ascii_is_upper(line[c])};
            for (char ch : w.text) w.low += ascii_to_lower(ch);
            p.words.push_back(w);
            c = e;
        }
        p.text += line + "\n";
    }
}

// The lines of word i's trial: its line and the one before, for the words a rule looks back at
// (a name's first word, "in" before May); or the whole passage, for the parts of a letter.
struct Window {
    size_t first, last;
};
Window near(const Passage& p, size_t i) {
    size_t line = size_t(p.words[i].line);
    return {line > 0 ? line - 1 : 0, line};
}
Window whole(const Passage& p) {
    return {0, p.lines.size() - 1};
}

// The passage's lines in the window with the first letter of word i in the other case, given
// the rules as no lesson: the rule of that letter as a capital, and its reason as a small one.
struct Trial {
    CapitalRule rule;
    SmallReason reason;
    CapitalRule before; // the rule of the word before it, when that is in the window
};
Trial trial(const Passage& p, size_t i, Window window) {
    static CapitalMap map;
    TextBlock b = block_of(p.lines, window.first, window.last);
    const Word& w = p.words[i];
    char& c = b.lines[size_t(w.line) - window.first][w.begin];
    c = ascii_is_upper(c) ? ascii_to_lower(c) : ascii_to_upper(c);
    bool title_line = p.kind == TextKind::article && window.first == 0;
    capital_rules_classify(b, 0, title_line ? TextKind::article : TextKind::paragraph, map);
    size_t line = size_t(w.line) - window.first;
    Trial t{map.rule[line][w.begin], map.small[line][w.begin], CapitalRule::none};
    if (i > 0 && size_t(p.words[i - 1].line) >= window.first) {
        const Word& b4 = p.words[i - 1];
        t.before = map.rule[size_t(b4.line) - window.first][b4.begin];
    }
    return t;
}

// The rule that a line of its own gives the letter at `column`, as no lesson's.
CapitalRule rule_in_line(const std::string& line, size_t column) {
    static CapitalMap map;
    TextBlock b{};
    b.line_count = 1;
    std::strncpy(b.lines[0], line.c_str(), line_capacity);
    capital_rules_classify(b, 0, TextKind::paragraph, map);
    return map.rule[0][std::min(column, size_t(line_capacity))];
}

// Word i alone, as `text`, tried as a capital, with what a rule of the tables looks at beside
// it: a period (Jun.) or a number (May 5) after it, and for May the word before (in May).
// Alone, it takes no kind from the words around it: a name it stands before (walked down Lake
// Drive), a place after a comma, a place after "in" (in art).
CapitalRule trial_alone(const Passage& p, size_t i, const std::string& text) {
    const Word& w = p.words[i];
    bool dated = w.low == "may" && i > 0 && p.words[i - 1].line == w.line;
    std::string before = dated ? p.words[i - 1].low + " " : "";
    std::string line = before + check_with_capital(text);
    size_t next = w.at + w.text.size();
    if (p.after(i) == '.') line += ".";
    while (next < p.text.size() && p.text[next] == ' ') ++next;
    if (next < p.text.size() && p.text[next] >= '0' && p.text[next] <= '9') line += " 5";
    return rule_in_line(line, before.size());
}

// A word as the last of a name after a made-up word: the kind it gives a name that it ends
// (Street, Ocean, Day), or none; and as the first of one: the kind it gives a name that it
// begins (Mount, Lake).
const char made_up_name[] = "Ab";
CapitalRule kind_as_last(const std::string& text) {
    return rule_in_line(std::string(made_up_name) + " " + check_with_capital(text),
                        sizeof made_up_name);
}
CapitalRule kind_as_first(const std::string& text) {
    return rule_in_line(check_with_capital(text) + " " + made_up_name, text.size() + 1);
}

template <typename List> bool listed(const List& list, std::string_view word) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}
bool listed(std::initializer_list<std::string_view> list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// The small words that lesson 12 keeps small inside a title.
constexpr std::string_view title_small_words[] = {"a",   "an", "the", "and", "at",
                                                  "for", "in", "of",  "on",  "to"};
// Words before a noun that make it a plain noun, not a name: my mom, the mayor, a river.
// ("that" is left out: it joins sentences as often, I said that Mom is kind.)
constexpr std::string_view determiners[] = {"my", "your", "his", "her",   "our",  "their", "its",
                                            "a",  "an",   "the", "every", "each", "any",   "some"};
// After "named" or "called", words that start no name: she named her dog, named after him.
constexpr std::string_view not_names[] = {
    "after", "for",   "by",   "from",  "out",   "up",   "off", "back", "home",  "over",
    "down",  "again", "away", "me",    "him",   "them", "us",  "one",  "two",   "three",
    "four",  "five",  "six",  "seven", "eight", "nine", "ten", "best", "first", "last"};
// Words that make "named" or "called" a verb of its own: she was named best player, the book
// is called the best.
constexpr std::string_view passive[] = {"is", "was", "are", "were", "be", "been", "being", "got"};
// The words after Dear that are no name: Dear friend, Dear class.
constexpr std::string_view greeting_words[] = {
    "friend",   "friends", "class",    "everyone", "all",      "sir",       "madam",  "team",
    "students", "parents", "families", "family",   "neighbor", "neighbors", "reader", "readers"};
// Words that the rules know as names but that are as often plain words: we ate turkey, a
// china cup, polish the shoes; god, which is small when it is not a name (the god Zeus); and
// city, which alone is the end of a city's name.
constexpr std::string_view plain_words_too[] = {"turkey", "china", "chile",
                                                "polish", "god",   "city"};
// Words before March or May that make them the month: in May, on March 3, last May.
constexpr std::string_view date_words[] = {"in",    "on",     "by",    "until",  "till",
                                           "since", "during", "early", "late",   "last",
                                           "next",  "of",     "from",  "through"};
// The possessives that begin a holiday's name: Mother's Day, New Year's Eve. Another one
// before "day" is a day of someone's (Mom's day was long).
constexpr std::string_view holiday_possessives[] = {"mother's",  "father's", "valentine's",
                                                    "patrick's", "year's",   "grandparents"};
// A kind's word that also follows a name as a plain noun: the Smith house, a Lego house.
// (the Hilltop Hawks team).
constexpr std::string_view plain_after_names[] = {"house", "team"};
// After "the" these are a country's own (the Queen), as British usage has them.
constexpr std::string_view named_by_the[] = {"queen", "king", "prince", "princess"};

// The words of a name or a title, quoted whole in a finding.
constexpr size_t phrase_limit = 50;

bool possessive(const Word& w) {
    return w.low.size() > 2 && w.low.compare(w.low.size() - 2, 2, "'s") == 0;
}

// "a day (lesson 4)", "an ...".
std::string a_rule(CapitalRule rule) {
    std::string words = capital_rule_words(rule);
    bool vowel = std::strchr("aeiou", words[0]) != nullptr;
    return (vowel ? "an " : "a ") + words;
}

std::string lesson_of(int lesson) {
    return "lesson " + std::to_string(lesson);
}

// Whether `rule` is one that the lesson of `kind` teaches: a lesson may teach a few kinds of
// name (a mountain, a river or a lake), which are told apart here by their lesson.
bool taught_with(CapitalRule rule, CapitalRule kind) {
    int lesson = capital_rule_lesson(rule);
    return lesson != 0 && lesson == capital_rule_lesson(kind);
}

// The rules that give a word a capital for what it is, not for where it stands (a sentence, a
// letter, a quotation, a poem), nor for a cue (a title, a person's or a pet's name, a brand).
bool names_a_kind(CapitalRule rule) {
    if (capital_rule_lesson(rule) == 0) return false;
    for (CapitalRule other : {CapitalRule::sentence_start, CapitalRule::pronoun_i,
                              CapitalRule::person, CapitalRule::letter, CapitalRule::title,
                              CapitalRule::quotation, CapitalRule::poem_line, CapitalRule::brand})
        if (taught_with(rule, other)) return false;
    return true;
}

void small_but(const Passage& p, size_t i, const std::string& shown, const std::string& meant,
               const std::string& what, Report& report) {
    report.warning(p.number(i), excerpt(shown, phrase_limit) + " is " + what +
                                    " but small: write " + excerpt(meant, phrase_limit) +
                                    "; a pupil who does is marked wrong");
}

void capital_but(const Passage& p, size_t i, const std::string& what, int lesson, Report& report) {
    const Word& w = p.words[i];
    report.warning(p.number(i), excerpt(w.text) + " " + what + ": write " +
                                    excerpt(check_with_small(w.text)) + " (" + lesson_of(lesson) +
                                    "); a pupil who leaves it small is marked wrong");
}

// The word as shown in a finding, with the period of a short form (jun., Rd.).
std::string shown_word(const Passage& p, size_t i, const std::string& text) {
    bool form =
        check_title_form(check_with_capital(text)) || check_short_form(check_with_capital(text));
    return p.after(i) == '.' && form ? text + "." : text;
}

// The capitals that a finding names, which no other finding names again.
using Told = std::set<std::pair<int, int>>;

void tell(const Passage& p, size_t i, Told* told) {
    if (told) told->insert({p.words[i].line, int(p.words[i].begin)});
}

// ---- small words the rules make capitals

// A title or a name after its cue: a book called the cat and the red hat, a dog named max.
bool small_after_cue(const Passage& p, size_t i, Report& report) {
    const Word& w = p.words[i];
    const std::string& cue = p.words[i - 1].low;
    if (listed(not_names, w.low) || (i > 1 && listed(passive, p.words[i - 2].low))) return false;
    Trial t = trial(p, i, near(p, i));
    if (taught_with(t.rule, CapitalRule::title)) {
        // The title runs to the next mark, as the pupil sees it.
        size_t last = i;
        while (last + 1 < p.words.size() && last + 1 < i + 10 && p.joined(last + 1)) ++last;
        std::string meant;
        for (size_t k = i; k <= last; ++k) {
            const std::string& word = p.words[k].text;
            bool small = k != i && k != last && listed(title_small_words, p.words[k].low);
            meant += (k > i ? " " : "") + (small ? word : check_with_capital(word));
        }
        report.warning(p.number(i), "the title after " + excerpt(cue) + " is small: write " +
                                        excerpt(meant, phrase_limit) + " (" +
                                        lesson_of(capital_rule_lesson(CapitalRule::title)) +
                                        "); a pupil who does is marked wrong");
        return true;
    }
    // A person's name does not start with a word that stays small: she named her dog.
    if (!taught_with(t.rule, CapitalRule::person) ||
        check_stays_small(check_with_capital(w.text)) || check_starts_clause(w.low))
        return false;
    small_but(p, i, w.text, check_with_capital(w.text), a_rule(t.rule) + " after " + excerpt(cue),
              report);
    return true;
}

bool ends_with_comma(const std::string& line) {
    size_t end = line.find_last_not_of(' ');
    return end != std::string::npos && line[end] == ',';
}

// The line of a letter's greeting (Dear Ben,), or -1.
int greeting_line(const Passage& p) {
    for (size_t i = 0; i < p.words.size(); ++i)
        if (p.words[i].text == "Dear" && (i == 0 || p.words[i - 1].line != p.words[i].line) &&
            ends_with_comma(p.lines[size_t(p.words[i].line)]))
            return p.words[i].line;
    return -1;
}

// The last line with words, which a letter signs.
int last_line(const Passage& p) {
    return p.words.empty() ? -1 : p.words.back().line;
}

// A name in the greeting or signed under the letter, written small: Dear ben, ... owen.
bool small_in_letter(const Passage& p, size_t i, Report& report) {
    const Word& w = p.words[i];
    int greeting = greeting_line(p);
    bool in_greeting = w.line == greeting && i > 0 && p.words[i - 1].line == greeting;
    bool signed_name = greeting >= 0 && w.line == last_line(p) && w.line > greeting + 1;
    if (!(in_greeting || signed_name) || listed(title_small_words, w.low) ||
        listed(not_names, w.low) || check_stays_small(check_with_capital(w.text)) ||
        (in_greeting && listed(greeting_words, w.low)))
        return false;
    if (!taught_with(trial(p, i, whole(p)).rule, CapitalRule::letter)) return false;
    std::string where =
        in_greeting ? "the name in the greeting" : "the name signed under the letter";
    small_but(p, i, w.text, check_with_capital(w.text),
              where + " (" + lesson_of(capital_rule_lesson(CapitalRule::letter)) + ")", report);
    return true;
}

// The capitals just before word i, as one name, given its rule as a line of its own: whether
// the name is whole already (Oak Street, Lake Tahoe) or names a kind in itself (Spanish,
// Sunday), before any word after it.
CapitalRule name_before_alone(const Passage& p, size_t i) {
    size_t first = i - 1;
    while (first > 0 && p.joined(first) && p.words[first - 1].cap) --first;
    std::string run;
    for (size_t k = first; k < i; ++k) run += (k > first ? " " : "") + p.words[k].text;
    return rule_in_line(run, run.size() - p.words[i - 1].text.size());
}

// The last word of a name written small: Main street, the Pacific ocean, Mother's day.
bool small_end_of_name(const Passage& p, size_t i, Report& report, Told* told) {
    const Word& w = p.words[i];
    const Word& lead = p.words[i - 1];
    // A small word before another capital goes on inside a name or between two (the Fourth of
    // July, Dr. Gomez from Hartwell Hospital).
    bool capital_next = i + 1 < p.words.size() && p.joined(i + 1) && p.words[i + 1].cap;
    if (capital_next || listed(plain_after_names, w.low) || listed(title_small_words, w.low))
        return false;
    // The word ends a name of its kind (Main Street), or follows the word that begins one (Lake
    // Tahoe).
    if (!names_a_kind(kind_as_last(w.text)) && !names_a_kind(kind_as_first(lead.text)))
        return false;
    Trial t = trial(p, i, near(p, i));
    if (!names_a_kind(t.rule) || taught_with(t.rule, CapitalRule::person_title)) return false;
    // The name's words come together: not after a lone word that starts a sentence (Rivers
    // flow), nor one that stays small (went to The river) unless the name takes it in (Lake
    // Tahoe); after "the" but not "a" or "my" (a Lego club).
    size_t first = i - 1;
    while (first > 0 && p.joined(first) && p.words[first - 1].cap &&
           !check_stays_small(p.words[first - 1].text) &&
           !listed(determiners, p.words[first - 1].low))
        --first;
    CapitalRule lead_rule = p.rule(p.as_none, i - 1);
    bool placed = taught_with(lead_rule, CapitalRule::sentence_start) ||
                  taught_with(lead_rule, CapitalRule::quotation) ||
                  taught_with(lead_rule, CapitalRule::poem_line) ||
                  taught_with(lead_rule, CapitalRule::letter);
    bool lead_in_name = !check_stays_small(lead.text) || t.before == t.rule;
    if (first == i - 1 && (placed || !lead_in_name)) return false;
    if (first > 0 && p.joined(first) && listed(determiners, p.words[first - 1].low) &&
        p.words[first - 1].low != "the")
        return false;
    // A possessive is someone's (Ben's school) but for a holiday's own (Mother's Day). A name
    // whole before it, or a word of a kind, makes it a plain noun (the Oak Street school, a
    // Spanish street, Sunday school, Friday night), but for a holiday's day or eve (Christmas
    // Eve), an ocean (the Indian Ocean), a state's river or lake (the Ohio River).
    bool holiday = taught_with(t.rule, CapitalRule::holiday);
    if (possessive(lead)) {
        if (!holiday || !listed(holiday_possessives, lead.low)) return false;
    } else if (CapitalRule before = name_before_alone(p, i); names_a_kind(before)) {
        bool goes_on = (holiday && taught_with(before, CapitalRule::holiday)) ||
                       taught_with(t.rule, CapitalRule::country) ||
                       (taught_with(t.rule, CapitalRule::landform) &&
                        taught_with(before, CapitalRule::city_state));
        if (!goes_on) return false;
    }
    std::string written, meant;
    for (size_t k = first; k < i; ++k) {
        written += p.words[k].text + " ";
        meant += p.words[k].text + " ";
    }
    written += shown_word(p, i, w.text);
    meant += shown_word(p, i, check_with_capital(w.text));
    small_but(p, i, written, meant, "the name of " + a_rule(t.rule), report);
    for (size_t k = first; k < i; ++k) tell(p, k, told);
    return true;
}

// A word that names a kind in itself written small: tuesday, ohio, spanish, mrs. Lee.
bool small_name(const Passage& p, size_t i, Report& report) {
    const Word& w = p.words[i];
    SmallReason reason = p.reason(i);
    if (listed(plain_words_too, w.low)) return false;
    if (reason == SmallReason::season || reason == SmallReason::direction ||
        reason == SmallReason::day_word || reason == SmallReason::title_small_word)
        return false;
    if (reason == SmallReason::family_word) {
        // A title before a name (aunt Jen, mrs. Lee), not the word for a person (my aunt).
        bool form = p.after(i) == '.' && check_title_form(check_with_capital(w.text));
        bool before_name = i + 1 < p.words.size() && p.joined(i + 1) && p.words[i + 1].cap &&
                           !names_a_kind(p.rule(p.as_none, i + 1));
        bool plain =
            i > 0 && (listed(determiners, p.words[i - 1].low) || possessive(p.words[i - 1]));
        if (!form && !(before_name && !plain)) return false;
    }
    if (w.low == "march" || w.low == "may") {
        bool date_before = i > 0 && listed(date_words, p.words[i - 1].low);
        size_t next = w.at + w.text.size();
        while (next < p.text.size() && p.text[next] == ' ') ++next;
        bool number_after = next < p.text.size() && p.text[next] >= '0' && p.text[next] <= '9';
        if (!date_before && !number_after) return false;
    }
    CapitalRule rule = trial_alone(p, i, w.text);
    // Days said in the plural are days too: on Fridays.
    if (!names_a_kind(rule) && w.low.size() > 4 && w.low.back() == 's')
        if (trial_alone(p, i, w.text.substr(0, w.text.size() - 1)) == CapitalRule::day)
            rule = CapitalRule::day;
    if (!names_a_kind(rule)) return false;
    std::string shown = shown_word(p, i, w.text);
    small_but(p, i, shown, check_with_capital(shown), a_rule(rule), report);
    return true;
}

// Two small words that the rules know as one name: new york, united states, north carolina.
// Not a word of kind after a word (a quiet street), nor a new year.
bool small_pair_name(const Passage& p, size_t i, Report& report) {
    if (i + 1 >= p.words.size() || p.words[i + 1].cap || !p.joined(i + 1)) return false;
    const Word &w = p.words[i], &next = p.words[i + 1];
    for (const Word* word : {&w, &next})
        if (check_stays_small(check_with_capital(word->text)) ||
            listed(title_small_words, word->low) || listed(determiners, word->low))
            return false;
    if (names_a_kind(kind_as_last(next.text))) return false;
    bool capital_next = i + 2 < p.words.size() && p.joined(i + 2) && p.words[i + 2].cap;
    if (capital_next) return false;
    // The two alone, as a line of their own: a name by its words, not by the words around it.
    std::string pair = check_with_capital(w.text) + " " + check_with_capital(next.text);
    CapitalRule first = rule_in_line(pair, 0), second = rule_in_line(pair, w.text.size() + 1);
    if (first != second || !names_a_kind(first) || taught_with(first, CapitalRule::holiday))
        return false;
    small_but(p, i, w.text + " " + next.text,
              check_with_capital(w.text) + " " + check_with_capital(next.text), a_rule(first),
              report);
    return true;
}

void check_small_words(const Passage& p, Report& report, Told* told) {
    for (size_t i = 0; i < p.words.size(); ++i) {
        const Word& w = p.words[i];
        if (w.cap) continue;
        // An article's title has its own check.
        if (p.kind == TextKind::article && w.line == 0) continue;
        if (small_pair_name(p, i, report)) {
            ++i;
            continue;
        }
        bool after_cue = i > 0 && p.joined(i) && !p.words[i - 1].cap &&
                         listed({"named", "called", "titled"}, p.words[i - 1].low);
        if (after_cue && small_after_cue(p, i, report)) continue;
        if (small_in_letter(p, i, report)) continue;
        // After a capital, the last word of a name, unless the word names a kind alone.
        bool kind_alone = names_a_kind(trial_alone(p, i, w.text));
        if (i > 0 && p.joined(i) && p.words[i - 1].cap && !kind_alone) {
            small_end_of_name(p, i, report, told);
            continue;
        }
        small_name(p, i, report);
    }
}

// ---- capitals the rules keep small

// A word for a person after my, the, a: my Grandma's apples, the Mayor said. Before a name it
// is a title (my Aunt Jen is left alone).
bool person_word_after(const Passage& p, size_t i, Report& report) {
    if (!taught_with(p.rule(p.as_none, i), CapitalRule::person_title) || !p.joined(i)) return false;
    const std::string& before = p.words[i - 1].low;
    if (!listed(determiners, before)) return false;
    if (before == "the" && listed(named_by_the, p.words[i].low)) return false;
    if (p.after(i) == '.') return false; // a title's short form: Dr. Lee
    if (i + 1 < p.words.size() && p.joined(i + 1) && p.words[i + 1].cap) return false;
    capital_but(p, i, "after " + excerpt(before) + " is a word for a person, not a name",
                capital_reason_lesson(SmallReason::family_word), report);
    return true;
}

// A direction inside a sentence: flew West from Ohio. After "the" it is a part of the country
// (the West), as it is after down, up, back or out (out West), and before a name (West
// Virginia).
bool direction(const Passage& p, size_t i, Report& report) {
    if (!taught_with(p.rule(p.as_none, i), CapitalRule::city_state) || !p.joined(i)) return false;
    const Word& before = p.words[i - 1];
    if (before.cap || before.line != p.words[i].line ||
        listed({"the", "down", "up", "back", "out"}, before.low))
        return false;
    if (i + 1 < p.words.size() && p.joined(i + 1) && p.words[i + 1].cap) return false;
    if (trial(p, i, near(p, i)).reason != SmallReason::direction) return false;
    capital_but(p, i, "is a direction here, not a part of the country",
                capital_reason_lesson(SmallReason::direction), report);
    return true;
}

// A small word of a title with a capital, inside the title: Bears In the Snow. The last word
// of a title keeps its capital (Friends to Count On).
bool small_title_word(const Passage& p, size_t i, Report& report) {
    auto title = [&](size_t k) { return p.rule(p.as_lesson, k) == CapitalRule::title; };
    if (!title(i) || !listed(title_small_words, p.words[i].low) || !p.joined(i) || !title(i - 1))
        return false;
    size_t k = i + 1;
    while (k < p.words.size() && p.joined(k) && !p.words[k].cap &&
           listed(title_small_words, p.words[k].low))
        ++k;
    if (k >= p.words.size() || !p.joined(k) || !title(k)) return false;
    capital_but(p, i, "is a small word inside a title",
                capital_reason_lesson(SmallReason::title_small_word), report);
    return true;
}

// The closing of a letter gives its first word alone a capital: Your Friend,.
bool closing_capital(const Passage& p, size_t i, Report& report) {
    int greeting = greeting_line(p), closing = last_line(p) - 1;
    const Word& w = p.words[i];
    if (greeting < 0 || w.line != closing || closing <= greeting) return false;
    if (!ends_with_comma(p.lines[size_t(closing)]) || p.words[i - 1].line != closing) return false;
    if (p.rule(p.as_none, i) != CapitalRule::name) return false;
    capital_but(p, i, "is a capital in the closing, where only the first word has one",
                capital_rule_lesson(CapitalRule::letter), report);
    return true;
}

// A word of a kind of name on its own after a, the or my, with a capital: we went to the Zoo,
// a Library. It is a name's only with the name (the Carver Library, Lake Tahoe).
bool kind_word_after(const Passage& p, size_t i, Report& report) {
    const Word& w = p.words[i];
    // A plural is a group's or a range's own name (the Scouts, the Brownies, the Rockies).
    if (!p.joined(i) || !listed(determiners, p.words[i - 1].low) || w.low.back() == 's')
        return false;
    if (i + 1 < p.words.size() && p.joined(i + 1) && p.words[i + 1].cap) return false;
    CapitalRule rule = p.rule(p.as_lesson, i);
    if (taught_with(rule, CapitalRule::title) || taught_with(rule, CapitalRule::quotation) ||
        taught_with(rule, CapitalRule::poem_line) || taught_with(rule, CapitalRule::sentence_start))
        return false;
    // Not a word that is a name after "the" by itself (the South, the Midwest).
    if (!names_a_kind(kind_as_last(w.text)) || names_a_kind(kind_as_first(w.text)) ||
        names_a_kind(trial_alone(p, i, w.text)) || names_a_kind(rule_in_line("the " + w.text, 4)))
        return false;
    capital_but(p, i, "after " + excerpt(p.words[i - 1].low) + " is a plain word here, not a name",
                capital_rule_lesson(kind_as_last(w.text)), report);
    return true;
}

void check_capitals(const Passage& p, Report& report, Told* told) {
    for (size_t i = 1; i < p.words.size(); ++i) {
        if (!p.words[i].cap) continue;
        if (p.kind == TextKind::article && p.words[i].line == 0) continue;
        if (person_word_after(p, i, report) || direction(p, i, report) ||
            small_title_word(p, i, report) || closing_capital(p, i, report) ||
            kind_word_after(p, i, report))
            tell(p, i, told);
    }
}

// ---- an article's title

// Every word of the title but the small ones starts with a capital; the first word is a
// sentence's, which the sentence check names.
void check_title_line(const Passage& p, Report& report) {
    size_t last = 0;
    while (last + 1 < p.words.size() && p.words[last + 1].line == 0) ++last;
    if (p.words.empty() || p.words[0].line != 0) return;
    int lesson = capital_rule_lesson(CapitalRule::title);
    // A title typed in capitals: the pupil would have to put back every letter.
    int in_capitals = 0;
    for (size_t i = 0; i <= last; ++i)
        in_capitals += p.words[i].text.size() > 1 &&
                       std::all_of(p.words[i].text.begin(), p.words[i].text.end(),
                                   [](char c) { return ascii_is_upper(c) || c == '\''; });
    if (in_capitals >= 2) {
        report.warning(p.number(0), "the title is written in capitals, each of which the pupil "
                                    "must put back: write it with a capital at the start of "
                                    "each word (" +
                                        lesson_of(lesson) + ")");
        return;
    }
    for (size_t i = 1; i <= last; ++i) {
        const Word& w = p.words[i];
        bool small_word = listed(title_small_words, w.low);
        if (!w.cap && p.reason(i) != SmallReason::title_small_word)
            report.warning(p.number(i),
                           excerpt(w.text) + " is a word of the title but small: write " +
                               excerpt(check_with_capital(w.text)) + " (" + lesson_of(lesson) +
                               ": only a, an, the, and, at, for, in, of, on, to "
                               "stay small in a title); a pupil who does is marked "
                               "wrong");
        else if (w.cap && small_word && i < last)
            capital_but(p, i, "is a small word inside the title",
                        capital_reason_lesson(SmallReason::title_small_word), report);
    }
}

} // namespace

void check_names(const std::vector<FileLine>& lines, int lesson_number, TextKind kind,
                 Report& report, Told* told) {
    static CapitalMap as_lesson, as_none;
    Passage p{{}, {}, "", {}, kind, as_lesson, as_none};
    for (size_t l = 0; l < lines.size() && l < size_t(block_capacity); ++l) {
        p.lines.push_back(lines[l].text.substr(0, size_t(line_capacity)));
        p.numbers.push_back(lines[l].number);
    }
    if (p.lines.empty()) return;
    find_words(p);
    TextBlock b = block_of(p.lines, 0, p.lines.size() - 1);
    capital_rules_classify(b, lesson_number, kind, as_lesson);
    capital_rules_classify(b, 0, kind, as_none);
    if (kind == TextKind::article) check_title_line(p, report);
    check_small_words(p, report, told);
    check_capitals(p, report, told);
}
