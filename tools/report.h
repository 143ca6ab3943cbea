// A tool for teachers: what the results file says, as a table per pupil or as a web page.
#pragma once

#include "tools/class_list.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// A class list beside the results: its pupils with no rows yet are named, and so are the
// pupils of the results who are not on it (a name typed two ways, say).
struct ReportClassList {
    std::string path;
    std::vector<ClassName> names;
};

// Reads the results file at `path` and writes a table per pupil of each lesson and article
// (attempts, best and last score, last date) to `out`, or with `html_path` the same as one
// web page there, with a bar chart per pupil. Each row it cannot read is skipped with a
// warning on `warn` naming its line (the first few of them, then how many more). Returns 0,
// or 2 when the file cannot be read, and 1 when the page cannot be written. The caller makes
// sure that the page is not the results file. What goes to `out` is left for the caller to
// flush.
int report_results(const std::string& path, const std::optional<std::string>& html_path,
                   std::FILE* out, std::FILE* warn, const ReportClassList* class_list = nullptr);
