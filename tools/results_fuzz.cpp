// Fuzz target for the results file: whatever it holds (torn rows, stray quotes, NUL bytes, a
// line of megabytes), the marks read at start-up from the lines that hold a pupil's name are
// those that reading every row gives; the report reads it without a crash, with the same bytes
// as its class list too, whose names are each one the results file takes, and once each; each
// row's statement for a record store is UTF-8 without a control character; and a row appended
// to it reads back whole as the file's last. Never a crash, never a hang.
#include "base/shown_text.h"
#include "tests/fuzz_target.h"
#include "tools/class_list.h"
#include "tools/pupil_name.h"
#include "tools/report.h"
#include "tools/results_file.h"
#include "tools/results_read.h"
#include "tools/xapi_statement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratch_file() {
    static std::string path = [] {
        char pattern[] = "/tmp/quillby-results-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

using Marks = std::set<std::pair<Activity, int16_t>>;

// Every row read, for every pupil: what the marks must be.
std::map<std::string, Marks> marks_of_every_row(const std::string& path) {
    std::map<std::string, Marks> marks;
    ResultRow row;
    RowReader reader;
    std::string error;
    for_each_line(
        path,
        [&](long, std::string_view line) {
            if (read_result_row(line, row, reader) != RowKind::result) return;
            Marks& m = marks[std::string(row.pupil)];
            if (results_finishes(row.activity, int16_t(row.score), int16_t(row.paragraph),
                                 int16_t(row.paragraphs)))
                m.emplace(row.activity, int16_t(row.number));
        },
        error);
    return marks;
}

std::string last_line(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratch_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::map<std::string, Marks> expected = marks_of_every_row(path);
    std::string error;
    int checked = 0;
    for (const auto& [pupil, marks] : expected) {
        auto found = results_file_marks(path, pupil);
        if (Marks(found.begin(), found.end()) != marks) __builtin_trap();
        if (++checked == 8) break;
    }

    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) std::abort();
    report_results(path, std::nullopt, null, null);
    ReportClassList list{path, {}};
    if (class_list_read(path, list.names, null)) {
        std::set<std::string> folded;
        for (const ClassName& n : list.names) {
            std::string why;
            if (!pupil_name_valid(n.name, why) || !folded.insert(class_name_folded(n.name)).second)
                __builtin_trap();
        }
        report_results(path, std::nullopt, null, null, &list);
    }
    std::fclose(null);

    // The statements, as JSON must be: UTF-8, every control character escaped.
    ResultRow row;
    RowReader reader;
    error.clear();
    for_each_line(
        path,
        [&](long, std::string_view line) {
            if (read_result_row(line, row, reader) != RowKind::result) return;
            XapiSite site{"https://school.example/"};
            std::string json = xapi_statement(row, site, xapi_statement_id(row, site));
            for (size_t i = 0; i < json.size();) {
                uint32_t cp = 0;
                size_t n = utf8_sequence(json, i, cp);
                if (n == 0 || cp < 0x20) __builtin_trap();
                i += n;
            }
        },
        error);

    if (results_file_open(path, "fuzz \"pupil\"", error)) {
        ResultRecord r{Activity::apply, 3, "A title", 0, 0, 1, 100, 3, 0, 0};
        bool written = results_file_append(r);
        results_file_close(stderr);
        std::string last = last_line(path);
        if (written && (read_result_row(last, row, reader) != RowKind::result ||
                        row.pupil != "fuzz \"pupil\"" || row.number != 3))
            __builtin_trap();
    }
    return 0;
}
