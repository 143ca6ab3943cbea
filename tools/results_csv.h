// A results row as it is written: one CSV line for each score box shown and each lesson or
// correction pass finished.
#pragma once

#include "lessons/results.h"

#include <ctime>
#include <string>
#include <string_view>

extern const char results_header[];
// The headers of files written before the in_text column and before the by_rule one; such
// files are read and appended to.
extern const char results_header_before_in_text[];
extern const char results_header_before_rules[];

const char* activity_name(Activity activity);

// A text field as a spreadsheet reads it back as text: quoted, with its quotes doubled, and
// an apostrophe in front of a text that a spreadsheet would otherwise take for a formula (one
// that begins with = + - @, a tab or a carriage return, after any apostrophes).
std::string csv_text(std::string_view text);
// Whether a text begins, after any apostrophes, with a character that starts a formula.
bool csv_needs_neutral_prefix(std::string_view text);
// The time as ISO 8601 with the offset from UTC, as in 2026-03-09T14:05:00+01:00.
std::string iso8601_local(std::time_t when);
// One row of the file, its line end included. The title's characters are taken as the screen
// shows them and written as UTF-8, without the blanks around it.
std::string results_row(const std::string& time, const std::string& pupil,
                        const ResultRecord& record);
// The row of a record kept now, as the results file and the page keep it.
std::string results_row_now(const std::string& pupil, const ResultRecord& record);
