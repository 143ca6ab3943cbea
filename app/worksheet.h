// A tool for teachers: printable worksheets of a lesson's paragraphs or an article.
#pragma once

#include <cstdio>
#include <string>

// Prints lesson or article `n` ("lesson" or "article") with its capitals lowered, then the
// answer key. Returns 0, or 2 with a message on `err` when there is no such file.
int print_worksheet(const std::string& dir, const std::string& kind, const std::string& number,
                    std::FILE* out, std::FILE* err);
