// Tools for teachers: a checker for lesson and article files, and printable worksheets.
#pragma once

#include <cstdio>
#include <string>

// Checks every lesson and article file in `dir`, reporting each problem to `out` as
// "FILE:LINE: message", then one summary line per file. Returns 1 when there was an error.
int check_lessons(const std::string& dir, std::FILE* out);

// Prints lesson or article `n` ("lesson" or "article") with its capitals lowered, then the
// answer key. Returns 0, or 2 with a message on `err` when there is no such file.
int print_worksheet(const std::string& dir, const std::string& kind, const std::string& number,
                    std::FILE* out, std::FILE* err);
