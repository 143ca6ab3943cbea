/*
 * Counts every finding but prints only the first few that share a place, the pair of `in` and
 * `where`. Each of those is printed as it comes, and the rest are only counted. The closing call
 * prints one line for each place that went over, so it belongs after the last finding.
 */
#include "app/check_internal.h"

namespace {

// Findings of one kind shown per file; a file of nothing but faults still reads in a glance.
constexpr int shown_per_kind = 5;

void note(Report& report, const char* severity, int line, const std::string& message,
          const Report::Place& place) {
    Report::Kind& kind = report.kinds[place];
    kind.severity = severity;
    // With 8 findings of a kind, five are printed, the sixth leaves its line number, and finish()
    // says "and 3 more" at that line.
    if (++kind.count <= shown_per_kind)
        std::fprintf(report.out, "%s:%d: %s: %s\n", report.file.c_str(), line, severity,
                     message.c_str());
    else if (kind.count == shown_per_kind + 1)
        kind.first_hidden = line;
}

} // namespace

void Report::error(int line, const std::string& message, const char* in, unsigned where) {
    ++errors;
    note(*this, "error", line, message, {in, where});
}

void Report::warning(int line, const std::string& message, const char* in, unsigned where) {
    ++warnings;
    note(*this, "warning", line, message, {in, where});
}

void Report::finish() {
    for (const auto& [place, kind] : kinds)
        if (kind.count > shown_per_kind)
            std::fprintf(out, "%s:%d: %s: ... and %d more like the ones above\n", file.c_str(),
                         kind.first_hidden, kind.severity, kind.count - shown_per_kind);
}
