#include "tools/results_file.h"

#include "platform/pc.h"
#include "tools/results_csv.h"
#include "tools/results_folder.h"
#include "tools/results_mastery.h"
#include "tools/results_read.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct ResultsFile {
    int fd = -1;
    std::string path;
    std::string folder; // a class folder, where path is the pupil's own file in it
    std::string pupil;
    dev_t device = 0; // which file the name led to when it was opened
    ino_t inode = 0;
    long lost = 0;
    std::string first_error;
};
ResultsFile file;

std::function<void()> on_wait;
std::chrono::milliseconds lock_wait{3000};
ResultsSync sync_file = ::fsync;

// Whole-file lock through fcntl, which network file systems pass on to the server. A lock held
// elsewhere (an office program that has the file open, say) is waited for a few seconds at
// most; false then, and where locks are not offered, and the row is appended unlocked, which
// O_APPEND keeps whole on a local disk.
bool lock_file(int fd, short type) {
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    auto give_up = std::chrono::steady_clock::now() + lock_wait;
    for (;;) {
        if (fcntl(fd, F_SETLK, &lk) == 0) return true;
        if (errno == EINTR) continue;
        if ((errno != EACCES && errno != EAGAIN) || std::chrono::steady_clock::now() >= give_up)
            return false;
        if (on_wait) on_wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void unlock_file(int fd) {
    struct flock lk {};
    lk.l_type = F_UNLCK;
    lk.l_whence = SEEK_SET;
    fcntl(fd, F_SETLK, &lk);
}

bool write_all(int fd, const std::string& bytes, std::string& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The header when the file is empty; a line end first when the last row was cut short (a
// power cut in the middle of a write), so that it does not run into this one.
std::string lead_for(off_t size) {
    if (size == 0) return std::string(results_header) + "\n";
    char last = '\n';
    if (size > 0 && pread(file.fd, &last, 1, size - 1) == 1 && last != '\n') return "\n";
    return "";
}

// Whether `start`, the file's first bytes, is the header and its line end, or the start of it.
bool starts_with(std::string_view start, const char* header_text) {
    const std::string header = std::string(header_text) + "\n";
    if (start.size() > header.size()) start = start.substr(0, header.size());
    if (start.size() == header.size() && start.back() == '\r')
        return start.substr(0, header.size() - 1) == header_text;
    return header.compare(0, start.size(), start) == 0;
}

// Whether a file that is not empty begins with the header (after a byte order mark that a
// spreadsheet may have put in front), or with the start of one cut short: rows are appended
// to a results file only, never to a lesson or a page named by mistake.
bool starts_with_header(int fd) {
    char buffer[128]; // the header and a few bytes more
    bool locked = lock_file(fd, F_RDLCK);
    ssize_t n = pread(fd, buffer, sizeof buffer, 0);
    if (locked) unlock_file(fd);
    if (n < 0 && errno == EBADF) return true; // a file that may only be written to
    if (n <= 0) return n == 0;
    std::string_view start(buffer, size_t(n));
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    return starts_with(start, results_header) ||
           starts_with(start, results_header_before_in_text) ||
           starts_with(start, results_header_before_rules);
}

// Which permission the teacher must give, where a pupil may not append to the class's file.
std::string permission_needed(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return "; the file is " + std::string(S_ISREG(st.st_mode) ? "not" : "no file") +
               " writable by this user: the teacher must give every pupil write permission on "
               "it (its group the class's and chmod g+w), or use a class folder (--results DIR)";
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    return "; the folder " + (dir.empty() ? std::string(".") : dir) +
           " does not let this user make the file: the teacher must make it beforehand, "
           "writable by every pupil, or use a class folder (--results DIR)";
}

// Opens what the name leads to now (in a class folder, the pupil's own file); -1 when it
// cannot be opened (`why` says why) or holds something other than results (`why` empty then).
int open_results(const std::string& path, const std::string& folder, std::string& why,
                 struct stat& st) {
    int fd = -1;
    if (!folder.empty()) {
        fd = results_folder_open(folder, file.pupil, why);
        if (fd < 0) return -1;
    } else {
        const char* reason = nullptr;
        fd = dos_open_file(path.c_str(), DosAccess::append, &reason);
        if (fd < 0) {
            why = reason;
            if (errno == EACCES) why += permission_needed(path);
            return -1;
        }
    }
    why.clear();
    if (fstat(fd, &st) != 0 || (st.st_size > 0 && !starts_with_header(fd))) {
        close(fd);
        return -1;
    }
    return fd;
}

const char holds_else[] = "its first line is not the header of a results file";

// A file deleted and made anew (a teacher clearing it, a sync tool) gets the rows from then
// on; a name that now leads to something that is no results file loses them, said at the end.
bool follow_the_name(std::string& error) {
    struct stat now;
    if (stat(file.path.c_str(), &now) == 0 && now.st_dev == file.device && now.st_ino == file.inode)
        return true;
    struct stat st;
    std::string why;
    int fd = open_results(file.path, file.folder, why, st);
    if (fd < 0) {
        error = "the file was replaced by " +
                (why.empty() ? std::string("one that holds something else (") + holds_else + ")"
                             : "one that cannot be appended to (" + why + ")");
        return false;
    }
    close(file.fd);
    file.fd = fd;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    return true;
}

bool append_line(const std::string& row) {
    std::string error;
    bool ok = file.fd >= 0 && follow_the_name(error);
    if (ok) {
        bool locked = lock_file(file.fd, F_WRLCK);
        struct stat st;
        off_t size = fstat(file.fd, &st) == 0 ? st.st_size : -1;
        ok = write_all(file.fd, lead_for(size) + row, error);
        // A row cut short by a full disk is taken back, so that the file ends on a whole row.
        if (!ok && locked && size >= 0 && ftruncate(file.fd, size) != 0)
            error += "; the part written could not be taken back";
        if (ok && sync_file(file.fd) != 0 && errno != EINVAL) {
            error = std::strerror(errno);
            ok = false;
        }
        if (locked) unlock_file(file.fd);
    }
    if (!ok) {
        ++file.lost;
        if (file.first_error.empty()) file.first_error = error;
    }
    return ok;
}

void keep_result(const ResultRecord& record) {
    results_file_append(record);
}

// The pickers' marks are read while the program starts, beside it: a class's file of a
// million rows takes a good part of a second, and the first picker waits for what is left.
struct MarksRead {
    std::thread thread;
    std::atomic<bool> stop = false;
    PupilRows found;
    // However the program ends, the reading is not left running.
    ~MarksRead() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};
MarksRead marks_read;

// The thread keeps its own copies of both.
void read_marks(const std::string& path, const std::string& pupil) {
    marks_read.found = results_file_pupil(path, pupil, &marks_read.stop);
}

void marks_arrive() {
    if (marks_read.thread.joinable()) marks_read.thread.join();
    for (const auto& [activity, number] : marks_read.found.marks) results_mark(activity, number);
    mastery_set(marks_read.found.mastery);
    review_recent_set_starts(std::move(marks_read.found.review_starts));
    marks_read.found = {};
}

// A run that ends before a picker showed leaves the reading, at once.
void marks_forget() {
    marks_read.stop = true;
    if (marks_read.thread.joinable()) marks_read.thread.join();
    results_marks_pending(nullptr);
}

} // namespace

bool results_file_open(const std::string& path, const std::string& pupil, std::string& error) {
    if (file.fd >= 0) close(file.fd);
    file = ResultsFile{};
    file.pupil = pupil;
    file.path = path;
    if (results_is_folder(path)) {
        file.folder = path;
        file.path = path + "/" + results_folder_file_name(pupil);
    }
    struct stat st;
    std::string why;
    int fd = open_results(file.path, file.folder, why, st);
    if (fd < 0) {
        const std::string what =
            file.folder.empty() ? "the results file " + path : "the pupil's file " + file.path;
        if (why.empty())
            error = what + " holds something else (" + holds_else + ")";
        else
            error = file.folder.empty() ? "cannot open " + what + " for appending: " + why : why;
        file = ResultsFile{};
        return false;
    }
    file.fd = fd;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    results_install(keep_result);
    return true;
}

void results_file_load_marks() {
    marks_read.stop = false;
    marks_read.found = {};
    marks_read.thread = std::thread(read_marks, file.path, file.pupil);
    results_marks_pending(marks_arrive);
}

std::vector<std::pair<Activity, int16_t>> results_file_marks(const std::string& path,
                                                             const std::string& pupil,
                                                             const std::atomic<bool>* stop) {
    return results_file_pupil(path, pupil, stop).marks;
}

PupilRows results_file_pupil(const std::string& path, const std::string& pupil,
                             const std::atomic<bool>* stop) {
    PupilRows found;
    ResultRow row;
    RowReader reader;
    std::string error;
    // Only lines that hold the name can be this pupil's rows. However it is written (quoted,
    // its quotes doubled, after an apostrophe, or bare), a row holds each run of the name
    // between its quotes; the longest of them is looked for.
    std::string_view needle;
    for (size_t from = 0; from <= pupil.size();) {
        size_t quote = std::min(pupil.find('"', from), pupil.size());
        if (quote - from > needle.size())
            needle = std::string_view(pupil).substr(from, quote - from);
        from = quote + 1;
    }
    for_each_line_holding(
        path, needle,
        [&](std::string_view line) {
            std::pair<Activity, int16_t> mark;
            if (!pupil_result_row(line, pupil, reader, row)) return;
            if (result_mark(row, mark)) found.marks.push_back(mark);
            mastery_fold_row(found.mastery, row, &found.review_starts);
        },
        error, stop);
    return found;
}

bool results_file_append(const ResultRecord& record) {
    return append_line(results_row_now(file.pupil, record));
}

int results_file_close(std::FILE* err) {
    marks_forget();
    if (file.fd < 0) return 0;
    close(file.fd);
    file.fd = -1;
    results_install(nullptr);
    if (file.lost == 0) return 0;
    std::fprintf(err, "quillby: %ld result%s could not be written to %s: %s\n", file.lost,
                 file.lost == 1 ? "" : "s", file.path.c_str(), file.first_error.c_str());
    return 1;
}

void results_file_on_wait(std::function<void()> check) {
    on_wait = std::move(check);
}

void results_file_set_lock_wait(int milliseconds) {
    lock_wait = std::chrono::milliseconds(milliseconds);
}

void results_file_set_sync(ResultsSync sync) {
    sync_file = sync ? sync : ::fsync;
}
