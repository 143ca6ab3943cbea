// Fuzz target for the teachers' checker: whatever a lesson or article file holds (NUL bytes,
// one line of megabytes, thousands of faults), the report names a handful of findings of each
// kind and stays short, and its summary counts what the program loads of the file; never a
// crash, never a hang. The rules of its capitals, as the program loads the text: every capital
// has one rule and every small letter a reason, the tallies of a pupil's misses add up to the
// letters changed, every message fits the message row, and --explain lists each word with a
// capital once.
#include "base/ascii.h"
#include "lessons/capital_rules.h"
#include "lessons/store.h"
#include "tests/fuzz_files.h"
#include "tests/fuzz_target.h"
#include "tools/check.h"
#include "tools/check_capitals.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int sum(const int16_t* counts, int n) {
    int total = 0;
    for (int r = 0; r < n; ++r) total += counts[r];
    return total;
}

// The answer with every letter for which `pick` holds in the other case, as a pupil's copy.
template <typename Pick> TextBlock flipped(const TextBlock& answer, Pick pick) {
    TextBlock edited = answer;
    for (int l = 0; l < edited.line_count; ++l)
        for (int c = 0; c < line_capacity && edited.lines[l][c]; ++c) {
            char& ch = edited.lines[l][c];
            if (!pick(l, c, ch)) continue;
            ch = ascii_is_upper(ch) ? ascii_to_lower(ch) : ascii_to_upper(ch);
        }
    return edited;
}

bool fits_row(const std::string& message) {
    return !message.empty() && message.size() <= 40;
}

// One text against the rules, as lesson `number` (0: none) and of `kind`.
void require_rules_hold(const TextBlock& text, int number, TextKind kind, uint8_t pattern) {
    static CapitalMap map;
    capital_rules_classify(text, number, kind, map);
    int capitals = 0, smalls = 0;
    for (int l = 0; l < block_capacity; ++l) {
        size_t length = l < text.line_count ? strnlen(text.lines[l], line_capacity + 1) : 0;
        for (size_t c = 0; c <= size_t(line_capacity); ++c) {
            char ch = c < length ? text.lines[l][c] : '\0';
            CapitalRule rule = map.rule[l][c];
            SmallReason reason = map.small[l][c];
            if ((rule != CapitalRule::none) != ascii_is_upper(ch)) __builtin_trap();
            if ((reason != SmallReason::none) != ascii_is_lower(ch)) __builtin_trap();
            if (uint8_t(rule) >= capital_rule_count || uint8_t(reason) >= capital_reason_count)
                __builtin_trap();
            if (ascii_is_upper(ch) && !fits_row(capital_rule_reason(rule))) __builtin_trap();
            if (ascii_is_lower(ch) && !fits_row(capital_reason_text(reason))) __builtin_trap();
            capitals += ascii_is_upper(ch);
            smalls += ascii_is_lower(ch);
        }
    }
    // Every capital made small is a capital missed, every small letter made capital one to
    // make small, each under one rule or reason.
    auto every = [](int, int, char) { return true; };
    RuleTally all = capital_tally(flipped(text, every), text, number, kind);
    if (sum(all.missed, capital_rule_count) != capitals ||
        sum(all.wrong, capital_reason_count) != smalls || all.missed[0] || all.wrong[0])
        __builtin_trap();
    if (!fits_row(capital_tally_message(all, 40))) __builtin_trap();
    // Some letters changed, chosen by the input; the cell under each has its reason.
    auto some = [pattern](int l, int c, char) { return ((l * 7 + c) ^ pattern) % 3 == 0; };
    TextBlock edited = flipped(text, some);
    RuleTally part = capital_tally(edited, text, number, kind);
    int missed = 0, made = 0, asked = 0;
    for (int l = 0; l < text.line_count; ++l)
        for (int c = 0; c < line_capacity && text.lines[l][c]; ++c) {
            char a = text.lines[l][c], e = edited.lines[l][c];
            missed += ascii_is_upper(a) && e != a;
            made += ascii_is_lower(a) && e != a;
            // A few cells asked for their reason (each asking reads the whole text): a
            // changed letter's is its rule's or its reason's, a right one has none.
            if (asked == 3 || (a == e && asked != 1)) continue;
            ++asked;
            std::string why =
                capital_cell_reason(edited, text, number, kind, int16_t(l), int16_t(c));
            std::string expected = a == e              ? ""
                                   : ascii_is_upper(a) ? capital_rule_reason(map.rule[l][c])
                                                       : capital_reason_text(map.small[l][c]);
            if (why != expected) __builtin_trap();
        }
    if (sum(part.missed, capital_rule_count) != missed ||
        sum(part.wrong, capital_reason_count) != made)
        __builtin_trap();
    std::string message = capital_tally_message(part, 40);
    if (!fits_row(message)) __builtin_trap();
}

std::vector<std::string> lines_of(const TextBlock& text) {
    std::vector<std::string> lines;
    for (int l = 0; l < text.line_count; ++l)
        lines.emplace_back(text.lines[l], strnlen(text.lines[l], line_capacity + 1));
    return lines;
}

// What --explain lists of a text: each capital in one word listed, the word as the line has it
// around the capital, its rule one of the capital's. Gives the words listed.
size_t require_each_capital_listed(const TextBlock& text, int number, TextKind kind) {
    std::vector<std::string> lines = lines_of(text);
    std::vector<NamedCapital> listed = capitals_with_rules(lines, number, kind);
    std::vector<std::vector<int>> cover(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) cover[l].assign(lines[l].size(), 0);
    for (const NamedCapital& n : listed) {
        if (n.line < 0 || size_t(n.line) >= lines.size()) __builtin_trap();
        const std::string& line = lines[size_t(n.line)];
        size_t at = size_t(n.column);
        if (at >= line.size() || !ascii_is_upper(line[at]) || n.word.empty()) __builtin_trap();
        // the word's start: back over letters and the apostrophes between them
        auto alpha = [&](size_t c) { return ascii_is_letter(line[c]); };
        size_t start = at;
        while (start > 0 && (alpha(start - 1) || (line[start - 1] == '\'' && start >= 2 &&
                                                  alpha(start - 2) && alpha(start))))
            --start;
        if (line.compare(start, n.word.size(), n.word) != 0) __builtin_trap();
        for (size_t c = start; c < start + n.word.size(); ++c) ++cover[size_t(n.line)][c];
    }
    for (size_t l = 0; l < lines.size(); ++l)
        for (size_t c = 0; c < lines[l].size(); ++c)
            if (ascii_is_upper(lines[l][c]) && cover[l][c] != 1) __builtin_trap();
    return listed.size();
}

// --explain on the file: a line for each word with a capital, as many as the program's own
// texts of the file hold, and the count at the end says so.
void require_explained(const std::string& path, size_t words) {
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    std::FILE* err = std::fopen("/dev/null", "w");
    if (!out || !err) std::abort();
    int status = explain_capitals(path, out, err);
    std::fclose(out);
    std::fclose(err);
    std::string listing(text, length);
    std::free(text);
    if (status != 0) __builtin_trap();
    size_t lines = 0, counted = 0;
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) __builtin_trap();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, path.size() + 1, path + ":") != 0) __builtin_trap();
        if (at == listing.size()) {
            if (std::sscanf(line.c_str() + path.size() + 1, " %zu word", &counted) != 1)
                __builtin_trap();
        } else {
            ++lines;
        }
    }
    if (counted != lines || lines != words) __builtin_trap();
}

int block_capitals(const TextBlock& block) {
    int n = 0;
    for (int l = 0; l < block.line_count; ++l)
        for (const char* p = block.lines[l]; *p; ++p) n += ascii_is_upper(*p);
    return n;
}

// The numbers on the summary line of `file`, after its name.
const char* summary(const std::string& report, const std::string& file) {
    size_t at = report.find("\n" + file + ": ");
    if (at == std::string::npos) __builtin_trap();
    return report.c_str() + at + file.size() + 3;
}

// The groups, paragraphs, capitals and article lines of the summary are what the loaders keep,
// and the capitals that start a sentence are some of the capitals.
void require_counts_loaded(const std::string& report, const std::string& dir) {
    int examples, paragraphs, capitals, starts, lines, article_capitals, article_starts;
    if (std::sscanf(summary(report, dir + "/LEARN.1"),
                    "%d examples, %d paragraphs, %d capitals, %d starting", &examples, &paragraphs,
                    &capitals, &starts) != 4 ||
        std::sscanf(summary(report, dir + "/APPLY.1"), "%d lines, %d capitals, %d starting", &lines,
                    &article_capitals, &article_starts) != 3)
        __builtin_trap();
    lessons_set_dir(dir);
    if (lesson_read(1) != 1 || article_load(1) != 1) __builtin_trap();
    int loaded_capitals = 0;
    for (int p = 0; p < lesson.practice_count; ++p)
        loaded_capitals += block_capitals(lesson.practice[p]);
    if (examples != lesson.example_count || paragraphs != lesson.practice_count ||
        capitals != loaded_capitals || lines != article_text.line_count ||
        article_capitals != block_capitals(article_text))
        __builtin_trap();
    if (starts > capitals || article_starts > article_capitals) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_write_lesson_files(data, size);
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (!out) std::abort();
    check_lessons(dir, out);
    std::fclose(out);
    std::string report = "\n" + std::string(text, length);
    std::free(text);
    // Two files, some forty kinds of finding, at most six lines of each.
    if (length > 64 * 1024) __builtin_trap();
    require_counts_loaded(report, dir);
    // The loaded texts, as the lesson the input picks (or none).
    uint8_t pick = size ? data[size / 2] : 0;
    int number = pick % (lesson_count + 1);
    size_t words = 0;
    for (int p = 0; p < lesson.practice_count; ++p) {
        require_rules_hold(lesson.practice[p], number, TextKind::paragraph, pick);
        words += require_each_capital_listed(lesson.practice[p], 1, TextKind::paragraph);
    }
    require_explained(dir + "/LEARN.1", words);
    require_rules_hold(article_text, 0, TextKind::article, pick);
    require_explained(dir + "/APPLY.1",
                      require_each_capital_listed(article_text, 0, TextKind::article));
    return 0;
}
