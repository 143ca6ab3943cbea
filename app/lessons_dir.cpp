/*
 * Finds the folder the lessons are read from, and words the messages for when there is none or it
 * is of no use. A list of candidate folders is built first, and the first that exists is taken,
 * even if it holds no lessons. The lookup that comes back carries the folders tried, what was
 * found and any reason it could not be read, and both messages are made from it alone. The
 * language is read separately, from a file in the folder.
 */
#include "app/lessons_dir.h"

#include "lessons/store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef QUILLBY_DATADIR
#define QUILLBY_DATADIR "/usr/local/share/quillby"
#endif

namespace fs = std::filesystem;

namespace {

// The link's target is the running program's own path; an empty string when it cannot be read,
// which leaves out the folders beside the program.
std::string executable_path() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Any of the names the program reads, LEARN.1 to LEARN.20 and APPLY.1 to APPLY.10. A folder
// whose names cannot be looked up says why in `unreadable`.
bool holds_lessons(const std::string& dir, std::string& unreadable) {
    for (int n = 1; n <= lesson_count; ++n) {
        for (const char* kind : {"LEARN.", "APPLY."}) {
            // Articles have the lower count, so past it only the LEARN names are looked up.
            if (kind[0] == 'A' && n > article_count) continue;
            std::error_code ec;
            // The link itself is looked at, not its target: a LEARN.1 that links to nothing still
            // counts as a lesson here.
            if (fs::exists(fs::symlink_status(fs::path(dir) / (kind + std::to_string(n)), ec)))
                return true;
            // A missing name is the usual case and the search goes on; another error, such as a
            // folder without search permission, ends it with the reason.
            if (ec && ec != std::errc::no_such_file_or_directory) {
                unreadable = ec.message();
                return false;
            }
        }
    }
    return false;
}

} // namespace

std::vector<std::string> lessons_candidates(const std::string& executable,
                                            const std::string& name) {
    std::vector<std::string> dirs = {name};
    if (!executable.empty()) {
        // An installed program finds its lessons relative to itself, whatever prefix it was
        // installed to: PREFIX/bin/quillby and PREFIX/share/quillby/LESSONS.
        fs::path bin = fs::path(executable).parent_path();
        dirs.push_back((bin / name).string());
        // For /opt/q/bin/quillby this gives /opt/q/share/quillby/LESSONS, and the line before it
        // /opt/q/bin/LESSONS.
        dirs.push_back((bin.parent_path() / "share" / "quillby" / name).string());
    }
    dirs.push_back(std::string(QUILLBY_DATADIR) + "/" + name);
    // The same folder reached by two names is looked at once, under the first.
    std::vector<std::string> unique;
    std::vector<fs::path> seen;
    for (const std::string& d : dirs) {
        std::error_code ec;
        // Links and ".." are resolved as far as the path exists, so folders that are not there can
        // be compared too.
        fs::path key = fs::weakly_canonical(fs::absolute(d, ec), ec);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        unique.push_back(d);
    }
    return unique;
}

LessonsLookup find_lessons(const std::optional<std::string>& named) {
    LessonsLookup lookup;
    // A name with a slash, "." or "..", or one that is a folder here, is taken as given and
    // nowhere else is tried.
    bool plain = named && !named->empty() && named->find('/') == std::string::npos &&
                 *named != "." && *named != ".." && !is_directory(*named);
    if (!named)
        lookup.tried = lessons_candidates(executable_path());
    else if (plain)
        lookup.tried = lessons_candidates(executable_path(), *named);
    else
        lookup.tried = {*named};
    for (const std::string& dir : lookup.tried) {
        if (is_directory(dir)) {
            lookup.dir = dir;
            lookup.found = true;
            lookup.empty = !holds_lessons(dir, lookup.unreadable);
            return lookup;
        }
    }
    // Even when nothing was found the caller gets a folder name to go on with; `found` stays
    // false.
    lookup.dir = named ? *named : "LESSONS";
    return lookup;
}

std::string lessons_language(const std::string& dir) {
    // A missing file leaves the line empty, which ends as "en-US" below.
    std::ifstream in(fs::path(dir) / "LANGUAGE");
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    size_t first = line.find_first_not_of(' ');
    line = first == std::string::npos ? "" : line.substr(first);
    // A tag of letters and hyphens, as espeak-ng and the browsers take it: en-GB, en-US.
    bool tag =
        line.size() >= 2 && line.size() <= 16 && std::all_of(line.begin(), line.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        });
    // " en-GB" with a blank before it gives "en-GB"; "en_GB" has an underscore and gives "en-US".
    return tag ? line : "en-US";
}

std::string lessons_missing_message(const LessonsLookup& lookup) {
    std::string list;
    for (size_t i = 0; i < lookup.tried.size(); ++i) {
        // Three folders read "A, B or C": a comma before the second, "or" before the last.
        if (i) list += i + 1 == lookup.tried.size() ? " or " : ", ";
        list += lookup.tried[i];
    }
    return "no lessons folder found (looked for " + list + ")";
}

std::string lessons_empty_message(const LessonsLookup& lookup) {
    // This comes first because a folder that could not be looked into is marked empty as well.
    if (!lookup.unreadable.empty())
        return "cannot read the lessons folder " + lookup.dir + ": " + lookup.unreadable;
    return lookup.dir + " holds no lesson or article (LEARN.1 to LEARN.20, APPLY.1 to APPLY.10)";
}
