#include "tools/check_internal.h"

#include <algorithm>

namespace {

// Findings of one kind shown per file; a file of nothing but faults still reads in a glance.
constexpr int shown_per_kind = 5;

void note(Report& report, const char* severity, int line, const std::string& message,
          const Report::Place& place) {
    Report::Kind& kind = report.kinds[place];
    kind.severity = severity;
    if (++kind.count <= shown_per_kind) {
        report.shown.push_back({line, severity, message});
        kind.last_shown = line;
    } else if (kind.count == shown_per_kind + 1) {
        kind.first_hidden = line;
    }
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
            shown.push_back({kind.first_hidden, kind.severity,
                             "... and " + std::to_string(kind.count - shown_per_kind) +
                                 " more like the one at line " + std::to_string(kind.last_shown)});
    // Stable: the findings of one line keep the order the checker met them in.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    if (out)
        for (const Finding& f : shown)
            std::fprintf(out, "%s:%d: %s: %s\n", file.c_str(), f.line, f.severity,
                         f.message.c_str());
    shown.clear();
    kinds.clear();
}
