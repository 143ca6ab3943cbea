#include "tools/results_folder.h"

#include "base/ascii.h"
#include "base/sha1.h"
#include "tools/class_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Well within the 255 bytes a name may have on every file system a school uses.
constexpr size_t file_name_limit = 120;
// A pupil's own file: theirs to write, the teacher's group's to read, nobody else's.
constexpr mode_t pupil_file_mode = 0640;

std::string owner_name(uid_t uid) {
    passwd pw{}, *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    return "user " + std::to_string(uid);
}

// What stands under the name when it is not the pupil's own regular file, or empty when it is.
std::string not_the_pupils(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_uid != geteuid()) return "a file that belongs to " + owner_name(st.st_uid);
    // A second name for a file elsewhere, which rows must not reach.
    if (st.st_nlink != 1) return "a file with another name elsewhere (a hard link)";
    return "";
}

} // namespace

bool results_is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string results_folder_file_name(std::string_view pupil) {
    std::string name;
    auto encoded = [](char ch) {
        auto c = uint8_t(ascii_to_lower(ch));
        if (ascii_is_alnum(c)) return std::string(1, char(c));
        return "_" + hex_byte(c);
    };
    for (char c : pupil) name += encoded(c);
    if (name.size() <= file_name_limit) return name + ".csv";
    // The start as a reader may know it, then a hash of the whole name (whatever the case):
    // two long names that start alike still get files of their own.
    name.clear();
    for (char c : pupil) {
        std::string part = encoded(c);
        if (name.size() + part.size() > file_name_limit - 17) break;
        name += part;
    }
    return name + "-" + sha1_hex(class_name_folded(pupil), 8) + ".csv";
}

int results_folder_open(const std::string& dir, std::string_view pupil, std::string& error) {
    const std::string path = dir + "/" + results_folder_file_name(pupil);
    // Made new, or else opened as it is; never through a link, never waiting on a pipe.
    constexpr int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool made = true;
    int fd = open(path.c_str(), flags | O_CREAT | O_EXCL, pupil_file_mode);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = open(path.c_str(), flags);
    }
    if (fd < 0) {
        int why = errno;
        struct stat st;
        std::string found = lstat(path.c_str(), &st) == 0 ? not_the_pupils(st) : "";
        if (why == ELOOP && found.empty()) found = "a symbolic link";
        error = "cannot open the pupil's file " + path + ": " +
                (!found.empty() ? "it is " + found + ", not this pupil's own" : std::strerror(why));
        if (why == EACCES && found.empty())
            error += " (the teacher must let the class create files in " + dir +
                     ": see the README's class folder)";
        return -1;
    }
    struct stat st;
    std::string found = fstat(fd, &st) != 0 ? std::strerror(errno) : not_the_pupils(st);
    if (!found.empty()) {
        close(fd);
        error =
            "cannot open the pupil's file " + path + ": it is " + found + ", not this pupil's own";
        return -1;
    }
    // The umask may have taken the group's reading away, which the teacher needs.
    if (made) fchmod(fd, pupil_file_mode);
    fcntl(fd, F_SETFL, O_RDWR | O_APPEND);
    return fd;
}

bool results_folder_files(const std::string& dir, std::vector<std::string>& names,
                          std::vector<std::string>& others, std::string& error) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
        error = std::strerror(errno);
        return false;
    }
    names.clear();
    others.clear();
    while (const dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() <= 4 || name.substr(name.size() - 4) != ".csv" || name[0] == '.') continue;
        // Looked at where it stands: a link is not followed to whatever it names.
        struct stat st;
        bool regular =
            fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        (regular ? names : others).emplace_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    std::sort(others.begin(), others.end());
    return true;
}
