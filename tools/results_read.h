// Reading a results file back: its lines, and each line as a row.
#pragma once

#include "lessons/capital_rules.h"
#include "lessons/results.h"
#include "lessons/rule_counts.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// One row as read back. The views point into the line or into the reader's scratch space.
struct ResultRow {
    std::string_view time, pupil, title;
    Activity activity;
    int number, paragraph, paragraphs, attempt, score, right, wrong, missed; // -1 when empty
    RuleTally by_rule; // empty in rows written before it
    // False when the by_rule field is not of its form (a hand edit): it counts nothing, and
    // the rest of the row, its score and the mark it gives, is read all the same.
    bool by_rule_read = true;
    RuleCounts in_text;       // empty in rows written before it
    bool in_text_read = true; // as by_rule_read, for the in_text field
};
enum class RowKind { result, header, unreadable };
struct RowReader {
    std::string scratch;
    std::string why; // what was wrong with an unreadable row
};
RowKind read_result_row(std::string_view line, ResultRow& row, RowReader& reader);
// The row of `line` when it is one of `pupil`'s; false for any other line (another pupil's, a
// header, a line that is no row).
bool pupil_result_row(std::string_view line, std::string_view pupil, RowReader& reader,
                      ResultRow& row);
// The lesson or article a row marks as finished in the pickers; false for one that finishes
// nothing.
bool result_mark(const ResultRow& row, std::pair<Activity, int16_t>& mark);
// Both: what `line`, a row of `pupil`'s, marks as finished.
bool result_row_mark(std::string_view line, std::string_view pupil, RowReader& reader,
                     std::pair<Activity, int16_t>& mark);
// The longest line read back whole; no row the program writes comes near it.
constexpr size_t results_line_limit = 4096;
// Calls `line` for each line of the file, without its line end, with its number from 1; a
// line longer than the limit is cut to a few bytes more than the limit. Only a regular file
// is read. False when the file cannot be read (`error` says why; a missing file sets `missing`).
bool for_each_line(const std::string& path,
                   const std::function<void(long number, std::string_view line)>& line,
                   std::string& error, bool* missing = nullptr);
// Calls `line` for each line of the file that holds `needle`, without its line end, looking at
// no other line: far quicker than for_each_line when few lines hold it. A line too long to be
// a row may be left out. False when the file cannot be read (`error` says why).
// With `stop`, the reading ends early once it is set.
bool for_each_line_holding(const std::string& path, std::string_view needle,
                           const std::function<void(std::string_view line)>& line,
                           std::string& error, const std::atomic<bool>* stop = nullptr);
