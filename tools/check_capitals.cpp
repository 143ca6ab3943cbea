/*
 * Turns the capitals of a text into one entry per word, each with the rule that explains it. Every
 * route runs through `for_each_capital`, which copies a passage into a block, has the block
 * classified and hands each word to a callback. Two callers pass plain lines and get back
 * positions counted from 0; `explain_capitals` reads a file, cuts it into passages and prints
 * positions as the file numbers them. Passages are cut to the block's limits, so text beyond those
 * limits is never listed.
 */
#include "tools/check_capitals.h"

#include "base/ascii.h"
#include "lessons/capital_rules.h"
#include "lessons/lesson_file.h"
#include "lessons/store.h"
#include "tools/check.h"

#include <cstring>
#include <filesystem>
#include <map>

namespace {

// One paragraph or article: its lines and their numbers in the file.
struct Passage {
    std::vector<std::string> lines;
    // Runs parallel to `lines`, or stays empty when the caller has only text; only
    // `explain_capitals` looks numbers up.
    std::vector<int> numbers;
};

TextBlock block_of(const std::vector<std::string>& lines) {
    TextBlock b{};
    for (const std::string& line : lines) {
        if (b.line_count == block_capacity) break;
        // A line as long as the limit gets no terminator from strncpy; its end comes from the
        // block being zeroed above.
        std::strncpy(b.lines[b.line_count++], line.c_str(), line_capacity);
    }
    return b;
}

// A passage of the lines of a group or a file, as the program keeps them.
Passage passage_of(const std::vector<FileLine>& lines) {
    Passage p;
    // These are the limits of `block_of`, so every line index the walk reports has an entry in
    // `numbers`.
    for (size_t i = 0; i < lines.size() && i < size_t(block_capacity); ++i) {
        p.lines.push_back(lines[i].text.substr(0, size_t(line_capacity)));
        p.numbers.push_back(lines[i].number);
    }
    return p;
}

// The practice paragraphs the program counts, or the article.
std::vector<Passage> passages_of(FileText text, bool article) {
    std::vector<Passage> out;
    if (article) {
        out.push_back(passage_of(text.lines));
        return out;
    }
    LessonFile file = lesson_file_parse(std::move(text));
    // A group that is not closed is skipped without using up one of the places.
    for (const LineGroup& g : file.practice.groups)
        if (g.closed && out.size() < size_t(group_capacity)) out.push_back(passage_of(g.lines));
    return out;
}

// The end of the word that starts at `from`: its letters and the apostrophes between them
// (O'Neil, don't), as the rules take a word.
size_t word_end(const std::string& line, size_t from) {
    // From the O of "O'Neil" this gives 6 letters on, past the whole name; in "dogs' " it stops
    // before the apostrophe, as no letter follows. `from` must be at a letter, or the result may
    // equal `from` and the caller's loop would stand still.
    size_t e = from;
    while (e < line.size() &&
           (ascii_is_letter(line[e]) ||
            (line[e] == '\'' && e > from && e + 1 < line.size() && ascii_is_letter(line[e + 1]))))
        ++e;
    return e;
}

// Calls `each` for the first capital of every word that has one, with the whole word.
template <typename Each>
void for_each_capital(const Passage& p, int lesson, TextKind kind, Each each) {
    // One map serves all calls and is overwritten by each, so `each` must not start another walk.
    static CapitalMap map;
    TextBlock b = block_of(p.lines);
    capital_rules_classify(b, lesson, kind, map);
    for (int i = 0; i < b.line_count; ++i) {
        const std::string line = b.lines[i];
        for (size_t c = 0; c < line.size();) {
            if (!ascii_is_letter(line[c])) {
                ++c;
                continue;
            }
            size_t end = word_end(line, c);
            // a word whose capital is not its first letter (McKay) is told at that one
            for (size_t k = c; k < end; ++k) {
                if (map.rule[i][k] == CapitalRule::none) continue;
                each(i, int(k), line.substr(c, end - c), map.rule[i][k]);
                break;
            }
            c = end;
        }
    }
}

} // namespace

std::string capital_rule_words(CapitalRule rule) {
    std::string s = rule == CapitalRule::name ? "a name" : capital_rule_label(rule, 1);
    // 0 means that no lesson teaches the rule, and the brackets are left out.
    int n = capital_rule_lesson(rule);
    if (n) s += " (lesson " + std::to_string(n) + ")";
    return s;
}

std::vector<NamedCapital> capitals_with_rules(const std::vector<std::string>& lines,
                                              int lesson_number, TextKind kind) {
    std::vector<NamedCapital> out;
    Passage p{lines, {}};
    for_each_capital(p, lesson_number, kind,
                     [&](int line, int column, const std::string& word, CapitalRule rule) {
                         out.push_back({line, column, word, rule});
                     });
    return out;
}

std::vector<std::pair<int, std::string>>
capitals_only_a_name(const std::vector<std::string>& lines, int lesson_number,
                     const std::set<std::pair<int, int>>& told) {
    // Ordered by line index, so the findings come out from top to bottom.
    std::map<int, std::vector<std::string>> by_line;
    Passage p{lines, {}};
    for_each_capital(p, lesson_number, TextKind::paragraph,
                     [&](int line, int column, const std::string& word, CapitalRule rule) {
                         // Only the position of the word's first capital is looked up in `told`.
                         if (rule == CapitalRule::name && !told.count({line, column}))
                             by_line[line].push_back(word);
                     });
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [line, words] : by_line) {
        std::string said;
        for (size_t k = 0; k < words.size(); ++k) {
            // Three words join as "Jo", "Ann" and "Lee": the comma comes before the second, "and"
            // before the last.
            if (k) said += k + 1 == words.size() ? " and " : ", ";
            said += "\"" + words[k] + "\"";
        }
        out.emplace_back(line, said + (words.size() == 1 ? " is a capital only as a name"
                                                         : " are capitals only as names"));
    }
    return out;
}

int explain_capitals(const std::string& path, std::FILE* out, std::FILE* err) {
    bool article = false;
    int n = check_file_number(std::filesystem::path(path).filename().string(), article);
    if (n == 0) {
        std::fprintf(err,
                     "quillby: %s: the name says neither a lesson (LEARN.1 to LEARN.20) nor an "
                     "article (APPLY.1 to APPLY.10)\n",
                     path.c_str());
        return 2;
    }
    FileText text;
    const char* why = nullptr;
    if (!lesson_file_read(path, text, &why)) {
        // `why` may still be null here, which %s must not be given.
        std::fprintf(err, "quillby: cannot read %s: %s\n", path.c_str(), why ? why : "");
        return 2;
    }
    std::vector<Passage> passages = passages_of(std::move(text), article);
    std::map<CapitalRule, int> counts;
    int total = 0;
    for (const Passage& p : passages) {
        // An article's own number is not a lesson, so 0 goes in its place.
        for_each_capital(p, article ? 0 : n, article ? TextKind::article : TextKind::paragraph,
                         [&](int line, int column, const std::string& word, CapitalRule rule) {
                             std::fprintf(out, "%s:%d:%d: %s: %s\n", path.c_str(),
                                          p.numbers[size_t(line)], column + 1, word.c_str(),
                                          capital_rule_words(rule).c_str());
                             ++counts[rule];
                             ++total;
                         });
    }
    std::string summary;
    for (const auto& [rule, count] : counts) {
        // The colon comes only with the first count, so a file without capitals ends at "0 words
        // with capitals".
        summary += summary.empty() ? ": " : ", ";
        summary += std::to_string(count) + " " +
                   (rule == CapitalRule::name ? (count == 1 ? "name" : "names")
                                              : capital_rule_label(rule, count));
    }
    std::fprintf(out, "%s: %d word%s with capitals%s\n", path.c_str(), total, total == 1 ? "" : "s",
                 summary.c_str());
    return 0;
}
