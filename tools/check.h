// A tool for teachers: a checker for lesson and article files.
#pragma once

#include <cstdio>
#include <string>

// Checks every lesson and article file in `dir`, reporting each problem to `out` as
// "FILE:LINE: message", then one summary line per file. Returns 1 when there was an error.
int check_lessons(const std::string& dir, std::FILE* out);
