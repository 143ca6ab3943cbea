// The rows of a class's results, from one results file or from every pupil's file of a class
// folder, with the rows that cannot be read skipped and warned of: what the report and the
// record store's sender both read.
#pragma once

#include "tools/results_read.h"

#include <cstdio>
#include <functional>
#include <string>

struct RowsRead {
    long skipped = 0;        // lines that are no row
    long by_rule_unread = 0; // rows read without their by_rule field
    long in_text_unread = 0; // and without their in_text field
    long unread_files = 0;   // files of a class folder that could not be read
};
using RowSeen = std::function<void(const std::string& file, long line, const ResultRow& row)>;
// Calls `seen` for each row of the file at `path`, or of each pupil's file when it names a class
// folder, with the file and the line it is on. In a class folder a row is read only from the
// file its pupil's name leads to: a pupil may write what they like in their own file, but not
// rows for another. Each row skipped is warned of on `warn`, naming its line (the first few,
// then how many more), and so is each file of a class folder that cannot be read. False, said on
// `warn`, when the results file or the folder cannot be read.
bool for_each_result(const std::string& path, const RowSeen& seen, RowsRead& read, std::FILE* warn);
