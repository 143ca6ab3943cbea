#include "app/results.h"

#include "app/results_by_rule.h"
#include "hosts/common/cp437.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char results_header[] =
    "time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed,by_rule";
const char results_header_before_rules[] =
    "time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed";

namespace {

constexpr int field_count = 12;
constexpr int field_count_before_rules = 11;

bool formula_start(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Apostrophes, then a character that starts a formula.
bool needs_neutral_prefix(std::string_view text) {
    size_t i = text.find_first_not_of('\'');
    return i != std::string_view::npos && formula_start(text[i]);
}

std::string screen_text_as_utf8(std::string_view text) {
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

// ---- reading rows back

bool parse_number(std::string_view s, int& value, int low, int high) {
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    value = v;
    return true;
}

// An empty field gives -1.
bool parse_optional(std::string_view s, int& value, int low, int high) {
    value = -1;
    return s.empty() || parse_number(s, value, low, high);
}

bool digits(std::string_view s, size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    return true;
}

// YYYY-MM-DDTHH:MM:SS then +HH:MM, -HH:MM or Z.
bool valid_time(std::string_view t) {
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
    for (Activity x :
         {Activity::learn, Activity::practice, Activity::apply, Activity::corrections}) {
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
    return of != std::string_view::npos && parse_number(s.substr(0, of), p, 1, 99) &&
           parse_number(s.substr(of + 4), n, 1, 99) && p <= n;
}

// Splits a line into its fields, taking quotes as the standard has them; quoted fields are
// unescaped into `scratch`, which is sized beforehand so that the views stay valid.
bool split_fields(std::string_view line, std::string_view* fields, RowReader& r) {
    r.scratch.clear();
    r.scratch.reserve(line.size());
    const char* base = r.scratch.data();
    size_t i = 0;
    for (int f = 0;; ++f) {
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
            if (f + 1 != field_count && f + 1 != field_count_before_rules) {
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
    if (!s.empty() && s[0] == '\'' && needs_neutral_prefix(s.substr(1))) s.remove_prefix(1);
    return s;
}

// ---- the file

struct ResultsFile {
    int fd = -1;
    std::string path;
    std::string pupil;
    bool regular = false;
    bool header_sent = false; // by this run, for a file that is not a regular one
    long lost = 0;
    std::string first_error;
};
ResultsFile file;

// Whole-file write lock through fcntl, which network file systems pass on to the server.
// Where locks are not offered the row is appended unlocked, which O_APPEND keeps whole on a
// local disk.
bool lock_file(int fd, short type) {
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0;
    lk.l_len = 0;
    int r;
    do r = fcntl(fd, F_SETLKW, &lk);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool write_all(int fd, const std::string& bytes, std::string& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The header when the file is empty; a line end first when the last row was cut short (a
// power cut in the middle of a write), so that it does not run into this one.
std::string lead_for(off_t size) {
    if (size == 0 || (size < 0 && !file.header_sent)) return std::string(results_header) + "\n";
    char last = '\n';
    if (size > 0 && pread(file.fd, &last, 1, size - 1) == 1 && last != '\n') return "\n";
    return "";
}

// Whether `start`, the file's first bytes, is the header and its line end, or the start of it.
bool starts_with(std::string_view start, const char* header_text) {
    const std::string header = std::string(header_text) + "\n";
    if (start.size() > header.size()) start = start.substr(0, header.size());
    if (start.size() == header.size() && start.back() == '\r')
        return start.substr(0, header.size() - 1) == header_text;
    return header.compare(0, start.size(), start) == 0;
}

// Whether a file that is not empty begins with the header (after a byte order mark that a
// spreadsheet may have put in front), or with the start of one cut short: rows are appended
// to a results file only, never to a lesson or a page named by mistake.
bool starts_with_header(int fd) {
    char buffer[sizeof results_header + 8];
    bool locked = lock_file(fd, F_RDLCK);
    ssize_t n = pread(fd, buffer, sizeof buffer, 0);
    if (locked) lock_file(fd, F_UNLCK);
    if (n <= 0) return n == 0;
    std::string_view start(buffer, size_t(n));
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    return starts_with(start, results_header) || starts_with(start, results_header_before_rules);
}

bool append_line(const std::string& row) {
    if (file.fd < 0) return false;
    bool locked = lock_file(file.fd, F_WRLCK);
    off_t size = -1;
    struct stat st;
    if (file.regular && fstat(file.fd, &st) == 0) size = st.st_size;
    std::string bytes = lead_for(size) + row;
    std::string error;
    bool ok = write_all(file.fd, bytes, error);
    // A row cut short by a full disk is taken back, so that the file ends on a whole row.
    if (!ok && locked && size >= 0 && ftruncate(file.fd, size) != 0)
        error += "; the part written could not be taken back";
    if (ok && fsync(file.fd) != 0 && errno != EINVAL) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && size < 0) file.header_sent = true;
    if (locked) lock_file(file.fd, F_UNLCK);
    if (!ok) {
        ++file.lost;
        if (file.first_error.empty()) file.first_error = error;
    }
    return ok;
}

void keep_result(const ResultRecord& record) {
    results_file_append(record);
}

} // namespace

const char* activity_name(Activity activity) {
    switch (activity) {
    case Activity::learn: return "Learn";
    case Activity::practice: return "Practice";
    case Activity::apply: return "Apply";
    case Activity::corrections: return "Corrections";
    }
    return "";
}

std::string csv_text(std::string_view text) {
    std::string out = "\"";
    if (needs_neutral_prefix(text)) out += '\'';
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
    char text[40];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string out(text, n);
    // strftime gives the offset as +hhmm; ISO 8601's extended form wants +hh:mm.
    if (out.size() == 24) out.insert(22, ":");
    return out;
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
    if (r.paragraph > 0) out += std::to_string(r.paragraph) + " of " + std::to_string(r.paragraphs);
    append_number(out, r.attempt > 0 ? r.attempt : -1);
    append_number(out, r.score);
    append_number(out, r.right);
    append_number(out, r.wrong);
    append_number(out, r.missed);
    out += ',';
    out += by_rule_field(r.by_rule);
    out += '\n';
    return out;
}

size_t control_length(std::string_view s, size_t i) {
    uint8_t c = uint8_t(s[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    bool c1 =
        c == 0xC2 && i + 1 < s.size() && uint8_t(s[i + 1]) >= 0x80 && uint8_t(s[i + 1]) <= 0x9F;
    return c1 ? 2 : 0;
}

bool pupil_name_valid(std::string_view name, std::string& error) {
    if (name.empty()) {
        error = "the pupil's name is empty";
        return false;
    }
    // Every row holds the name: a long one would make rows too long to read back.
    if (name.size() > pupil_name_limit) {
        error =
            "the pupil's name is too long (at most " + std::to_string(pupil_name_limit) + " bytes)";
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (control_length(name, i)) {
            error = "the pupil's name may not contain control characters (byte " +
                    std::to_string(i + 1) + ")";
            return false;
        }
    }
    return true;
}

std::string login_name() {
    char name[256];
    if (getlogin_r(name, sizeof name) == 0 && name[0] != '\0') return name;
    struct passwd pw, *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0] != '\0')
        return found->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

RowKind read_result_row(std::string_view line, ResultRow& row, RowReader& reader) {
    if (line == results_header || line == results_header_before_rules) return RowKind::header;
    if (line.size() > results_line_limit) {
        reader.why = "longer than " + std::to_string(results_line_limit) + " bytes";
        return RowKind::unreadable;
    }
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
    if (!parse_number(f[3], row.number, 1, 9999)) return bad("no lesson or article number");
    row.title = without_neutral_prefix(f[4]);
    if (!parse_paragraph(f[5], row.paragraph, row.paragraphs)) return bad("a bad paragraph");
    if (!parse_optional(f[6], row.attempt, 1, 99999)) return bad("a bad try");
    if (!parse_optional(f[7], row.score, 0, 100)) return bad("a score that is not 0 to 100");
    if (!parse_optional(f[8], row.right, 0, 99999) || !parse_optional(f[9], row.wrong, 0, 99999) ||
        !parse_optional(f[10], row.missed, 0, 99999))
        return bad("a count that is not a number");
    if (!parse_by_rule_field(f[11], row.by_rule)) return bad("a by_rule field that is not known");
    bool scored = row.activity == Activity::practice || row.activity == Activity::apply;
    if (scored && (row.score < 0 || row.attempt < 0)) return bad("a score box without its score");
    if (row.activity == Activity::practice && row.paragraph < 0)
        return bad("a Practice row without its paragraph");
    return RowKind::result;
}

bool for_each_line(const std::string& path,
                   const std::function<void(long number, std::string_view line)>& line,
                   std::string& error, bool* missing) {
    // Without waiting: a named pipe with no writer would hold the open for ever.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (missing) *missing = fd < 0 && errno == ENOENT;
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Only a regular file has an end: a device such as /dev/zero never stops giving bytes.
    struct stat st;
    const char* refused = nullptr;
    if (fstat(fd, &st) != 0)
        refused = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refused = S_ISDIR(st.st_mode)    ? "a directory, not a file"
                  : S_ISFIFO(st.st_mode) ? "a named pipe, not a file"
                                         : "not a regular file";
    if (refused) {
        error = refused;
        close(fd);
        return false;
    }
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
            if (end == std::string_view::npos) {
                keep(data);
                break;
            }
            std::string_view text = data.substr(0, std::min(end, kept));
            if (!carry.empty()) {
                keep(data.substr(0, end));
                text = carry;
            }
            emit(text);
            carry.clear();
            data.remove_prefix(end + 1);
        }
    }
    close(fd);
    if (!carry.empty()) emit(carry);
    return true;
}

bool results_file_open(const std::string& path, const std::string& pupil, std::string& error) {
    // Read access too, to see how the last row ended; a file that may only be written to is
    // appended to all the same.
    int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    bool readable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the results file " + path + " for appending: " + std::strerror(errno);
        return false;
    }
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && readable && st.st_size > 0 && !starts_with_header(fd)) {
        close(fd);
        error = "the results file " + path +
                " holds something else (its first line is not the header of a results file)";
        return false;
    }
    file = ResultsFile{};
    file.fd = fd;
    file.path = path;
    file.pupil = pupil;
    file.regular = regular;
    results_install(keep_result);
    return true;
}

void results_file_load_marks(const std::string& path, const std::string& pupil) {
    // Only a regular file is read back: a device or a pipe would give no rows, or never end.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    ResultRow row;
    RowReader reader;
    std::string error;
    for_each_line(
        path,
        [&](long, std::string_view line) {
            if (read_result_row(line, row, reader) != RowKind::result || row.pupil != pupil) return;
            if (results_finishes(row.activity, int16_t(row.score), int16_t(row.paragraph),
                                 int16_t(row.paragraphs)))
                results_mark(row.activity, int16_t(row.number));
        },
        error);
}

bool results_file_append(const ResultRecord& record) {
    return append_line(results_row(iso8601_local(std::time(nullptr)), file.pupil, record));
}

int results_file_close(std::FILE* err) {
    if (file.fd < 0) return 0;
    close(file.fd);
    file.fd = -1;
    results_install(nullptr);
    if (file.lost == 0) return 0;
    std::fprintf(err, "quillby: %ld result%s could not be written to %s: %s\n", file.lost,
                 file.lost == 1 ? "" : "s", file.path.c_str(), file.first_error.c_str());
    return 1;
}
