/*
 * Turns the lessons' examples and practice texts and the articles into a pool of units, each a
 * sentence or a whole letter or poem, with the rule and the reason of every character kept beside
 * its text. A text is classified where it stands, flattened into one string that remembers each
 * character's cell, and cut into sentences; a sentence stays only if the classifier treats it the
 * same on its own. review_wrap leads from a string back to lines and cells, both for that test and
 * for the planner's paragraphs. The program's pool is built at the first call for it and kept
 * until it is reset.
 */
#include "lessons/review_pool.h"

#include "base/ascii.h"
#include "lessons/rule_counts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The planner names units by their position in here, so positions noted before a reset fit
// afterwards only if the same texts are added again in the same order.
ReviewPool program_pool;

int lesson_of(CapitalRule rule) {
    return capital_rule_lesson(rule);
}
int lesson_of(SmallReason reason) {
    return capital_reason_lesson(reason);
}

// A letter's greeting, closing and signature, and a poem's line starts, come from its lines.
bool from_lines(CapitalRule rule) {
    const int n = lesson_of(rule);
    return n == 11 || n == 14;
}

// One capital of lesson 11 or 14 is enough for the whole text to count as set out by its lines.
bool line_shaped(const TextBlock& text, const CapitalMap& map) {
    for (int i = 0; i < text.line_count; ++i)
        for (int c = 0; text.lines[i][c]; ++c)
            if (ascii_is_upper(text.lines[i][c]) && from_lines(map.rule[i][c])) return true;
    return false;
}

// The text's characters in reading order, a line end as one blank, each with its cell.
struct Flat {
    // All three have the same length: index k in s finds its cell at line[k], col[k].
    std::string s;
    std::vector<int16_t> line, col; // -1 for a blank between lines
};

Flat flatten(const TextBlock& text, int first_line) {
    Flat f;
    for (int i = first_line; i < text.line_count; ++i) {
        std::string_view l = text.lines[i];
        // Without this cut a line of blanks would not count as empty, and a trailing blank would
        // double the one added between lines.
        l = l.substr(0, l.find_last_not_of(' ') + 1);
        if (l.empty()) {
            // An empty line ends what came before it: a sentence never runs over one.
            f.s += '\n';
            f.line.push_back(-1);
            f.col.push_back(-1);
            continue;
        }
        if (!f.s.empty() && f.s.back() != '\n') {
            f.s += ' ';
            f.line.push_back(-1);
            f.col.push_back(-1);
        }
        size_t start = l.find_first_not_of(' ');
        for (size_t c = start; c < l.size(); ++c) {
            f.s += l[c];
            f.line.push_back(int16_t(i));
            f.col.push_back(int16_t(c));
        }
    }
    return f;
}

// Short forms whose full stop ends no sentence.
bool short_form(std::string_view word) {
    std::string low;
    for (char c : word) low += ascii_to_lower(c);
    if (low.size() == 1) return true; // an initial, or a.m.
    for (const char* s : {"mr", "mrs", "ms", "dr", "st", "mt", "jr", "sr", "vs", "etc", "no"})
        if (low == s) return true;
    return false;
}

bool closer(char c) {
    return c == '"' || c == '\'' || c == ')';
}

// Where each sentence of `s` starts and ends: after . ! or ? (and the quotes that close
// there) comes the end of the text, an empty line, or a blank and a capital.
std::vector<std::pair<size_t, size_t>> sentences(const std::string& s) {
    // In "Is it Mr. Fox? Yes." the stop after Mr is passed over, the question mark is followed by
    // a blank and a capital, and the ranges are 0 to 14 and 15 to 19, each end being one past the
    // last character.
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = 0;
    auto skip_blanks = [&](size_t at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n')) ++at;
        return at;
    };
    start = skip_blanks(0);
    for (size_t i = start; i < s.size(); ++i) {
        if (s[i] == '\n') { // what did not end by an empty line is no sentence
            start = skip_blanks(i);
            // The loop's ++i then lands on start; start is past the line end, so at least 1, and
            // the subtraction cannot wrap.
            i = start - 1;
            continue;
        }
        if (s[i] != '.' && s[i] != '!' && s[i] != '?') continue;
        if (s[i] == '.') {
            size_t w = i;
            while (w > 0 && ascii_is_letter(s[w - 1])) --w;
            // The word is empty after a digit or another stop, which is no short form: in "It is
            // 9. We" the sentence may end at the 9.
            if (short_form(std::string_view(s).substr(w, i - w))) continue;
        }
        size_t end = i + 1;
        while (end < s.size() && closer(s[end])) ++end;
        size_t next = end;
        while (next < s.size() && s[next] == ' ') ++next;
        bool ends = next >= s.size() || s[next] == '\n';
        // A blank is required here, so a stop inside "3.5" or right before a letter ends nothing.
        if (!ends && next > end) {
            size_t letter = s[next] == '"' ? next + 1 : next;
            ends = letter < s.size() && ascii_is_upper(s[letter]);
        }
        if (!ends) continue;
        out.emplace_back(start, end);
        start = skip_blanks(end);
        i = start - 1;
    }
    return out;
}

bool starts_well(const std::string& t) {
    size_t letter = !t.empty() && t[0] == '"' ? 1 : 0;
    return letter < t.size() && ascii_is_upper(t[letter]);
}

size_t words_in(const std::string& t) {
    size_t n = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] != ' ' && (i == 0 || t[i - 1] == ' ')) ++n;
    return n;
}

// Whether the classifier gives each letter of the unit, laid out on its own, the rule it had
// where it stood.
bool keeps_its_rules(const ReviewUnit& u) {
    // Static, so each call overwrites the last one's layout and map.
    static TextBlock alone;
    static CapitalMap map;
    std::vector<int16_t> line, col;
    if (!review_wrap(u.text, alone, line, col)) return false;
    capital_rules_classify(alone, u.lesson, TextKind::paragraph, map);
    for (size_t k = 0; k < u.text.size(); ++k) {
        if (line[k] < 0) continue;
        const char c = u.text[k];
        if (ascii_is_upper(c) && map.rule[line[k]][col[k]] != u.rule_at(k)) return false;
        if (!ascii_is_lower(c)) continue;
        const auto there = u.small_at(k), here = map.small[line[k]][col[k]];
        // Two different reasons that do not tempt are let through, since count_asks counts
        // neither; a tempting one must be the very same.
        if (rule_reason_tempts(there) != rule_reason_tempts(here)) return false;
        if (rule_reason_tempts(there) && there != here) return false;
    }
    return true;
}

void count_asks(ReviewUnit& u) {
    for (size_t k = 0; k < u.text.size(); ++k) {
        const char c = u.text[k];
        int n = -1;
        if (ascii_is_upper(c) && u.rule_at(k) != CapitalRule::none)
            n = lesson_of(u.rule_at(k));
        else if (ascii_is_lower(c) && rule_reason_tempts(u.small_at(k)))
            n = lesson_of(u.small_at(k));
        if (n < 0) continue;
        // Both counts stop at 255 instead of going on, so a long poem's total can be lower than
        // its real number of letters.
        if (n >= 1 && n <= lesson_count && u.asks[n] < 255) ++u.asks[n];
        if (u.letters < 255) ++u.letters;
    }
}

void add_unit(ReviewPool& pool, ReviewUnit u) {
    count_asks(u);
    // A unit that asks for nothing would only lengthen a review, so it gets no position in the
    // pool.
    if (u.letters == 0) return;
    pool.units.push_back(std::move(u));
}

void add_whole(ReviewPool& pool, const TextBlock& text, const CapitalMap& map, int number) {
    ReviewUnit u;
    u.whole = true;
    u.lesson = int16_t(number);
    for (int i = 0; i < text.line_count; ++i) {
        std::string_view l = text.lines[i];
        l = l.substr(0, l.find_last_not_of(' ') + 1);
        if (i > 0) {
            u.text += '\n';
            // The line end gets a filler in both strings, so that position k means the same
            // character in all three.
            u.rules += '\0';
            u.small += '\0';
        }
        for (size_t c = 0; c < l.size(); ++c) {
            u.text += l[c];
            u.rules += char(map.rule[i][c]);
            u.small += char(map.small[i][c]);
        }
    }
    add_unit(pool, std::move(u));
}

// An example as the page shows it: without the tildes that mark its letters in red.
TextBlock unmarked(const TextBlock& example) {
    // The tildes go before classifying, so the map's columns are those of the text without them.
    TextBlock out = {};
    for (int i = 0; i < example.line_count; ++i) {
        std::string line;
        for (const char* c = example.lines[i]; *c; ++c)
            if (*c != '~') line += *c;
        block_append(out, line.c_str());
    }
    return out;
}

} // namespace

bool review_wrap(const std::string& text, TextBlock& block, std::vector<int16_t>& line,
                 std::vector<int16_t>& col) {
    block_clear(block);
    // Blanks and line ends keep -1, and callers must skip them before using the cell as an index.
    line.assign(text.size(), -1);
    col.assign(text.size(), -1);
    size_t at = 0;
    std::string current;
    auto put_line = [&] {
        if (block.line_count >= block_capacity) return false;
        block_append(block, current.c_str());
        current.clear();
        return true;
    };
    while (at < text.size()) {
        if (text[at] == '\n') {
            if (!put_line()) return false;
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const size_t word = end - at;
        if (word > size_t(review_line_width)) return false;
        // The 1 is the blank before the word: 10 characters and a word of 5 need 16. When that is
        // too wide, the line is put away and the blank is dropped.
        if (!current.empty() && current.size() + 1 + word > size_t(review_line_width)) {
            if (!put_line()) return false;
        } else if (!current.empty()) {
            current += ' ';
        }
        for (size_t k = at; k < end; ++k) {
            // The line being gathered is not in the block yet, so the block's count is its index.
            line[k] = block.line_count;
            col[k] = int16_t(current.size());
            current += text[k];
        }
        at = end;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    // A text that ends in a line end has nothing gathered here and gets no extra line.
    return current.empty() || put_line();
}

void review_pool_add(ReviewPool& pool, const TextBlock& text, int number, int article,
                     TextKind kind, bool example) {
    static CapitalMap map;
    capital_rules_classify(text, number, kind, map);
    // A text set out by its lines is never cut into sentences: it goes in whole or not at all.
    if (kind == TextKind::paragraph && line_shaped(text, map)) {
        // An example's lines are a greeting or a closing, or a poem's first lines: parts of
        // one, not a whole letter or poem.
        if (text.line_count <= 6 && !example) add_whole(pool, text, map, number);
        return;
    }
    const Flat f = flatten(text, kind == TextKind::article ? 1 : 0); // not an article's title
    for (const auto& [a, b] : sentences(f.s)) {
        ReviewUnit u;
        u.lesson = int16_t(number);
        u.article = int16_t(article);
        u.text = f.s.substr(a, b - a);
        bool shaped = false;
        for (size_t k = a; k < b; ++k) {
            // A blank between lines has no cell, and looking it up would read the map at -1.
            const bool cell = f.line[k] >= 0;
            const auto rule = cell ? map.rule[f.line[k]][f.col[k]] : CapitalRule::none;
            shaped = shaped || (ascii_is_upper(f.s[k]) && from_lines(rule));
            u.rules += char(rule);
            u.small += char(cell ? map.small[f.line[k]][f.col[k]] : SmallReason::none);
        }
        // An odd number of quote marks means the cut fell inside someone's speech.
        const size_t quotes = size_t(std::count(u.text.begin(), u.text.end(), '"'));
        // keeps_its_rules comes last because it lays out and classifies the sentence again, which
        // the cheaper tests often spare.
        if (shaped || quotes % 2 != 0 || !starts_well(u.text) || words_in(u.text) < 3 ||
            u.text.size() > size_t(review_sentence_limit) || !keeps_its_rules(u))
            continue;
        add_unit(pool, std::move(u));
    }
}

void review_pool_build(ReviewPool& pool) {
    static Lesson saved_lesson;
    static TextBlock saved_article;
    // Reading lessons and articles below goes through these two globals, so what they held is put
    // back at the end.
    saved_lesson = lesson;
    saved_article = article_text;
    // Building again starts afresh, so no unit is in the pool twice from an earlier build.
    pool.units.clear();
    for (int16_t n = 1; n <= lesson_count; ++n) {
        // A lesson that cannot be read is skipped and the later ones still count, unlike the
        // articles.
        if (lesson_read(n) == 0) continue;
        for (int16_t e = 0; e < lesson.example_count; ++e)
            review_pool_add(pool, unmarked(lesson.examples[e]), n, 0, TextKind::paragraph, true);
        for (int16_t p = 0; p < lesson.practice_count; ++p)
            review_pool_add(pool, lesson.practice[p], n, 0, TextKind::paragraph);
    }
    for (int16_t n = 1; n <= article_count; ++n) {
        if (article_load(n) == 0) break; // the articles end at the first missing
        review_pool_add(pool, article_text, 0, n, TextKind::article);
    }
    lesson = saved_lesson;
    article_text = saved_article;
    // Set even if nothing was found, so an empty pool is not built anew at each call.
    pool.built = true;
}

const ReviewPool& review_pool() {
    if (!program_pool.built) review_pool_build(program_pool);
    return program_pool;
}

void review_pool_reset() {
    // Clears built as well, so the next review_pool() call reads the texts again.
    program_pool = {};
}
