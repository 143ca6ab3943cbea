#include "tools/check_internal.h"

#include "lessons/store.h"

#include <algorithm>

namespace {

// An article ends above the prompt on row 23; a title fits the picker from column 7.
constexpr int max_article_lines = 22;
constexpr int max_title = 33;

void check_title(const FileLine& first, Report& report) {
    std::string title = first.bytes;
    size_t start = title.find_first_not_of(' ');
    title.erase(0, start == std::string::npos ? title.size() : start);
    if (int(title.size()) > max_title)
        report.error(1, "the title is " + std::to_string(title.size()) +
                            " characters long; at most 33 fit the picker");
    if (title.empty()) report.error(1, "the first line is the title, and it is empty");
}

// The lines past the store's 25 are not read, and fewer fit the screen.
void check_length(const std::vector<FileLine>& lines, int kept, Report& report) {
    if (kept > max_article_lines)
        report.error(lines[max_article_lines].number,
                     "the article has " + std::to_string(kept) +
                         " lines; at most 22 fit above the prompt on row 23");
    if (int(lines.size()) > block_capacity)
        report.error(lines[block_capacity].number, "an article holds at most 25 lines");
}

// The title stands apart from the text below it; empty lines part the paragraphs. Returns how
// many of the capitals the program keeps start a sentence.
int check_paragraphs(const std::vector<FileLine>& lines, Report& report) {
    int starts = 0;
    std::vector<FileLine> paragraph;
    size_t kept = 0; // of the paragraph's lines, those the program keeps
    for (size_t l = 0; l <= lines.size(); ++l) {
        bool ends = l == lines.size() || lines[l].text.empty() || l == 1;
        if (ends && !paragraph.empty()) {
            starts += check_sentences(paragraph, kept, false, report);
            paragraph.clear();
            kept = 0;
        }
        if (l < lines.size() && !lines[l].text.empty()) {
            paragraph.push_back(lines[l]);
            if (l < size_t(block_capacity)) ++kept;
        }
    }
    return starts;
}

} // namespace

void check_article(const FileText& text, int, Report& report) {
    const std::vector<FileLine>& lines = text.lines;
    int kept = std::min(int(lines.size()), block_capacity);
    int capitals = 0;
    for (const FileLine& line : lines)
        check_width(line, int(line.bytes.size()), "this line", report);
    for (int l = 0; l < kept; ++l) capitals += check_kept_capitals(lines[size_t(l)]);
    if (lines.empty())
        report.error(1, "the file is empty");
    else
        check_title(lines.front(), report);
    check_length(lines, kept, report);
    if (!lines.empty() && capitals == 0)
        report.error(1, "the article has no capital letter to find");
    int starts = check_paragraphs(lines, report);
    check_names(lines, 0, TextKind::article, report);
    report.finish();
    std::fprintf(report.out, "%s: %d lines, %d capitals, %d starting a sentence\n",
                 report.file.c_str(), kept, capitals, starts);
}
