/*
 * Passes the rows of one results file, or of the files in a class folder, to a callback, and
 * counts what is left out. for_each_result tells file from folder and calls read_file, which sorts
 * lines into rows, headers and skipped ones. The counters in RowsRead run on from file to file, so
 * the limit on warnings is for a whole folder and not for each file in it. The closing lines then
 * say how many more there were.
 */
#include "tools/results_rows.h"

#include "tools/results_folder.h"

#include <vector>

namespace {

// Skipped rows, by_rule fields and in_text fields are each held to this limit by a counter of
// their own.
constexpr long warnings_shown = 10;

bool read_file(const std::string& file, const std::string& owner_file, const RowSeen& seen,
               RowsRead& read, std::FILE* warn) {
    ResultRow row;
    RowReader reader;
    std::string error;
    auto skip = [&](long number, const std::string& why) {
        // Counted before the comparison, so rows past the limit still add up: 13 skipped rows give
        // 10 warnings and then "3 more rows skipped".
        if (++read.skipped <= warnings_shown)
            std::fprintf(warn, "quillby: %s:%ld: warning: row skipped: %s\n", file.c_str(), number,
                         why.c_str());
    };
    bool ok = for_each_line(
        file,
        [&](long number, std::string_view line) {
            switch (read_result_row(line, row, reader)) {
            case RowKind::result:
                // An empty owner_file means a single results file, which may hold rows of many
                // pupils; only a file of a class folder has its rows checked against its name.
                if (!owner_file.empty() && results_folder_file_name(row.pupil) != owner_file) {
                    skip(number, "a row for " + results_folder_file_name(row.pupil) +
                                     ", not for the pupil whose file this is");
                    break;
                }
                // `row` and `reader` are used again for the next line, so the callback must copy
                // whatever text it wants to keep.
                seen(file, number, row);
                if (!row.by_rule_read && ++read.by_rule_unread <= warnings_shown)
                    std::fprintf(warn,
                                 "quillby: %s:%ld: warning: the by_rule field is not of the form "
                                 "\"missed day=2 made season=1\"; the rest of the row is read\n",
                                 file.c_str(), number);
                if (!row.in_text_read && ++read.in_text_unread <= warnings_shown)
                    std::fprintf(warn,
                                 "quillby: %s:%ld: warning: the in_text field is not of the form "
                                 "\"capitals day=3 small season=1\"; the rest of the row is read\n",
                                 file.c_str(), number);
                break;
            // A header is passed over wherever it stands in the file, neither counted nor warned
            // of.
            case RowKind::header: break;
            case RowKind::unreadable:
                // A blank line says nothing; a file that is no results file at all would give
                // a warning a line, hence the limit.
                if (!line.empty()) skip(number, reader.why);
                break;
            }
        },
        error);
    if (!ok)
        std::fprintf(warn, "quillby: %s %s: %s\n",
                     owner_file.empty() ? "cannot read" : "warning: cannot read the pupil's file",
                     file.c_str(), error.c_str());
    return ok;
}

} // namespace

bool for_each_result(const std::string& path, const RowSeen& seen, RowsRead& read,
                     std::FILE* warn) {
    // Stays true for a folder that could be listed, even when some of its files could not be read:
    // those show only in unread_files. A single file that cannot be read gives false.
    bool ok = true;
    if (results_is_folder(path)) {
        std::vector<std::string> names, others;
        std::string error;
        if (!results_folder_files(path, names, others, error)) {
            std::fprintf(warn, "quillby: cannot read the class folder %s: %s\n", path.c_str(),
                         error.c_str());
            return false;
        }
        // What cannot be read there (a pipe or a link another pupil planted, a file its pupil
        // took the teacher's reading from) is warned of, and the rest of the class is read.
        for (const std::string& name : names)
            if (!read_file(path + "/" + name, name, seen, read, warn)) ++read.unread_files;
        for (const std::string& name : others) {
            std::fprintf(warn, "quillby: warning: %s/%s is not a regular file; it is not read\n",
                         path.c_str(), name.c_str());
            ++read.unread_files;
        }
    } else {
        ok = read_file(path, "", seen, read, warn);
    }
    if (!ok) return false;
    if (read.by_rule_unread > warnings_shown)
        std::fprintf(warn, "quillby: %s: warning: %ld more by_rule field%s not read\n",
                     path.c_str(), read.by_rule_unread - warnings_shown,
                     read.by_rule_unread - warnings_shown == 1 ? "" : "s");
    if (read.in_text_unread > warnings_shown)
        std::fprintf(warn, "quillby: %s: warning: %ld more in_text field%s not read\n",
                     path.c_str(), read.in_text_unread - warnings_shown,
                     read.in_text_unread - warnings_shown == 1 ? "" : "s");
    if (read.skipped > warnings_shown)
        std::fprintf(warn, "quillby: %s: warning: %ld more rows skipped\n", path.c_str(),
                     read.skipped - warnings_shown);
    return true;
}
