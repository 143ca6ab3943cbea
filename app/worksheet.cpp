/*
 * Prints a lesson or an article as an exercise without capitals, followed by the same text with
 * them as the answer key. The arguments and the file are checked first, so a failure returns 2
 * with a message on `err` and nothing written to `out`. The text is then loaded into the shared
 * `lesson` or `article_text`, which the printing helpers read, so a call replaces what was there.
 */
#include "app/worksheet.h"

#include "hosts/common/excerpt.h"
#include "lessons/picker.h"
#include "lessons/store.h"
#include "platform/pc.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// Why a file that is there cannot be read, or null when it can.
const char* unreadable(const std::string& path) {
    const char* why = nullptr;
    std::FILE* file = dos_open_read(path.c_str(), &why);
    if (file) std::fclose(file);
    // The open may fail without giving a reason; the text for EIO then stands in, since null would
    // mean that the file can be read.
    return file ? nullptr : why ? why : std::strerror(EIO);
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string trimmed(const TextBlock& block, int i) {
    std::string s = block.lines[i];
    // On a line of spaces only, the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void print_block(const TextBlock& block, bool lower, const char* indent, std::FILE* out) {
    for (int i = 0; i < block.line_count; ++i) {
        std::string s = trimmed(block, i);
        // An empty line gets no indent, so no trailing spaces are printed.
        std::fprintf(out, "%s%s\n", s.empty() ? "" : indent, (lower ? lowered(s) : s).c_str());
    }
}

void print_paragraphs(bool lower, std::FILE* out) {
    for (int p = 0; p < lesson.practice_count; ++p) {
        // The number takes four columns (" 1. "), the width of the indent that later lines of the
        // paragraph get.
        std::fprintf(out, "%2d. ", p + 1);
        for (int i = 0; i < lesson.practice[p].line_count; ++i) {
            std::string s = trimmed(lesson.practice[p], i);
            std::fprintf(out, "%s%s\n", i ? "    " : "", (lower ? lowered(s) : s).c_str());
        }
        std::fputs("\n", out);
    }
}

bool parse_number(const std::string& s, int lo, int hi, int& n) {
    // Digits only, and two at most, so that stoi cannot throw; "0" passes here and fails the
    // range.
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), ::isdigit)) return false;
    n = std::stoi(s);
    return n >= lo && n <= hi;
}

} // namespace

int print_worksheet(const std::string& dir, const std::string& kind, const std::string& number,
                    std::FILE* out, std::FILE* err) {
    bool is_lesson = kind == "lesson";
    if (!is_lesson && kind != "article") {
        std::fprintf(err, "quillby: --worksheet takes \"lesson N\" or \"article N\", not %s\n",
                     excerpt(kind).c_str());
        return 2;
    }
    int n = 0;
    std::string path = dir + (is_lesson ? "/LEARN." : "/APPLY.") + number;
    // The number is checked before the file is looked for, so the path is used only with one or
    // two digits at its end.
    if (!parse_number(number, 1, is_lesson ? lesson_count : article_count, n) ||
        dos_file_missing(path.c_str())) {
        std::fprintf(err,
                     "quillby: there is no %s %s in %s (lessons are 1 to 20, articles 1 to 10)\n",
                     kind.c_str(), excerpt(number).c_str(), dir.c_str());
        return 2;
    }
    if (const char* why = unreadable(path)) {
        std::fprintf(err, "quillby: cannot read %s: %s\n", path.c_str(), why);
        return 2;
    }
    // The loaders take no directory, only a number, so it has to be set before them.
    lessons_set_dir(dir);
    bool loaded = is_lesson ? lesson_read(int16_t(n)) != 0 : article_load(int16_t(n)) != 0;
    if (!loaded) {
        std::fprintf(err, "quillby: cannot read %s\n", path.c_str());
        return 2;
    }
    if (is_lesson ? lesson.practice_count == 0 : article_text.line_count == 0) {
        std::fprintf(err, "quillby: %s has %s to print; see quillby --check\n", path.c_str(),
                     is_lesson ? "no practice paragraph" : "no lines");
        return 2;
    }
    if (is_lesson) {
        lesson_captions_load();
        // Captions count from 0: lesson 5 has caption 4.
        std::fprintf(out, "Lesson %d: %s\n\n", n, lesson_caption_trimmed(int16_t(n - 1)).c_str());
        // The rule keeps its capitals; only the paragraphs are lowered for the pupil.
        print_block(lesson.rule, false, "", out);
        std::fputs("\nPut in the capital letters.\n\n", out);
        print_paragraphs(true, out);
        std::fputs("Answer key\n\n", out);
        print_paragraphs(false, out);
    } else {
        std::fprintf(out, "Article %d\n\nPut in the capital letters.\n\n", n);
        print_block(article_text, true, "    ", out);
        std::fputs("\nAnswer key\n\n", out);
        print_block(article_text, false, "    ", out);
    }
    return 0;
}
