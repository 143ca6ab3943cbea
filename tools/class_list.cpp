/*
 * Turns a class list file into names, each with the line it came from. class_list_read gets the
 * lines through for_each_line: the first one settles whether the list is CSV or plain, and what is
 * cut from a line is checked by pupil_name_valid and then against the names already taken. A bad
 * line is warned about and skipped, so it does not cost the teacher the rest of the list. The
 * duplicate test and class_names_match share one way of folding.
 */
#include "tools/class_list.h"

#include "base/ascii.h"
#include "base/excerpt.h"
#include "base/shown_text.h"
#include "tools/pupil_name.h"
#include "tools/results_read.h"

#include <unordered_map>

namespace {

// The test for npos comes first because substr throws on such a start. The result points into `s`
// and lives no longer than that text.
std::string_view trimmed(std::string_view s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The fields of a CSV line, quotes taken as RFC 4180 has them; false for a quote not closed.
bool csv_fields(std::string_view line, std::vector<std::string>& fields) {
    // There is one empty field from the start, so back() is valid at once and an empty line counts
    // as one field.
    fields.assign(1, "");
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // Inside quotes a comma is plain text and a doubled quote stands for one: "Lee,
            // ""Bo""" is read as Lee, "Bo".
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

// The column of names, when the first line is a CSV header that has one; -1 for a plain list.
int name_column(std::string_view first_line) {
    std::vector<std::string> fields;
    if (!csv_fields(first_line, fields)) return -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string field = class_name_folded(trimmed(fields[i]));
        if (field == "name" || field == "pupil") return int(i);
    }
    return -1;
}

} // namespace

// Changes bytes in place and never the length, which is what lets class_names_match compare sizes
// first.
std::string class_name_folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = ascii_to_lower(c);
    return out;
}

bool class_names_match(std::string_view a, std::string_view b) {
    return a.size() == b.size() && class_name_folded(a) == class_name_folded(b);
}

bool class_list_read(const std::string& path, std::vector<ClassName>& names, std::FILE* warn) {
    names.clear();
    int column = -1;
    std::unordered_map<std::string, long> seen; // folded name: its line
    std::vector<std::string> fields;
    std::string error;
    const std::string shown = terminal_safe(path);
    auto left_out = [&](long line, const std::string& why) {
        std::fprintf(warn, "quillby: %s:%ld: warning: %s; left out of the class\n", shown.c_str(),
                     line, why.c_str());
    };
    bool ok = for_each_line(
        path,
        [&](long line, std::string_view text) {
            if (line == 1 && (column = name_column(text)) >= 0) return; // the header
            std::string_view name = trimmed(text);
            if (column >= 0) {
                if (!csv_fields(text, fields)) return left_out(line, "a quote that is not closed");
                if (size_t(column) >= fields.size()) return left_out(line, "no name column");
                name = trimmed(fields[size_t(column)]);
            } else if (!name.empty() && name[0] == '#') {
                return;
            }
            if (name.empty()) return;
            std::string why;
            if (!pupil_name_valid(name, why)) return left_out(line, excerpt(name) + ": " + why);
            auto [at, fresh] = seen.emplace(class_name_folded(name), line);
            if (!fresh)
                return left_out(line, terminal_safe(name) + " is on the list already (line " +
                                          std::to_string(at->second) + ")");
            names.push_back({std::string(name), line});
        },
        error);
    if (!ok) {
        std::fprintf(warn, "quillby: cannot read the class list %s: %s\n", shown.c_str(),
                     error.c_str());
        return false;
    }
    if (names.empty()) {
        std::fprintf(warn, "quillby: the class list %s holds no name\n", shown.c_str());
        return false;
    }
    return true;
}
