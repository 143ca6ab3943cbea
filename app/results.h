// The results file: one CSV row for each score box shown and each lesson or correction pass
// finished, appended whole and flushed to the disk, by any number of pupils at once.
#pragma once

#include "lessons/results.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

extern const char results_header[];
// The header of files written before the by_rule column; such files are read and appended to.
extern const char results_header_before_rules[];

const char* activity_name(Activity activity);

// A text field as a spreadsheet reads it back as text: quoted, with its quotes doubled, and
// an apostrophe in front of a text that a spreadsheet would otherwise take for a formula (one
// that begins with = + - @, a tab or a carriage return, after any apostrophes).
std::string csv_text(std::string_view text);
// The time as ISO 8601 with the offset from UTC, as in 2026-03-09T14:05:00+01:00.
std::string iso8601_local(std::time_t when);
// One row of the file, its line end included. The title's characters are taken as the screen
// shows them and written as UTF-8, without the blanks around it.
std::string results_row(const std::string& time, const std::string& pupil,
                        const ResultRecord& record);

// The bytes of the control character at s[i]: 1 for a C0 control or DEL, 2 for a C1 control
// as UTF-8 writes it (C2 80 to C2 9F), 0 for anything else.
size_t control_length(std::string_view s, size_t i);
constexpr size_t pupil_name_limit = 200;
// A pupil's name is refused when it is empty, longer than the limit or holds a control
// character.
bool pupil_name_valid(std::string_view name, std::string& error);
// The login name of the user running the program; empty when there is none.
std::string login_name();

// One row as read back. The views point into the line or into the reader's scratch space.
struct ResultRow {
    std::string_view time, pupil, title;
    Activity activity;
    int number, paragraph, paragraphs, attempt, score, right, wrong, missed; // -1 when empty
    RuleTally by_rule; // empty in rows written before it
};
enum class RowKind { result, header, unreadable };
struct RowReader {
    std::string scratch;
    std::string why; // what was wrong with an unreadable row
};
RowKind read_result_row(std::string_view line, ResultRow& row, RowReader& reader);
// The longest line read back whole; no row the program writes comes near it.
constexpr size_t results_line_limit = 4096;
// Calls `line` for each line of the file, without its line end, with its number from 1; a
// line longer than the limit is cut to a few bytes more than the limit. Only a regular file
// is read. False when the file cannot be read (`error` says why; a missing file sets `missing`).
bool for_each_line(const std::string& path,
                   const std::function<void(long number, std::string_view line)>& line,
                   std::string& error, bool* missing = nullptr);

// Opens the file for appending, creating it when it is not there, and installs the keeper of
// results. False, with a one-line message, when it cannot be opened.
bool results_file_open(const std::string& path, const std::string& pupil, std::string& error);
// Sets the pickers' marks from the rows this pupil already has in the file.
void results_file_load_marks(const std::string& path, const std::string& pupil);
// Appends one row as the keeper does; false when it could not be written whole.
bool results_file_append(const ResultRecord& record);
// Closes the file; reports rows that could not be written to `err`, and returns 1 then.
int results_file_close(std::FILE* err);
