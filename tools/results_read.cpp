/*
 * Reads a results file back in two stages: bytes into lines, then a line into a checked row.
 * for_each_line walks the whole file and carries an unfinished line from one chunk to the next,
 * while for_each_line_holding searches each chunk for a needle and cuts out lines only around the
 * hits. read_result_row tells headers from rows, splits the fields and checks them in order,
 * leaving the reason for a refusal in the reader. A row has to be used before its line or the
 * reader's scratch changes.
 */
#include "tools/results_read.h"

#include "base/number.h"
#include "platform/pc.h"
#include "tools/results_by_rule.h"
#include "tools/results_csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int field_count = 13;
constexpr int field_count_before_in_text = 12;
constexpr int field_count_before_rules = 11;

// An empty field gives -1.
bool parse_optional(std::string_view s, int& value, int low, int high) {
    value = -1;
    return s.empty() || parse_bounded(s, low, high, value);
}

bool digits(std::string_view s, size_t from, size_t n) {
    // The size is tested at each step, so a string that is too short gives false instead of being
    // read past its end.
    for (size_t i = from; i < from + n; ++i)
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    return true;
}

// YYYY-MM-DDTHH:MM:SS then +HH:MM, -HH:MM or Z.
bool valid_time(std::string_view t) {
    // Date and time take 19 characters and the shortest zone, Z, one more, hence 20; the size is
    // tested first so that the single characters can be indexed.
    if (t.size() < 20 || !digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' ||
        !digits(t, 8, 2) || t[10] != 'T' || !digits(t, 11, 2) || t[13] != ':' ||
        !digits(t, 14, 2) || t[16] != ':' || !digits(t, 17, 2))
        return false;
    std::string_view zone = t.substr(19);
    if (zone == "Z") return true;
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits(zone, 1, 2) &&
           zone[3] == ':' && digits(zone, 4, 2);
}

bool parse_activity(std::string_view s, Activity& a) {
    // An activity missing from this list makes its rows unreadable, so a new one has to be added
    // here as well.
    for (Activity x : {Activity::learn, Activity::practice, Activity::apply, Activity::corrections,
                       Activity::review, Activity::placement}) {
        if (s == activity_name(x)) {
            a = x;
            return true;
        }
    }
    return false;
}

// "P of N", as the heading over a Practice paragraph says it.
bool parse_paragraph(std::string_view s, int& p, int& n) {
    p = n = -1;
    if (s.empty()) return true;
    size_t of = s.find(" of ");
    // "2 of 5" gives p = 2 and n = 5, the 4 stepping over " of "; "6 of 5" is refused because p
    // may not pass n.
    return of != std::string_view::npos && parse_bounded(s.substr(0, of), 1, 99, p) &&
           parse_bounded(s.substr(of + 4), 1, 99, n) && p <= n;
}

// Splits a line into its fields, taking quotes as the standard has them; quoted fields are
// unescaped into `scratch`, which is sized beforehand so that the views stay valid.
bool split_fields(std::string_view line, std::string_view* fields, RowReader& r) {
    r.scratch.clear();
    // Unescaping never lengthens a field, so all the quoted fields of a line together fit in its
    // size. The appends below then never reallocate, which would leave `base` and the views
    // already handed out dangling.
    r.scratch.reserve(line.size());
    const char* base = r.scratch.data();
    size_t i = 0;
    for (int f = 0;; ++f) {
        // Tested before fields[f] is written, since the caller's array has just field_count
        // places.
        if (f == field_count) {
            r.why = "more than " + std::to_string(field_count) + " fields";
            return false;
        }
        if (i < line.size() && line[i] == '"') {
            size_t start = r.scratch.size();
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    r.why = "a quote that is not closed";
                    return false;
                }
                if (line[i] == '"') {
                    // Two quotes in a row stand for one: "a ""b""" between its outer quotes comes
                    // out as a "b". A single quote ends the field.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        r.scratch += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                r.scratch += line[i++];
            }
            fields[f] = std::string_view(base + start, r.scratch.size() - start);
            if (i < line.size() && line[i] != ',') {
                r.why = "text after a closing quote";
                return false;
            }
        } else {
            // After a comma at the very end of the line, i equals its size: find gives npos and
            // substr an empty view, so a trailing comma adds one empty field.
            size_t end = line.find(',', i);
            if (end == std::string_view::npos) end = line.size();
            fields[f] = line.substr(i, end - i);
            if (fields[f].find('"') != std::string_view::npos) {
                r.why = "a quote inside an unquoted field";
                return false;
            }
            i = end;
        }
        if (i >= line.size()) {
            // Rows from before the last one or two columns were added are shorter, so three counts
            // are accepted: 13, 12 and 11.
            if (f + 1 != field_count && f + 1 != field_count_before_in_text &&
                f + 1 != field_count_before_rules) {
                r.why = "only " + std::to_string(f + 1) + " of the " + std::to_string(field_count) +
                        " fields";
                return false;
            }
            return true;
        }
        ++i; // the comma
    }
}

std::string_view without_neutral_prefix(std::string_view s) {
    // The apostrophe goes only when the text after it would have needed one, so an apostrophe that
    // belongs to a name or title stays.
    if (!s.empty() && s[0] == '\'' && csv_needs_neutral_prefix(s.substr(1))) s.remove_prefix(1);
    return s;
}

} // namespace

// A row refused part way keeps the fields set so far, and the rest may still hold the values of an
// earlier line when the caller reuses the row. Its contents mean something only when the result is
// RowKind::result.
RowKind read_result_row(std::string_view line, ResultRow& row, RowReader& reader) {
    if (line == results_header || line == results_header_before_in_text ||
        line == results_header_before_rules)
        return RowKind::header;
    if (line.size() > results_line_limit) {
        reader.why = "longer than " + std::to_string(results_line_limit) + " bytes";
        return RowKind::unreadable;
    }
    // Views begin empty, so a row of 11 fields leaves f[11] and f[12] empty for the rule parsers
    // below, and one of 12 leaves only f[12] so.
    std::string_view f[field_count];
    if (!split_fields(line, f, reader)) return RowKind::unreadable;
    auto bad = [&](const char* what) {
        reader.why = what;
        return RowKind::unreadable;
    };
    if (!valid_time(f[0])) return bad("the time is not a date and time with its offset");
    row.time = f[0];
    row.pupil = without_neutral_prefix(f[1]);
    if (row.pupil.empty()) return bad("no pupil");
    if (!parse_activity(f[2], row.activity)) return bad("an activity that is not known");
    if (!parse_bounded(f[3], 1, 9999, row.number)) return bad("no lesson or article number");
    row.title = without_neutral_prefix(f[4]);
    if (!parse_paragraph(f[5], row.paragraph, row.paragraphs)) return bad("a bad paragraph");
    if (!parse_optional(f[6], row.attempt, 1, 99999)) return bad("a bad try");
    if (!parse_optional(f[7], row.score, 0, 100)) return bad("a score that is not 0 to 100");
    if (!parse_optional(f[8], row.right, 0, 99999) || !parse_optional(f[9], row.wrong, 0, 99999) ||
        !parse_optional(f[10], row.missed, 0, 99999))
        return bad("a count that is not a number");
    row.by_rule_read = parse_by_rule_field(f[11], row.by_rule);
    // Cleared so that counts parsed before the field went wrong do not reach a caller that adds
    // them up.
    if (!row.by_rule_read) row.by_rule = RuleTally{};
    row.in_text_read = parse_in_text_field(f[12], row.in_text);
    if (!row.in_text_read) row.in_text = RuleCounts{};
    // These activities must have both a score and a try; the others may leave them empty, which is
    // read as -1.
    bool scored = row.activity == Activity::practice || row.activity == Activity::apply ||
                  row.activity == Activity::review || row.activity == Activity::placement;
    if (scored && (row.score < 0 || row.attempt < 0)) return bad("a score box without its score");
    if (row.activity == Activity::practice && row.paragraph < 0)
        return bad("a Practice row without its paragraph");
    return RowKind::result;
}

// The row is filled in even when the pupil is another one, so after false it must not be taken for
// this pupil's.
bool pupil_result_row(std::string_view line, std::string_view pupil, RowReader& reader,
                      ResultRow& row) {
    return read_result_row(line, row, reader) == RowKind::result && row.pupil == pupil;
}

bool result_mark(const ResultRow& row, std::pair<Activity, int16_t>& mark) {
    if (!results_finishes(row.activity, int16_t(row.score), int16_t(row.paragraph),
                          int16_t(row.paragraphs)))
        return false;
    // The casts lose nothing for a row that was read: its number is at most 9999, its score at
    // most 100 and its paragraphs at most 99.
    mark = {row.activity, int16_t(row.number)};
    return true;
}

bool result_row_mark(std::string_view line, std::string_view pupil, RowReader& reader,
                     std::pair<Activity, int16_t>& mark) {
    // A row local to the call is enough, as the mark holds plain values and no view into the line
    // or the reader.
    ResultRow row;
    return pupil_result_row(line, pupil, reader, row) && result_mark(row, mark);
}

bool for_each_line(const std::string& path,
                   const std::function<void(long number, std::string_view line)>& line,
                   std::string& error, bool* missing) {
    const char* why = nullptr;
    int fd = dos_open_file(path.c_str(), DosAccess::read, &why);
    if (fd < 0) {
        if (missing) *missing = dos_file_missing(path.c_str());
        error = why;
        return false;
    }
    if (missing) *missing = false;
    constexpr size_t chunk = 1 << 20;
    std::vector<char> buffer(chunk);
    std::string carry; // a line that runs over the end of a chunk
    long number = 0;
    auto emit = [&](std::string_view text) {
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // A spreadsheet that saved the file may have put a byte order mark in front.
        if (number == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        line(++number, text);
    };
    for (;;) {
        ssize_t n = read(fd, buffer.data(), chunk);
        // A signal came before any byte was read, which is no failure of the file, so the read is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        std::string_view data(buffer.data(), size_t(n));
        for (;;) {
            size_t end = data.find('\n');
            // Past the limit, the rest of a long line is dropped; a few bytes more than the
            // limit are kept, so that what is left after a line end and a byte order mark are
            // taken off still tells the caller that it was too long.
            constexpr size_t kept = results_line_limit + 8;
            auto keep = [&](std::string_view part) {
                if (carry.size() < kept) carry.append(part.substr(0, kept - carry.size()));
            };
            // No line end is left in this chunk: the tail waits in `carry` for the next one. If
            // the chunk ended exactly on a line end the tail is empty, and nothing is carried.
            if (end == std::string_view::npos) {
                keep(data);
                break;
            }
            // A line that lies within one chunk is passed on as a view of the buffer, without a
            // copy. Only one that crosses chunks is joined: "ab" carried and "cd\n" read next give
            // "abcd".
            std::string_view text = data.substr(0, std::min(end, kept));
            if (!carry.empty()) {
                keep(data.substr(0, end));
                text = carry;
            }
            emit(text);
            // Cleared only after emit, because `text` may be a view of it.
            carry.clear();
            data.remove_prefix(end + 1);
        }
    }
    close(fd);
    // A last line without a line end is still a line; a file that ends with one gives no empty
    // line more.
    if (!carry.empty()) emit(carry);
    return true;
}

namespace {

// Each line in data[0, size) that holds the needle, with the line end, '\r' and, at the start
// of the file, a byte order mark taken off. With `skip_first`, the first line is the end of
// one too long to be a row.
void lines_holding(const char* data, size_t size, std::string_view needle, bool skip_first,
                   bool file_start, const std::function<void(std::string_view)>& line) {
    size_t pos = 0;
    if (skip_first) {
        const void* end = std::memchr(data, '\n', size);
        pos = end ? size_t(static_cast<const char*>(end) - data) + 1 : size;
    }
    // The needle is looked for first and the line's ends only around a hit. In "ab\ncx\n" with the
    // needle "x", the hit is at 4, the line runs from 3 to 5, and the search goes on from 6.
    while (pos < size) {
        const void* hit = memmem(data + pos, size - pos, needle.data(), needle.size());
        if (!hit) return;
        size_t at = size_t(static_cast<const char*>(hit) - data);
        // The search back stops at `pos`, where a line begins, so lines already dealt with are not
        // gone over again.
        const void* before = memrchr(data + pos, '\n', at - pos);
        size_t start = before ? size_t(static_cast<const char*>(before) - data) + 1 : pos;
        const void* after = std::memchr(data + at, '\n', size - at);
        size_t end = after ? size_t(static_cast<const char*>(after) - data) : size;
        std::string_view text(data + start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (file_start && start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        line(text);
        // Going on past the line end means that a line holding the needle twice is passed on once.
        pos = end + 1;
    }
}

} // namespace

bool for_each_line_holding(const std::string& path, std::string_view needle,
                           const std::function<void(std::string_view line)>& line,
                           std::string& error, const std::atomic<bool>* stop) {
    if (needle.empty())
        return for_each_line(
            path, [&](long, std::string_view l) { line(l); }, error);
    const char* why = nullptr;
    int fd = dos_open_file(path.c_str(), DosAccess::read, &why);
    if (fd < 0) {
        error = why;
        return false;
    }
    // Chunks of a MiB, in a buffer left unfilled, so that a small file touches only the little
    // of it that it reads into, and a stop is seen soon.
    constexpr size_t chunk = 1 << 20;
    // What is left at the front before a read is at most the limit and 8 bytes, so a whole chunk
    // after it still fits.
    std::unique_ptr<char[]> storage(new char[chunk + results_line_limit + 16]);
    char* const buffer = storage.get();
    size_t have = 0; // bytes of a line not yet ended, at the front
    bool skipping = false, file_start = true;
    for (;;) {
        ssize_t n = read(fd, buffer + have, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        have += size_t(n);
        // At the end of the file everything left is searched, so a last line without a line end
        // counts too. Before that, only the bytes up to the last line end are, and a needle in a
        // half-read line waits for the rest of it.
        size_t complete = have;
        if (n > 0) {
            const void* last = memrchr(buffer, '\n', have);
            complete = last ? size_t(static_cast<const char*>(last) - buffer) + 1 : 0;
        }
        lines_holding(buffer, complete, needle, skipping, file_start, line);
        // With no line end found yet the flags stay as they are: the next bytes still belong to
        // the same line.
        if (complete > 0) {
            skipping = false;
            file_start = false;
        }
        // The unfinished line moves to the front, where the next read adds to it; memmove, since
        // the two ranges may overlap.
        std::memmove(buffer, buffer + complete, have - complete);
        have -= complete;
        // A line this long is no row: what comes of it before its end is dropped.
        if (have > results_line_limit + 8) {
            have = 0;
            skipping = true;
            file_start = false;
        }
        // A stop is looked at once a chunk and ends the reading as the end of the file does, with
        // true and no error.
        if (n == 0 || (stop && *stop)) break;
    }
    close(fd);
    return true;
}
