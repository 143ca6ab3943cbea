#include "tools/check.h"

#include "base/ascii.h"
#include "lessons/store.h"
#include "platform/pc.h"
#include "tools/check_internal.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the file and checks it as a lesson or an article (check_lesson, check_article). False
// when the program cannot read it, so it cannot show it either.
bool check_file(const std::string& path, int n, std::FILE* out, Totals& totals,
                void (*check)(const FileText&, int, Report&)) {
    Report report{out, path, 0, 0, {}, {}};
    FileText text;
    bool read = check_read(path, report, text);
    if (read)
        check(text, n, report);
    else
        report.finish();
    totals.add(report);
    return read;
}

// A name the program would read but for its case or an ending an editor added: learn.1,
// LEARN.1.txt, Apply.03. Gives the name the program reads, or "" for any other name.
std::string meant_name(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = ascii_to_lower(c);
    const char* kind = lower.rfind("learn.", 0) == 0   ? "LEARN."
                       : lower.rfind("apply.", 0) == 0 ? "APPLY."
                                                       : nullptr;
    if (!kind) return "";
    size_t digits = 6, end = digits;
    while (end < lower.size() && end < digits + 3 && ascii_is_digit(lower[end])) ++end;
    if (end == digits || (end < lower.size() && lower[end] != '.')) return "";
    int n = std::stoi(lower.substr(digits, end - digits));
    if (n < 1 || n > (kind[0] == 'L' ? lesson_count : article_count)) return "";
    std::string meant = kind + std::to_string(n);
    return meant == name ? "" : meant;
}

// A lesson or article by a number the program never reads: LEARN.21, APPLY.11, APPLY.0. The
// number, with `article` set for an article, or -1 for any other name.
int number_past_the_list(const std::string& name, bool& article) {
    std::string lower = name;
    for (char& c : lower) c = ascii_to_lower(c);
    article = lower.rfind("apply.", 0) == 0;
    if (!article && lower.rfind("learn.", 0) != 0) return -1;
    std::string digits = lower.substr(6);
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), ascii_is_digit<char>))
        return -1;
    int n = std::stoi(digits);
    int last = article ? article_count : lesson_count;
    return n >= 1 && n <= last ? -1 : n;
}

struct Folder {
    std::set<std::string> names;
    std::map<std::string, std::string> nearly; // the name the program reads -> the one there
};

bool list_folder(const std::string& dir, Folder& folder, std::string& why) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        folder.names.insert(name);
        if (std::string meant = meant_name(name); !meant.empty())
            folder.nearly.emplace(meant, name);
    }
    if (ec) why = ec.message();
    return !ec;
}

// A file by a name that is nearly right is reported where its right name is not there.
bool report_nearly_named(const std::string& dir, const std::string& name, const Folder& folder,
                         std::FILE* out) {
    auto it = folder.nearly.find(name);
    if (it == folder.nearly.end()) return false;
    std::fprintf(out, "%s/%s:0: error: the program does not read this name: rename it %s\n",
                 dir.c_str(), it->second.c_str(), name.c_str());
    return true;
}

// The files by numbers past the program's list, each a warning of its own.
int report_past_the_list(const std::string& dir, const Folder& folder, std::FILE* out) {
    int found = 0;
    for (const std::string& name : folder.names) {
        bool article = false;
        if (number_past_the_list(name, article) < 0) continue;
        std::fprintf(
            out, "%s/%s:0: warning: the program reads %s only, so this %s is never shown\n",
            dir.c_str(), name.c_str(), article ? "APPLY.1 to APPLY.10" : "LEARN.1 to LEARN.20",
            article ? "article" : "lesson");
        ++found;
    }
    return found;
}

// A folder that holds no lesson but a folder of them, as the one that holds LESSONS: the name
// of that folder, or "".
// The one named LESSONS comes first.
std::string folder_of_lessons(const std::string& dir, const Folder& folder) {
    std::vector<std::string> names(folder.names.begin(), folder.names.end());
    std::stable_partition(names.begin(), names.end(), [](const std::string& name) {
        return name == "LESSONS" || name == "lessons";
    });
    for (const std::string& name : names) {
        std::string below = dir + "/" + name;
        for (int n = 1; n <= lesson_count; ++n)
            if (!dos_file_missing((below + "/LEARN." + std::to_string(n)).c_str())) return name;
    }
    return "";
}

std::string below_path(std::string dir, const std::string& name) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir == "." ? name : dir == "/" ? "/" + name : dir + "/" + name;
}

// The lessons not there, one line for all of them: LEARN.2, LEARN.4 to LEARN.20.
void report_missing(const std::string& dir, const std::vector<int>& missing, std::FILE* out) {
    if (missing.size() == 1) {
        std::fprintf(out, "%s/LEARN.%d:0: warning: missing: choosing Lesson %d shows a notice\n",
                     dir.c_str(), missing[0], missing[0]);
        return;
    }
    std::string names;
    for (size_t i = 0; i < missing.size();) {
        size_t j = i;
        while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
        names += (names.empty() ? "" : ", ") + std::string("LEARN.") + std::to_string(missing[i]);
        if (j > i) names += (j == i + 1 ? ", LEARN." : " to LEARN.") + std::to_string(missing[j]);
        i = j + 1;
    }
    std::fprintf(out, "%s:0: warning: %zu lessons are missing (%s): choosing one shows a notice\n",
                 dir.c_str(), missing.size(), names.c_str());
}

} // namespace

int check_file_number(const std::string& name, bool& article) {
    int limit = 0;
    std::string digits;
    if (name.rfind("LEARN.", 0) == 0) {
        article = false;
        limit = lesson_count;
        digits = name.substr(6);
    } else if (name.rfind("APPLY.", 0) == 0) {
        article = true;
        limit = article_count;
        digits = name.substr(6);
    }
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
    for (char c : digits)
        if (!ascii_is_digit(c)) return 0;
    int n = std::stoi(digits);
    return n <= limit ? n : 0;
}

int check_lesson_file(const std::string& path, const std::string& name, std::FILE* out) {
    bool article = false;
    int n = check_file_number(name, article);
    if (n == 0) return 1;
    Totals totals;
    check_file(path, n, out, totals, article ? check_article : check_lesson);
    return totals.errors ? 1 : 0;
}

int check_lessons(const std::string& dir, std::FILE* out) {
    Totals totals;
    int lessons = 0, articles = 0;
    Folder folder;
    std::vector<int> missing; // the lessons not there
    std::string why;
    if (!list_folder(dir, folder, why)) {
        std::fprintf(out, "%s:0: error: cannot read the folder: %s\n", dir.c_str(), why.c_str());
        std::fprintf(out, "0 lessons, 0 articles, 1 error, 0 warnings\n");
        return 1;
    }
    for (int n = 1; n <= lesson_count; ++n) {
        std::string name = "LEARN." + std::to_string(n), path = dir + "/" + name;
        if (dos_file_missing(path.c_str())) {
            if (report_nearly_named(dir, name, folder, out))
                ++totals.errors;
            else
                missing.push_back(n);
            continue;
        }
        if (check_file(path, n, out, totals, check_lesson)) ++lessons;
    }
    std::string lessons_below;
    if (int(missing.size()) == lesson_count) lessons_below = folder_of_lessons(dir, folder);
    if (!lessons_below.empty()) {
        std::fprintf(out,
                     "%s:0: error: no lesson here, but its folder %s holds lessons: run "
                     "quillby --check %s\n",
                     dir.c_str(), lessons_below.c_str(), below_path(dir, lessons_below).c_str());
        ++totals.errors;
    } else if (!missing.empty() && int(missing.size()) < lesson_count) {
        report_missing(dir, missing, out);
        ++totals.warnings;
    }
    int first_missing = 0;
    const char* gap = "is missing";
    for (int n = 1; n <= article_count; ++n) {
        std::string name = "APPLY." + std::to_string(n), path = dir + "/" + name;
        if (dos_file_missing(path.c_str())) {
            if (report_nearly_named(dir, name, folder, out)) ++totals.errors;
            if (!first_missing) first_missing = n;
            continue;
        }
        if (first_missing) {
            std::fprintf(out, "%s:1: error: APPLY.%d %s, so this article is never offered\n",
                         path.c_str(), first_missing, gap);
            ++totals.errors;
            continue;
        }
        // The articles are offered up to the first one that cannot be read.
        if (check_file(path, n, out, totals, check_article))
            ++articles;
        else {
            first_missing = n;
            gap = "cannot be read";
        }
    }
    totals.warnings += report_past_the_list(dir, folder, out);
    if (lessons == 0 && lessons_below.empty()) {
        std::fprintf(out, "%s:0: error: no lesson the program can read (LEARN.1 to LEARN.20)\n",
                     dir.c_str());
        ++totals.errors;
    }
    std::fprintf(out, "%d lessons, %d articles, %d error%s, %d warning%s\n", lessons, articles,
                 totals.errors, totals.errors == 1 ? "" : "s", totals.warnings,
                 totals.warnings == 1 ? "" : "s");
    return totals.errors ? 1 : 0;
}
