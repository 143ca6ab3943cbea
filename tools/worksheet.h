// A tool for teachers: printable worksheets of a lesson's paragraphs or an article.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Prints lesson or article `n` ("lesson" or "article") with its capitals lowered, a name and
// date line and a writing line under each line of text, then the answer key on a page of its
// own (after a form feed). With `html_path`, writes the same to that file as a web page made
// to print, and prints nothing. Returns 0; 2 with a message on `err` when there is no such
// file; 1 when the page cannot be written. The caller makes sure that the page is not a file
// the worksheet reads.
int print_worksheet(const std::string& dir, const std::string& kind, const std::string& number,
                    const std::optional<std::string>& html_path, std::FILE* out, std::FILE* err);
