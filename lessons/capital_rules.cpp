#include "lessons/capital_rules.h"

#include "base/ascii.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

using Words = std::initializer_list<std::string_view>;

// A table of words (small letters, no blanks) kept as one text, each word followed by a blank,
// rather than as a table of pointers to the words, which compresses poorly.
template <std::size_t Size> struct WordList { char text[Size]; };

template <std::size_t... Sizes> consteval auto word_list(const char (&... words)[Sizes]) {
    WordList<(Sizes + ... + 0)> list{};
    std::size_t at = 0;
    auto add = [&](const char* word, std::size_t size) {
        for (std::size_t k = 0; k + 1 < size; ++k) list.text[at++] = word[k];
        list.text[at++] = ' ';
    };
    (add(words, Sizes), ...);
    return list;
}

bool in_text(std::string_view text, std::string_view w) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (text.substr(at, end - at) == w) return true;
        at = end + 1;
    }
    return false;
}

template <std::size_t Size> bool in(const WordList<Size>& list, std::string_view w) {
    return in_text(std::string_view(list.text, Size), w);
}
bool in(Words list, std::string_view w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// ---- the tables

constexpr auto days =
    word_list("sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday");
constexpr auto months = word_list("january", "february", "march", "april", "june", "july", "august",
                                  "october", "september", "november", "december");
constexpr auto month_short =
    word_list("jan", "feb", "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec");
// Words that put "May" beside a date.
constexpr auto date_words = word_list("in", "on", "of", "by", "until", "since", "early", "late",
                                      "last", "next", "this", "from", "till");
constexpr auto holidays =
    word_list("halloween", "thanksgiving", "hanukkah", "chanukah", "diwali", "christmas", "easter",
              "ramadan", "kwanzaa", "passover", "eid", "juneteenth");
constexpr auto person_titles =
    word_list("mr", "mrs", "ms", "dr", "miss", "aunt", "uncle", "captain", "judge", "mayor",
              "governor", "president", "senator", "principal", "coach", "officer", "doctor",
              "queen", "king", "prince", "princess");
constexpr auto family_words =
    word_list("mom", "dad", "grandma", "grandpa", "mother", "father", "grandmother", "grandfather",
              "granny", "nana", "papa", "mama", "mommy", "daddy", "grandad", "granddad");
constexpr auto sacred = word_list(
    "god", "allah", "bible", "quran", "koran", "torah", "jesus", "buddha", "islam", "judaism",
    "buddhism", "hinduism", "christianity", "sikhism", "christian", "christians", "muslim",
    "muslims", "jew", "jews", "jewish", "hindu", "hindus", "sikh", "sikhs", "ganesha", "zeus",
    "guru", "granth", "sahib", "vishnu", "shiva", "krishna", "buddhist", "buddhists");
constexpr auto languages = word_list(
    "english", "spanish", "french", "chinese", "japanese", "mexican", "italian", "german",
    "swedish", "irish", "korean", "canadian", "kenyan", "portuguese", "arabic", "hindi",
    "vietnamese", "yoruba", "russian", "american", "greek", "dutch", "polish", "british",
    "egyptian", "brazilian", "australian", "scottish", "welsh", "thai", "turkish", "nigerian",
    "swahili", "latin", "indian", "african", "european", "asian", "filipino", "tagalog", "urdu",
    "bengali", "norwegian", "danish", "peruvian", "cuban", "haitian", "jamaican", "somali");
constexpr auto countries = word_list(
    "australia", "china", "mexico", "usa", "asia", "antarctica", "italy", "europe", "spain",
    "brazil", "egypt", "kenya", "africa", "peru", "japan", "france", "canada", "india", "nigeria",
    "germany", "england", "ireland", "korea", "russia", "greece", "sweden", "america", "uk",
    "britain", "scotland", "wales", "vietnam", "thailand", "chile", "cuba", "haiti", "jamaica",
    "norway", "poland", "portugal", "ghana", "ethiopia", "argentina", "colombia", "pakistan",
    "israel", "philippines", "indonesia", "somalia", "australasia", "oceania", "iceland", "denmark",
    "finland", "switzerland", "austria", "turkey", "iran", "iraq", "morocco", "tanzania", "uganda");
constexpr auto states = word_list(
    "alabama", "alaska", "arizona", "arkansas", "california", "colorado", "connecticut", "delaware",
    "florida", "georgia", "hawaii", "idaho", "illinois", "indiana", "iowa", "kansas", "kentucky",
    "louisiana", "maine", "maryland", "massachusetts", "michigan", "minnesota", "mississippi",
    "missouri", "montana", "nebraska", "nevada", "ohio", "oklahoma", "oregon", "pennsylvania",
    "tennessee", "texas", "utah", "vermont", "virginia", "washington", "wisconsin", "wyoming");
constexpr auto regions = word_list("midwest", "southwest", "northwest", "southeast", "northeast",
                                   "west", "east", "north", "south");
constexpr auto directions =
    word_list("north", "south", "east", "west", "northern", "southern", "eastern", "western",
              "northeast", "northwest", "southeast", "southwest");
constexpr auto seasons = word_list("spring", "summer", "fall", "autumn", "winter");
constexpr auto day_words =
    word_list("today", "tomorrow", "yesterday", "week", "weekend", "weekday", "tonight");
constexpr auto title_small = word_list("a", "an", "the", "and", "at", "for", "in", "of", "on", "to",
                                       "but", "or", "nor", "by", "up", "as", "with", "from");
// Words that start a sentence more often than a name does.
constexpr auto function_words = word_list(
    "the", "a", "an", "in", "on", "at", "for", "of", "to", "and", "but", "or", "so", "by", "with",
    "from", "when", "then", "if", "as", "my", "our", "your", "his", "her", "their", "its", "this",
    "that", "these", "those", "we", "you", "he", "she", "they", "it", "there", "here", "what",
    "which", "who", "many", "some", "every", "each", "all", "no", "one", "two", "visit", "see",
    "look", "last", "next", "after", "before", "near", "past", "today");

// The kind a run of capitalised words takes from its word of kind.
// The tables below keep their words in place, not as pointers, which compress poorly.
struct Suffix {
    char word[12];
    CapitalRule rule;
};
constexpr Suffix suffixes[] = {
    {"day", CapitalRule::holiday},
    {"eve", CapitalRule::holiday},
    {"street", CapitalRule::street},
    {"st", CapitalRule::street},
    {"avenue", CapitalRule::street},
    {"ave", CapitalRule::street},
    {"road", CapitalRule::street},
    {"rd", CapitalRule::street},
    {"drive", CapitalRule::street},
    {"lane", CapitalRule::street},
    {"ln", CapitalRule::street},
    {"boulevard", CapitalRule::street},
    {"blvd", CapitalRule::street},
    {"court", CapitalRule::street},
    {"way", CapitalRule::street},
    {"place", CapitalRule::street},
    {"parkway", CapitalRule::street},
    {"highway", CapitalRule::street},
    {"city", CapitalRule::city_state},
    {"ocean", CapitalRule::country},
    {"sea", CapitalRule::country},
    {"library", CapitalRule::building},
    {"hospital", CapitalRule::building},
    {"museum", CapitalRule::building},
    {"school", CapitalRule::building},
    {"elementary", CapitalRule::building},
    {"building", CapitalRule::building},
    {"mall", CapitalRule::building},
    {"hotel", CapitalRule::building},
    {"house", CapitalRule::building},
    {"center", CapitalRule::building},
    {"centre", CapitalRule::building},
    {"tower", CapitalRule::building},
    {"stadium", CapitalRule::building},
    {"church", CapitalRule::building},
    {"temple", CapitalRule::building},
    {"station", CapitalRule::building},
    {"airport", CapitalRule::building},
    {"zoo", CapitalRule::building},
    {"theater", CapitalRule::building},
    {"theatre", CapitalRule::building},
    {"hall", CapitalRule::building},
    {"palace", CapitalRule::building},
    {"castle", CapitalRule::building},
    {"bridge", CapitalRule::building},
    {"academy", CapitalRule::building},
    {"club", CapitalRule::organization},
    {"team", CapitalRule::organization},
    {"scouts", CapitalRule::organization},
    {"cross", CapitalRule::organization},
    {"nations", CapitalRule::organization},
    {"society", CapitalRule::organization},
    {"league", CapitalRule::organization},
    {"association", CapitalRule::organization},
    {"shelter", CapitalRule::organization},
    {"council", CapitalRule::organization},
    {"choir", CapitalRule::organization},
    {"orchestra", CapitalRule::organization},
    {"foundation", CapitalRule::organization},
    {"river", CapitalRule::landform},
    {"lake", CapitalRule::landform},
    {"mountain", CapitalRule::landform},
    {"mountains", CapitalRule::landform},
    {"desert", CapitalRule::landform},
    {"island", CapitalRule::landform},
    {"islands", CapitalRule::landform},
    {"hill", CapitalRule::landform},
    {"hills", CapitalRule::landform},
    {"canyon", CapitalRule::landform},
    {"falls", CapitalRule::landform},
    {"valley", CapitalRule::landform},
    {"forest", CapitalRule::landform},
    {"bay", CapitalRule::landform},
    {"creek", CapitalRule::landform},
    {"peak", CapitalRule::landform},
    {"volcano", CapitalRule::landform},
};

// Names of more than one word whose words name no kind alone.
struct Phrase {
    char words[4][10]; // an empty word after the last
    CapitalRule rule;
};
constexpr Phrase phrases[] = {
    {{"fourth", "of", "july"}, CapitalRule::holiday},
    {{"lunar", "new", "year"}, CapitalRule::holiday},
    {{"new", "year"}, CapitalRule::holiday},
    {{"united", "states"}, CapitalRule::country},
    {{"united", "kingdom"}, CapitalRule::country},
    {{"south", "america"}, CapitalRule::country},
    {{"north", "america"}, CapitalRule::country},
    {{"central", "america"}, CapitalRule::country},
    {{"south", "africa"}, CapitalRule::country},
    {{"new", "zealand"}, CapitalRule::country},
    {{"new", "york"}, CapitalRule::city_state},
    {{"new", "jersey"}, CapitalRule::city_state},
    {{"new", "mexico"}, CapitalRule::city_state},
    {{"new", "hampshire"}, CapitalRule::city_state},
    {{"north", "carolina"}, CapitalRule::city_state},
    {{"south", "carolina"}, CapitalRule::city_state},
    {{"north", "dakota"}, CapitalRule::city_state},
    {{"south", "dakota"}, CapitalRule::city_state},
    {{"west", "virginia"}, CapitalRule::city_state},
    {{"rhode", "island"}, CapitalRule::city_state},
    {{"guru", "granth", "sahib"}, CapitalRule::sacred},
};

// Short forms whose period ends no sentence, and the ones that join a name to what follows.
constexpr auto short_forms =
    word_list("mr", "mrs", "ms", "dr", "st", "ave", "rd", "mt", "jr", "sr", "jan", "feb", "mar",
              "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec", "blvd", "ln");
constexpr auto joining_short_forms = word_list("mr", "mrs", "ms", "dr", "mt", "st");

constexpr auto person_cues =
    word_list("named", "friend", "sister", "brother", "cousin", "puppy", "dog", "cat", "kitten",
              "pal", "son", "daughter", "baby", "bird", "hamster", "pony", "horse", "neighbor",
              "fish", "goldfish", "parrot", "bunny", "rabbit", "turtle");
constexpr auto work_words = word_list("book", "story", "poem", "song", "movie", "film", "play",
                                      "show", "tale", "album", "magazine");

// The lessons about a kind of name: there a capital nothing else explains is that kind.
constexpr int name_lessons[] = {3, 6, 7, 8, 9, 10, 12, 16, 17, 18, 19, 20};

// ---- the text as one string

struct Word {
    int begin, end;   // in the flat text
    std::string low;  // in small letters
    std::string base; // without a closing 's
    bool cap;         // its first letter is a capital
    int line;
};

struct Text {
    std::string s;
    std::vector<int16_t> line, col; // of each character of s; col -1 for a line end
    std::vector<std::string> lines; // without their closing blanks
    std::vector<Word> words;
};

void flatten(const TextBlock& block, Text& t) {
    for (int i = 0; i < block.line_count && i < block_capacity; ++i) {
        std::string line(block.lines[i], strnlen(block.lines[i], line_capacity + 1));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        t.lines.push_back(line);
        for (size_t c = 0; c < line.size(); ++c) {
            t.s += line[c];
            t.line.push_back(int16_t(i));
            t.col.push_back(int16_t(c));
        }
        t.s += '\n';
        t.line.push_back(int16_t(i));
        t.col.push_back(-1);
    }
}

void find_words(Text& t) {
    const std::string& s = t.s;
    for (size_t i = 0; i < s.size();) {
        if (!ascii_is_letter(s[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && (ascii_is_letter(s[j]) || (s[j] == '\'' && j + 1 < s.size() &&
                                                          ascii_is_letter(s[j + 1]) && j > i)))
            ++j;
        Word w{int(i), int(j), "", "", ascii_is_upper(s[i]), t.line[i]};
        for (size_t k = i; k < j; ++k) w.low += ascii_to_lower(s[k]);
        w.base = w.low;
        if (w.base.size() > 2 && w.base.compare(w.base.size() - 2, 2, "'s") == 0)
            w.base.resize(w.base.size() - 2);
        t.words.push_back(w);
        i = j;
    }
}

// ---- what the text shows about each word

struct Facts {
    const Text& t;
    int lesson;
    TextKind kind;
    bool poem = false;
    int greeting = -1;                  // the line of "Dear ...,"
    int closing = -1;                   // the line of "Love," before the name signed
    std::vector<CapitalRule> kind_of{}; // from the tables and the runs
    struct Cues {
        bool title = false, person = false, title_small_word = false;
    };
    std::vector<Cues> cue{}; // for each word

    std::string_view gap_before(size_t i) const {
        int from = i == 0 ? 0 : t.words[i - 1].end;
        return std::string_view(t.s).substr(size_t(from), size_t(t.words[i].begin - from));
    }
    const Word& w(size_t i) const { return t.words[i]; }
    size_t size() const { return t.words.size(); }
    bool first_on_line(size_t i) const { return i == 0 || w(i - 1).line != w(i).line; }
};

bool only_blanks(std::string_view gap) {
    return gap.find_first_not_of(" \n") == std::string_view::npos &&
           std::count(gap.begin(), gap.end(), '\n') <= 1;
}

bool initial(const Word& w) {
    return w.low.size() == 1 && w.cap;
}

// Whether words i - 1 and i belong to one name: only blanks between them, or the period of a
// title or an initial (Mr. Brown, T. J. Ruiz).
bool joined(const Facts& f, size_t i) {
    if (i == 0) return false;
    std::string_view gap = f.gap_before(i);
    if (only_blanks(gap)) return true;
    const Word& before = f.w(i - 1);
    return gap.size() > 1 && gap[0] == '.' && only_blanks(gap.substr(1)) &&
           (in(joining_short_forms, before.low) || initial(before));
}

bool sentence_end_in(const Facts& f, size_t i) {
    std::string_view gap = f.gap_before(i);
    size_t end = gap.find_last_of(".!?");
    if (end == std::string_view::npos) return false;
    if (gap.substr(end + 1).find_first_not_of(" \n\"')") != std::string_view::npos) return false;
    if (gap[end] != '.') return true;
    if (end >= 2 && gap.substr(end - 2, 3) == "...") return false;
    if (end > 0 || i == 0) return true;
    const Word& before = f.w(i - 1);
    return !in(short_forms, before.low) && !initial(before);
}

bool sentence_start(const Facts& f, size_t i) {
    if (i == 0 || sentence_end_in(f, i)) return true;
    if (!f.first_on_line(i)) return false;
    std::string_view gap = f.gap_before(i);
    if (std::count(gap.begin(), gap.end(), '\n') > 1) return true; // after an empty line
    return f.greeting >= 0 && f.w(i - 1).line == f.greeting;
}

bool quotation_start(const Facts& f, size_t i) {
    std::string_view gap = f.gap_before(i);
    size_t q = gap.find_last_not_of(" \n");
    if (q == std::string_view::npos || gap[q] != '"') return false;
    size_t at = size_t(f.w(i).begin) - (gap.size() - q);
    return std::count(f.t.s.begin(), f.t.s.begin() + long(at) + 1, '"') % 2 == 1;
}

std::string_view trimmed_front(const std::string& line) {
    std::string_view v(line);
    size_t first = v.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : v.substr(first);
}

// A letter: a greeting "Dear ...," and, before the one line of the name signed at the end, a
// closing that ends with a comma.
void find_letter(Facts& f) {
    const auto& lines = f.t.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view l = trimmed_front(lines[i]);
        if (l.substr(0, 5) == "Dear " && l.back() == ',') {
            f.greeting = int(i);
            break;
        }
    }
    if (f.greeting < 0) return;
    int last = int(lines.size()) - 1;
    while (last > f.greeting && trimmed_front(lines[size_t(last)]).empty()) --last;
    int before = last - 1;
    if (before > f.greeting && !lines[size_t(before)].empty() &&
        lines[size_t(before)].back() == ',')
        f.closing = before;
}

bool starts_capital(const std::string& line) {
    std::string_view l = trimmed_front(line);
    while (!l.empty() && l[0] == '"') l.remove_prefix(1);
    return !l.empty() && ascii_is_upper(l[0]);
}

// Lesson 14 is poems; an article is one when every line after its title starts with a
// capital, some of them in the middle of a sentence.
void find_poem(Facts& f) {
    if (f.lesson == 14) {
        f.poem = true;
        return;
    }
    if (f.kind != TextKind::article) return;
    int lines = 0;
    for (size_t i = 1; i < f.t.lines.size(); ++i) {
        if (trimmed_front(f.t.lines[i]).empty()) continue;
        if (!starts_capital(f.t.lines[i])) return;
        ++lines;
    }
    bool mid_sentence = false;
    for (size_t i = 0; i < f.size(); ++i)
        if (f.first_on_line(i) && f.w(i).line > 0 && !sentence_start(f, i)) mid_sentence = true;
    f.poem = lines >= 4 && mid_sentence;
}

CapitalRule single_word_kind(const Facts& f, size_t i) {
    const Word& w = f.w(i);
    const std::string& b = w.base;
    bool period = w.end < int(f.t.s.size()) && f.t.s[size_t(w.end)] == '.';
    if (in(days, b)) return CapitalRule::day;
    if (in(months, b) || (period && in(month_short, b))) return CapitalRule::month;
    if (b == "may") {
        bool date_before = i > 0 && in(date_words, f.w(i - 1).low);
        size_t next = size_t(w.end);
        while (next < f.t.s.size() && f.t.s[next] == ' ') ++next;
        bool number_after = next < f.t.s.size() && f.t.s[next] >= '0' && f.t.s[next] <= '9';
        if (date_before || number_after) return CapitalRule::month;
    }
    if (in(holidays, b)) return CapitalRule::holiday;
    if (in(person_titles, b) || in(family_words, b)) return CapitalRule::person_title;
    if (in(sacred, b)) return CapitalRule::sacred;
    if (in(languages, b)) return CapitalRule::language;
    if (in(countries, b)) return CapitalRule::country;
    if (in(states, b) || in(regions, b)) return CapitalRule::city_state;
    return CapitalRule::none;
}

CapitalRule suffix_kind(const std::string& base) {
    for (const Suffix& s : suffixes)
        if (std::string_view(s.word) == base) return s.rule;
    return CapitalRule::none;
}

// Phrases may hold small words (Fourth of July); their words are taken wherever they stand.
void mark_phrases(Facts& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (!f.w(i).cap) continue;
        for (const Phrase& p : phrases) {
            size_t n = 0;
            while (n < std::size(p.words) && p.words[n][0] != '\0') ++n;
            if (i + n > f.size()) continue;
            bool match = true;
            for (size_t k = 0; k < n && match; ++k)
                match =
                    f.w(i + k).base == p.words[k] && (k == 0 || only_blanks(f.gap_before(i + k)));
            if (!match || !f.w(i + n - 1).cap) continue;
            for (size_t k = 0; k < n; ++k)
                if (f.w(i + k).cap) f.kind_of[i + k] = p.rule;
        }
    }
}

bool followed_by_place(const Facts& f, size_t last) {
    if (last + 1 >= f.size()) return false;
    std::string_view gap = f.gap_before(last + 1);
    if (gap.empty() || gap[0] != ',' || !only_blanks(gap.substr(1))) return false;
    CapitalRule next = single_word_kind(f, last + 1);
    return f.w(last + 1).cap && (next == CapitalRule::city_state || next == CapitalRule::country);
}

// A run of capitalised words, words a to b: the kind of its last word of kind, else Mount or
// Lake in front; a person's name after a title; a city before ", Ohio".
void mark_run(Facts& f, size_t a, size_t b) {
    // A phrase at the end is its own name.
    CapitalRule kind =
        f.kind_of[b] == CapitalRule::none ? suffix_kind(f.w(b).base) : CapitalRule::none;
    bool one_word = a == b;
    if (kind == CapitalRule::none && !one_word && in({"mount", "mt", "lake"}, f.w(a).base))
        kind = CapitalRule::landform;
    if (kind == CapitalRule::none && followed_by_place(f, b) &&
        single_word_kind(f, b) == CapitalRule::none)
        kind = CapitalRule::city_state;
    // A word of kind alone (Lake, School) is only a name when it is more than a start.
    if (one_word && kind != CapitalRule::city_state) kind = CapitalRule::none;
    bool after_title = false;
    for (size_t i = a; i <= b; ++i) {
        bool lead = i == a && in(function_words, f.w(i).low) && a != b;
        if (f.kind_of[i] != CapitalRule::none) continue;
        if (kind != CapitalRule::none && !lead) {
            f.kind_of[i] = kind;
            continue;
        }
        CapitalRule single = single_word_kind(f, i);
        if (single == CapitalRule::person_title) {
            f.kind_of[i] = single;
            after_title = true;
        } else if (after_title && single == CapitalRule::none) {
            f.cue[i].person = true;
        } else {
            f.kind_of[i] = single;
        }
    }
}

void mark_runs(Facts& f) {
    for (size_t i = 0; i < f.size();) {
        if (!f.w(i).cap) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < f.size() && f.w(j + 1).cap && joined(f, j + 1)) ++j;
        mark_run(f, i, j);
        i = j + 1;
    }
}

// The words a title runs over, from its first capital: capitals and small words, up to the
// first punctuation, ending on a capital.
void mark_title_run(Facts& f, size_t a) {
    size_t b = a;
    for (size_t i = a + 1; i < f.size(); ++i) {
        std::string_view gap = f.gap_before(i);
        if (!only_blanks(gap)) break;
        if (!f.w(i).cap && !in(title_small, f.w(i).low)) break;
        if (f.w(i).cap) b = i;
    }
    for (size_t i = a; i <= b; ++i) {
        if (f.w(i).cap)
            f.cue[i].title = true;
        else
            f.cue[i].title_small_word = true;
    }
}

bool opens_title(const Facts& f, size_t i) {
    if (i == 0) return false;
    std::string_view gap = f.gap_before(i);
    if (gap.find_first_not_of(" \n\"") != std::string_view::npos) return false;
    const std::string& before = f.w(i - 1).low;
    // "the book Socks", not "we play" at the end of a line
    if (in(work_words, before))
        return i >= 2 && in({"a", "an", "the", "my", "our", "your", "his", "her", "their",
                             "favorite", "new", "this", "that", "old"},
                            f.w(i - 2).low);
    auto work_within = [&](size_t from, size_t n) {
        for (size_t k = 1; k <= n && k <= from; ++k)
            if (in(work_words, f.w(from - k).low)) return true;
        return false;
    };
    if (in({"called", "named", "titled"}, before)) return work_within(i - 1, 3);
    if (in({"is", "was"}, before)) return work_within(i - 1, 1);
    return false;
}

bool opens_name(const Facts& f, size_t i) {
    if (i == 0 || !f.w(i).cap) return false;
    std::string_view gap = f.gap_before(i);
    if (!only_blanks(gap) && !(gap[0] == ',' && only_blanks(gap.substr(1)))) return false;
    return in(person_cues, f.w(i - 1).low);
}

void mark_cues(Facts& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (!f.w(i).cap) continue;
        if (opens_title(f, i)) {
            mark_title_run(f, i);
        } else if (opens_name(f, i)) {
            for (size_t k = i; k < f.size() && f.w(k).cap && (k == i || joined(f, k)); ++k)
                f.cue[k].person = true;
        }
    }
    // The title line of an article, and in the lesson on titles the small words between the
    // capitals of a name (the Bill of Rights).
    for (size_t i = 0; i < f.size(); ++i) {
        const Word& w = f.w(i);
        if (f.kind == TextKind::article && w.line == 0 && !w.cap && in(title_small, w.low))
            f.cue[i].title_small_word = true;
        if (f.lesson == 12 && !w.cap && in(title_small, w.low) && i > 0 && i + 1 < f.size() &&
            f.w(i - 1).cap && f.w(i + 1).cap && only_blanks(f.gap_before(i)) &&
            only_blanks(f.gap_before(i + 1)))
            f.cue[i].title_small_word = true;
    }
}

bool pronoun_i(const Word& w) {
    return in({"i", "i'm", "i'll", "i've", "i'd"}, w.low) && w.cap;
}

// The rules that apply to capital word i, in the order of precedence.
std::vector<CapitalRule> candidates(const Facts& f, size_t i) {
    std::vector<CapitalRule> c;
    const Word& w = f.w(i);
    if (pronoun_i(w)) c.push_back(CapitalRule::pronoun_i);
    if (f.cue[i].title) c.push_back(CapitalRule::title);
    if (f.kind_of[i] != CapitalRule::none) c.push_back(f.kind_of[i]);
    bool letter_part = w.line == f.greeting || (f.closing >= 0 && w.line > f.closing) ||
                       (w.line == f.closing && f.first_on_line(i));
    if (letter_part) c.push_back(CapitalRule::letter);
    if (quotation_start(f, i)) c.push_back(CapitalRule::quotation);
    bool title_line = f.kind == TextKind::article && w.line == 0;
    if (f.poem && f.first_on_line(i) && !title_line) c.push_back(CapitalRule::poem_line);
    if (title_line) c.push_back(CapitalRule::title);
    if (sentence_start(f, i)) c.push_back(CapitalRule::sentence_start);
    if (f.cue[i].person) c.push_back(CapitalRule::person);
    return c;
}

bool name_lesson(int lesson) {
    return std::find(std::begin(name_lessons), std::end(name_lessons), lesson) !=
           std::end(name_lessons);
}

CapitalRule choose(const Facts& f, size_t i) {
    std::vector<CapitalRule> c = candidates(f, i);
    CapitalRule own = f.lesson >= 1 && f.lesson <= 20 ? CapitalRule(f.lesson) : CapitalRule::none;
    if (std::find(c.begin(), c.end(), own) != c.end()) return own;
    if (!c.empty()) return c.front();
    return name_lesson(f.lesson) ? own : CapitalRule::name;
}

SmallReason small_word_reason(const Facts& f, size_t i) {
    const Word& w = f.w(i);
    if (f.cue[i].title_small_word) return SmallReason::title_small_word;
    if (in(seasons, w.low)) return SmallReason::season;
    if (in(day_words, w.low)) return SmallReason::day_word;
    if (in(directions, w.low)) return SmallReason::direction;
    if (in(family_words, w.base) || in(person_titles, w.base)) return SmallReason::family_word;
    return SmallReason::not_a_name;
}

struct RuleText {
    const char* key;
    const char* one;
    const char* many;
    const char* reason;
};
// By CapitalRule, none first.
constexpr RuleText rule_texts[capital_rule_count] = {
    {"", "", "", ""},
    {"sentence-start", "sentence start", "sentence starts", "Sentences start with capitals."},
    {"i", "word I", "words I", "The word I is always capital."},
    {"person", "name of a person", "names of people", "Names of people get capitals."},
    {"day", "day", "days", "Days of the week get capitals."},
    {"month", "month", "months", "Months get capital letters."},
    {"holiday", "holiday", "holidays", "Holidays get capital letters."},
    {"street", "street", "streets", "Street names get capitals."},
    {"city-state", "city or state", "cities or states", "Cities and states are names."},
    {"country", "country or ocean", "countries or oceans", "Countries get capital letters."},
    {"building", "building", "buildings", "Building names get capitals."},
    {"letter", "greeting or closing", "greetings or closings", "Greetings and closings: caps."},
    {"title", "title word", "title words", "Title words get capitals."},
    {"quotation", "quotation start", "quotation starts", "Quotes start with a capital."},
    {"poem-line", "poem line", "poem lines", "Each line of a poem: capital."},
    {"person-title", "title like Dr.", "titles like Dr.", "Titles like Dr. get capitals."},
    {"organization", "club or team", "clubs or teams", "Clubs and teams get capitals."},
    {"landform", "mountain or river", "mountains or rivers", "Mountains, rivers: capitals."},
    {"brand", "brand name", "brand names", "Brand names get capitals."},
    {"sacred", "sacred name", "sacred names", "Sacred names get capitals."},
    {"language", "language", "languages", "Languages get capitals."},
    {"name", "name", "names", "A name starts with a capital letter."},
};

struct ReasonText {
    const char* key;
    const char* label;
    const char* reason;
    int lesson;
};
constexpr ReasonText reason_texts[capital_reason_count] = {
    {"", "", "", 0},
    {"season", "season", "Seasons stay small.", 5},
    {"family-word", "my mom, the mayor", "my mom, the mayor: small.", 15},
    {"direction", "direction", "Directions stay small.", 8},
    {"title-small-word", "small word in a title", "a, of, the stay small here.", 12},
    {"day-word", "today, weekend", "today, week, weekend: small.", 4},
    {"not-a-name", "not a name", "This word is not a name here.", 3},
};

std::string with_lesson(int lesson, const char* text) {
    if (lesson == 0) return text;
    return "Lesson " + std::to_string(lesson) + ": " + text;
}

} // namespace

void capital_rules_classify(const TextBlock& text, int lesson_number, TextKind kind,
                            CapitalMap& out) {
    std::memset(&out, 0, sizeof out);
    Text t;
    flatten(text, t);
    find_words(t);
    Facts f{t, lesson_number, kind};
    size_t n = t.words.size();
    f.kind_of.assign(n, CapitalRule::none);
    f.cue.assign(n, {});
    find_letter(f);
    find_poem(f);
    mark_phrases(f);
    mark_runs(f);
    mark_cues(f);
    for (size_t i = 0; i < n; ++i) {
        const Word& w = t.words[i];
        bool any_capital =
            std::any_of(t.s.begin() + w.begin, t.s.begin() + w.end, ascii_is_upper<char>);
        CapitalRule rule = any_capital ? choose(f, i) : CapitalRule::none;
        SmallReason first_small = small_word_reason(f, i);
        for (int k = w.begin; k < w.end; ++k) {
            int16_t line = t.line[size_t(k)], col = t.col[size_t(k)];
            if (ascii_is_upper(t.s[size_t(k)]))
                out.rule[line][col] = rule;
            else if (ascii_is_lower(t.s[size_t(k)]))
                out.small[line][col] = k == w.begin ? first_small : SmallReason::not_a_name;
        }
    }
}

int capital_rule_lesson(CapitalRule rule) {
    int n = int(rule);
    return n >= 1 && n <= 20 ? n : 0;
}

int capital_reason_lesson(SmallReason reason) {
    return reason_texts[int(reason)].lesson;
}

const char* capital_rule_key(CapitalRule rule) {
    return rule_texts[int(rule)].key;
}

const char* capital_reason_key(SmallReason reason) {
    return reason_texts[int(reason)].key;
}

bool capital_rule_from_key(const std::string& key, CapitalRule& rule) {
    for (int r = 1; r < capital_rule_count; ++r) {
        if (key == rule_texts[r].key) {
            rule = CapitalRule(r);
            return true;
        }
    }
    return false;
}

bool capital_reason_from_key(const std::string& key, SmallReason& reason) {
    for (int r = 1; r < capital_reason_count; ++r) {
        if (key == reason_texts[r].key) {
            reason = SmallReason(r);
            return true;
        }
    }
    return false;
}

const char* capital_rule_label(CapitalRule rule, int count) {
    return count == 1 ? rule_texts[int(rule)].one : rule_texts[int(rule)].many;
}

const char* capital_reason_label(SmallReason reason) {
    return reason_texts[int(reason)].label;
}

std::string capital_rule_reason(CapitalRule rule) {
    return with_lesson(capital_rule_lesson(rule), rule_texts[int(rule)].reason);
}

std::string capital_reason_text(SmallReason reason) {
    return with_lesson(capital_reason_lesson(reason), reason_texts[int(reason)].reason);
}

RuleTally capital_tally(const TextBlock& edited, const TextBlock& answer, int lesson_number,
                        TextKind kind) {
    RuleTally tally{};
    static CapitalMap map; // large; the program runs one activity at a time
    capital_rules_classify(answer, lesson_number, kind, map);
    for (int i = 0; i < edited.line_count && i < answer.line_count; ++i) {
        for (int c = 0; c < line_capacity; ++c) {
            char a = answer.lines[i][c], e = edited.lines[i][c];
            if (a == '\0' || e == '\0') break;
            if (ascii_is_upper(a) && ascii_is_lower(e) && ascii_to_lower(a) == e &&
                map.rule[i][c] != CapitalRule::none)
                ++tally.missed[int(map.rule[i][c])];
            if (ascii_is_lower(a) && ascii_is_upper(e) && map.small[i][c] != SmallReason::none)
                ++tally.wrong[int(map.small[i][c])];
        }
    }
    return tally;
}

bool capital_tally_empty(const RuleTally& tally) {
    return std::all_of(std::begin(tally.missed), std::end(tally.missed),
                       [](int16_t n) { return n == 0; }) &&
           std::all_of(std::begin(tally.wrong), std::end(tally.wrong),
                       [](int16_t n) { return n == 0; });
}

std::string capital_tally_message(const RuleTally& tally, int width) {
    std::vector<std::pair<int, int>> missed; // minus the count, the rule
    int wrong = 0;
    for (int r = 1; r < capital_rule_count; ++r)
        if (tally.missed[r]) missed.push_back({-tally.missed[r], r});
    for (int r = 1; r < capital_reason_count; ++r) wrong += tally.wrong[r];
    // An insertion sort: at most one entry for each rule, and far less code than std::sort.
    for (size_t i = 1; i < missed.size(); ++i)
        for (size_t j = i; j > 0 && missed[j] < missed[j - 1]; --j)
            std::swap(missed[j], missed[j - 1]);
    std::string out = missed.empty() ? "Missed: none" : "Missed:";
    int left = 0; // capitals not yet told
    for (const auto& [count, rule] : missed) left -= count;
    // The rules that fit, the most missed first; the others counted at the end.
    for (const auto& [count, rule] : missed) {
        int n = -count;
        std::string item = std::string(out.size() > 7 ? ", " : " ") + std::to_string(n) + " " +
                           capital_rule_label(CapitalRule(rule), n);
        size_t rest = left > n ? (", " + std::to_string(left - n) + " more").size() : 0;
        if (out.size() + item.size() + rest > size_t(width)) continue;
        out += item;
        left -= n;
    }
    if (left) out += (out.size() > 7 ? ", " : " ") + std::to_string(left) + " more";
    if (wrong) {
        std::string extra = "; " + std::to_string(wrong) + " to make small";
        if (out.size() + extra.size() <= size_t(width)) out += extra;
    }
    return out;
}

std::string capital_cell_reason(const TextBlock& edited, const TextBlock& answer, int lesson_number,
                                TextKind kind, int16_t line, int16_t column) {
    if (line < 0 || line >= answer.line_count || column < 0 || column >= line_capacity) return "";
    char a = answer.lines[line][column], e = edited.lines[line][column];
    if (a == e) return "";
    static CapitalMap map;
    capital_rules_classify(answer, lesson_number, kind, map);
    if (ascii_is_upper(a) && map.rule[line][column] != CapitalRule::none)
        return capital_rule_reason(map.rule[line][column]);
    if (ascii_is_lower(a) && map.small[line][column] != SmallReason::none)
        return capital_reason_text(map.small[line][column]);
    return "";
}
