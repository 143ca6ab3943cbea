// A tool for teachers: a checker for lesson and article files.
#pragma once

#include <cstdio>
#include <string>

// Checks every lesson and article file in `dir`, reporting each problem to `out` as
// "FILE:LINE: message", then one summary line per file. Returns 1 when there was an error.
int check_lessons(const std::string& dir, std::FILE* out);
// "LEARN.4" gives 4 and a lesson, "APPLY.2" 2 and an article (`article` set); 0 for any other
// file name.
int check_file_number(const std::string& name, bool& article);
// Checks the one lesson (`name` LEARN.N) or article (APPLY.N) at `path` as the folder's check
// checks it, reporting to `out` in the same form. Returns 1 when there was an error, and when
// `name` is neither.
int check_lesson_file(const std::string& path, const std::string& name, std::FILE* out);
