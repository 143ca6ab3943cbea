#include "app/worksheet.h"

#include "lessons/picker.h"
#include "lessons/store.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

bool file_exists(const std::string& path) {
    return bool(std::ifstream(path));
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string trimmed(const TextBlock& block, int i) {
    std::string s = block.lines[i];
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void print_block(const TextBlock& block, bool lower, const char* indent, std::FILE* out) {
    for (int i = 0; i < block.line_count; ++i) {
        std::string s = trimmed(block, i);
        std::fprintf(out, "%s%s\n", indent, (lower ? lowered(s) : s).c_str());
    }
}

void print_paragraphs(bool lower, std::FILE* out) {
    for (int p = 0; p < lesson.practice_count; ++p) {
        std::fprintf(out, "%2d. ", p + 1);
        for (int i = 0; i < lesson.practice[p].line_count; ++i) {
            std::string s = trimmed(lesson.practice[p], i);
            std::fprintf(out, "%s%s\n", i ? "    " : "", (lower ? lowered(s) : s).c_str());
        }
        std::fputs("\n", out);
    }
}

bool parse_number(const std::string& s, int lo, int hi, int& n) {
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), ::isdigit)) return false;
    n = std::stoi(s);
    return n >= lo && n <= hi;
}

} // namespace

int print_worksheet(const std::string& dir, const std::string& kind, const std::string& number,
                    std::FILE* out, std::FILE* err) {
    bool is_lesson = kind == "lesson";
    if (!is_lesson && kind != "article") {
        std::fprintf(err, "quillby: --worksheet takes \"lesson N\" or \"article N\", not \"%s\"\n",
                     kind.c_str());
        return 2;
    }
    int n = 0;
    std::string path = dir + (is_lesson ? "/LEARN." : "/APPLY.") + number;
    if (!parse_number(number, 1, is_lesson ? 20 : 10, n) || !file_exists(path)) {
        std::fprintf(err,
                     "quillby: there is no %s %s in %s (lessons are 1 to 20, articles 1 to 10)\n",
                     kind.c_str(), number.c_str(), dir.c_str());
        return 2;
    }
    lessons_set_dir(dir);
    if (is_lesson) {
        lesson_load(int16_t(n));
        lesson_captions_load();
        std::fprintf(out, "Lesson %d: %s\n\n", n, lesson_caption_trimmed(int16_t(n - 1)).c_str());
        print_block(lesson.rule, false, "", out);
        std::fputs("\nPut in the capital letters.\n\n", out);
        print_paragraphs(true, out);
        std::fputs("Answer key\n\n", out);
        print_paragraphs(false, out);
    } else {
        article_load(int16_t(n));
        std::fprintf(out, "Article %d\n\nPut in the capital letters.\n\n", n);
        print_block(article_text, true, "    ", out);
        std::fputs("\nAnswer key\n\n", out);
        print_block(article_text, false, "    ", out);
    }
    return 0;
}
