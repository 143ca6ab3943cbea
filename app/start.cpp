/*
 * Turns an activity's name and number into the StartIn that a run begins with, or into a one-line
 * message. Two tables drive it: activities that need a number and a file, and those that take
 * neither. The option form is split at its first colon and handed to the same parser that takes
 * the two parts separately. `start` is written only on success.
 */
#include "app/start.h"

#include "base/number.h"

#include <algorithm>
#include <iterator>

#include <sys/stat.h>

namespace {

// An activity with numbered files: number 5 of stem `file` LEARN is LEARN.5, `what` is the word
// for messages, and `last` is the highest number accepted.
struct Kind {
    const char* name;
    int16_t choice;
    const char* file;
    const char* what;
    int last;
};
constexpr Kind kinds[] = {
    {"learn", 2, "LEARN", "lesson", 20},
    {"practice", 3, "LEARN", "lesson", 20},
    {"apply", 4, "APPLY", "article", 10},
};

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Review and the check of every rule, which take no number.
struct Whole {
    const char* name;
    int16_t choice;
};
constexpr Whole wholes[] = {{"review", 6}, {"placement", 8}};

bool start_parse(std::string_view activity, std::string_view number, const std::string& lessons_dir,
                 StartIn& start, std::string& error) {
    for (const Whole& w : wholes) {
        if (activity != w.name) continue;
        if (!number.empty()) {
            error = std::string(w.name) + " takes no number";
            return false;
        }
        start = {w.choice, 0};
        return true;
    }
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (activity == k.name) kind = &k;
    if (!kind) {
        error = "the activity must be learn, practice, apply, review or placement";
        return false;
    }
    int n = 0;
    if (!parse_bounded(number, 1, kind->last, n)) {
        error = std::string("the ") + kind->what + " must be a number from 1 to " +
                std::to_string(kind->last);
        return false;
    }
    // The articles are those up to the first number without a file, as the picker offers them.
    for (int k = kind->choice == 4 ? 1 : n; k <= n; ++k) {
        // A gap is reported by its own file: apply 3 without APPLY.2 says there is no article 3
        // (no APPLY.2). A lesson needs only its own file, so gaps before it do not matter.
        std::string name = std::string(kind->file) + "." + std::to_string(k);
        if (is_file(lessons_dir + "/" + name)) continue;
        error = std::string("there is no ") + kind->what + " " + std::to_string(n) + " (no " +
                name + " in " + lessons_dir + ")";
        return false;
    }
    start = {kind->choice, int16_t(n)};
    return true;
}

bool start_activity_named(std::string_view name) {
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const Kind& k) { return name == k.name; }) ||
           start_takes_no_number(name);
}

bool start_takes_no_number(std::string_view name) {
    return std::any_of(std::begin(wholes), std::end(wholes),
                       [&](const Whole& w) { return name == w.name; });
}

bool start_parse_option(std::string_view value, const std::string& lessons_dir, StartIn& start,
                        std::string& error) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) {
        // Without a colon only these names can pass; a bare "learn" gets the message that shows
        // the form.
        for (const Whole& w : wholes)
            if (value == w.name) return start_parse(value, "", lessons_dir, start, error);
        error = "it must be learn:N, practice:N, apply:N, review or placement";
        return false;
    }
    // Even "review:" is refused here: start_parse would see an empty number and accept it.
    for (const Whole& w : wholes) {
        if (value.substr(0, colon) != w.name) continue;
        error = std::string(w.name) + " takes no number";
        return false;
    }
    return start_parse(value.substr(0, colon), value.substr(colon + 1), lessons_dir, start, error);
}
