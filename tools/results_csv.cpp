/*
 * Builds one CSV line from a result record, its columns in the order of the current header. Free
 * text (the pupil's name and the title) goes through quoting, while numbers, the activity and the
 * rule fields are written bare. A value that does not apply leaves its column empty but keeps its
 * comma, so later columns do not shift.
 */
#include "tools/results_csv.h"

#include "base/cp437.h"
#include "tools/results_by_rule.h"

#include <cstdio>

// The order must stay that of the fields results_row appends.
const char results_header[] =
    "time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed,by_rule,in_text";
const char results_header_before_in_text[] =
    "time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed,by_rule";
const char results_header_before_rules[] =
    "time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed";

namespace {

bool formula_start(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string screen_text_as_utf8(std::string_view text) {
    // Blanks are cut while each character is still one byte; a title of blanks alone becomes
    // empty.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string out;
    for (char c : text) out += cp437_to_utf8(uint8_t(c));
    return out;
}

void append_number(std::string& out, int value) {
    out += ',';
    if (value >= 0) out += std::to_string(value);
}

} // namespace

bool csv_needs_neutral_prefix(std::string_view text) {
    // Looking past apostrophes means '=1 gets another and becomes ''=1, so it stays distinct from
    // =1, which is written '=1.
    size_t i = text.find_first_not_of('\'');
    return i != std::string_view::npos && formula_start(text[i]);
}

const char* activity_name(Activity activity) {
    switch (activity) {
    case Activity::learn: return "Learn";
    case Activity::practice: return "Practice";
    case Activity::apply: return "Apply";
    case Activity::corrections: return "Corrections";
    case Activity::review: return "Review";
    case Activity::placement: return "Placement";
    }
    return "";
}

std::string csv_text(std::string_view text) {
    std::string out = "\"";
    if (csv_needs_neutral_prefix(text)) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string iso8601_local(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // By hand rather than by strftime, whose tables of names and formats the browser build
    // would carry for this one line.
    long offset = local.tm_gmtoff / 60;
    // The sign is taken before the division: at -30 minutes the hours are 0 and could not carry
    // it. An offset of -210 minutes gives -03:30.
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                          local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, sign, offset / 60, offset % 60);
    return std::string(text, size_t(n));
}

std::string results_row(const std::string& time, const std::string& pupil, const ResultRecord& r) {
    std::string out = time;
    out += ',';
    out += csv_text(pupil);
    out += ',';
    out += activity_name(r.activity);
    append_number(out, r.number);
    out += ',';
    out += csv_text(screen_text_as_utf8(r.title ? r.title : ""));
    out += ',';
    // Paragraph 2 of 5 is written "2 of 5"; with paragraph 0 the column stays empty.
    if (r.paragraph > 0) out += std::to_string(r.paragraph) + " of " + std::to_string(r.paragraphs);
    // An attempt of 0 is passed as -1 to leave the column empty, whereas a score of 0 is written
    // as 0.
    append_number(out, r.attempt > 0 ? r.attempt : -1);
    append_number(out, r.score);
    append_number(out, r.right);
    append_number(out, r.wrong);
    append_number(out, r.missed);
    out += ',';
    out += by_rule_field(r.by_rule);
    out += ',';
    out += in_text_field(r.in_text);
    out += '\n';
    return out;
}

std::string results_row_now(const std::string& pupil, const ResultRecord& record) {
    return results_row(iso8601_local(std::time(nullptr)), pupil, record);
}
