// What the checker's tests share: a lesson that the checker finds nothing wrong with, a way to
// change one of its lines, and the checker's report on a folder.
#pragma once

#include "tests/support.h"
#include "tools/check.h"

#include <string>

// A lesson of one rule, clean; the comments number its lines.
inline constexpr const char* model_lesson = "Lesson 1: The first word of a sentence\n" // 1
                                            "Begin every sentence\n"                   // 2
                                            "with a capital letter.\n"                 // 3
                                            "\n"                                       // 4
                                            "Examples\n"                               // 5
                                            "~The dog runs.\n"                         // 6
                                            "\n"                                       // 7
                                            "~We play ball.\n"                         // 8
                                            "\n"                                       // 9
                                            "Practice\n"                               // 10
                                            "The cat naps.\n"                          // 11
                                            "It is warm.\n"                            // 12
                                            "\n"                                       // 13
                                            "Birds sing.\n"                            // 14
                                            "\n"                                       // 15
                                            "End\n";                                   // 16

// `text` with its line `number` replaced by `lines` (one or more).
inline std::string replace_line(std::string text, int number, const std::string& lines) {
    size_t start = 0;
    for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
    return text.replace(start, text.find('\n', start) - start, lines);
}

struct Checked {
    int status;
    std::string text;
};

// The checker's report on the lessons in `dir`. Paths are reported in full; the tests look at
// the file's name on.
inline Checked check_dir(const std::string& dir) {
    int status = 0;
    std::string text = written_by([&](std::FILE* out) { status = check_lessons(dir, out); });
    for (size_t at; (at = text.find(dir + "/")) != std::string::npos;)
        text.erase(at, dir.size() + 1);
    return {status, text};
}
