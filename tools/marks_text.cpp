/*
 * Turns the done marks kept by the results module into a short text and back. Both ways go through
 * the table of parts, which ties a letter to an activity and its highest number. Reading only sets
 * marks and never clears one, so marks made earlier stay.
 */
#include "tools/marks_text.h"

#include "base/number.h"
#include "lessons/results.h"

namespace {

struct Part {
    char letter;
    Activity activity;
    int last;
};
constexpr Part parts[] = {
    {'L', Activity::learn, 20}, {'P', Activity::practice, 20}, {'A', Activity::apply, 10}};

void mark_numbers(const Part& part, std::string_view list) {
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        int n = 0;
        // A number out of range or unreadable is skipped alone: in "L1,99,3" lessons 1 and 3 are
        // still marked.
        if (parse_bounded(item, 1, part.last, n)) results_mark(part.activity, int16_t(n));
    }
}

} // namespace

std::string marks_text() {
    std::string out;
    for (const Part& part : parts) {
        if (!out.empty()) out += ';';
        // The letter is written even with nothing marked, so no marks at all give "L;P;A".
        out += part.letter;
        bool first = true;
        for (int n = 1; n <= part.last; ++n) {
            if (!results_marked(part.activity, int16_t(n))) continue;
            if (!first) out += ',';
            out += std::to_string(n);
            first = false;
        }
    }
    return out;
}

void marks_from_text(std::string_view text) {
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        std::string_view item = text.substr(0, semicolon);
        text =
            semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        for (const Part& part : parts)
            if (!item.empty() && item[0] == part.letter) mark_numbers(part, item.substr(1));
    }
}
