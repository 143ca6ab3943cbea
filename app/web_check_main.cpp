// The teachers' checker in a browser page: a program of its own, which the page fetches only
// when a teacher first chooses lesson files, so that the lessons start without it. The page
// gives it the built-in lessons in /LESSONS and the chosen files in a folder of their own.
#include "app/lessons_overlay.h"
#include "tools/check.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The chosen files over the built-in lessons, through the checker. Returns the findings;
// `*errors` is set when there was an error and the files must not be kept.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_check_lessons(const char* chosen, int* errors) {
    static std::string findings;
    const std::string candidate = "/candidate";
    lessons_overlay("/LESSONS", chosen, candidate);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    *errors = out ? check_lessons(candidate, out) : 1;
    if (out) std::fclose(out);
    findings = text ? std::string(text, size) : "the lessons could not be checked";
    std::free(text);
    return findings.c_str();
}
