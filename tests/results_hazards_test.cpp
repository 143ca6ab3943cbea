// The results file against what other programs do to it while a pupil works: a lock held by
// another process, the file deleted, made anew or replaced, a folder that may not be written
// to; and each row flushed to the disk before the next.
#include "tests/support.h"

#include "platform/host.h"
#include "tools/results_csv.h"
#include "tools/results_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string header = std::string(results_header) + "\n";

ResultRecord practice_record(int16_t attempt) {
    return {Activity::practice, 1, "  The pronoun I  ", 1, 3, attempt, 50, 2, 1, 1};
}

std::string close_message(int expected_status) {
    return written_by([&](std::FILE* err) { EXPECT_EQ(results_file_close(err), expected_status); });
}

size_t count_rows(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Another process holding an fcntl lock on the file, as an office program does, until the
// holder goes out of scope.
struct LockHolder {
    pid_t pid = -1;
    int release = -1;
    LockHolder(const std::string& path, short type) {
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(hold[1]);
            int fd = open(path.c_str(), O_RDWR);
            struct flock lk {};
            lk.l_type = type;
            lk.l_whence = SEEK_SET;
            char byte = fd >= 0 && fcntl(fd, F_SETLKW, &lk) == 0 ? 'y' : 'n';
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            while (read(hold[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        release = hold[1];
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y') << "the other process could not take the lock";
        close(ready[0]);
    }
    ~LockHolder() {
        close(release);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
    }
};

struct ShortWait : ::testing::Test {
    ShortWait() { results_file_set_lock_wait(100); }
    ~ShortWait() override {
        results_file_set_lock_wait(3000);
        results_file_on_wait(nullptr);
        results_file_close(stderr);
    }
};

using ResultsLock = ShortWait;

// Whatever lock another process holds, the row waits a moment at most, then goes in whole.
TEST_F(ResultsLock, ALockHeldElsewhereIsWaitedForAMomentOnly) {
    for (short type : {short(F_RDLCK), short(F_WRLCK)}) {
        SCOPED_TRACE(type == F_RDLCK ? "a shared lock" : "a write lock");
        std::string path = temp_dir() + "/r.csv";
        write_text(path, header);
        LockHolder other(path, type);
        int waits = 0;
        results_file_on_wait([&] { ++waits; });
        std::string error;
        ASSERT_TRUE(results_file_open(path, "ann", error)) << error;
        EXPECT_TRUE(results_file_append(practice_record(1)));
        EXPECT_TRUE(results_file_append(practice_record(2)));
        EXPECT_GT(waits, 0); // it did meet the lock
        EXPECT_EQ(close_message(0), "");
        std::string text = read_text(path);
        EXPECT_EQ(count_rows(text), 3u) << text;
        for (int16_t attempt : {int16_t(1), int16_t(2)}) {
            std::string row = results_row("", "ann", practice_record(attempt));
            EXPECT_NE(text.find(row), std::string::npos) << text;
        }
    }
}

// A host that must stop throws from the wait: the run ends there, nothing half written.
TEST_F(ResultsLock, AStopEndsTheWait) {
    std::string path = temp_dir() + "/r.csv";
    write_text(path, header);
    std::string error;
    ASSERT_TRUE(results_file_open(path, "ann", error)) << error;
    {
        LockHolder other(path, F_RDLCK);
        results_file_on_wait([] { throw HostExit{143, true}; });
        EXPECT_THROW(results_file_append(practice_record(1)), HostExit);
        EXPECT_EQ(read_text(path), header);
    }
    results_file_on_wait(nullptr);
    EXPECT_TRUE(results_file_append(practice_record(2)));
    EXPECT_EQ(count_rows(read_text(path)), 2u);
}

using ResultsReplaced = ShortWait;

// Before each row the name is looked at again: a file made anew gets the rows from then on;
// anything that is no results file loses them, and says so at the end.
TEST_F(ResultsReplaced, TheRowsFollowTheName) {
    struct Case {
        const char* label;
        std::string replace; // a shell command, run in the file's folder
        bool kept;
        std::string reason;
    } cases[] = {
        {"deleted", "rm r.csv", true, ""},
        {"deleted and made anew", "rm r.csv && : >r.csv", true, ""},
        {"a link to another results file",
         "rm r.csv && printf '%s\\n' " + std::string(results_header) +
             " >other.csv && ln -s other.csv r.csv",
         true, ""},
        {"a folder", "rm r.csv && mkdir r.csv", false,
         "one that cannot be appended to (a directory, not a file)"},
        {"a named pipe", "rm r.csv && mkfifo r.csv", false,
         "one that cannot be appended to (a named pipe, not a file)"},
        {"a link to a device", "rm r.csv && ln -s /dev/null r.csv", false,
         "one that cannot be appended to (a device, not a file)"},
        {"a lesson", "rm r.csv && printf 'Lesson 1\\n' >r.csv", false,
         "one that holds something else (its first line is not the header of a results file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string dir = temp_dir(), path = dir + "/r.csv";
        std::string error;
        ASSERT_TRUE(results_file_open(path, "ann", error)) << error;
        ASSERT_TRUE(results_file_append(practice_record(1)));
        ASSERT_EQ(std::system(("cd " + dir + " && " + c.replace).c_str()), 0);
        EXPECT_EQ(results_file_append(practice_record(2)), c.kept);
        if (c.kept) {
            EXPECT_EQ(close_message(0), "");
            std::string now = read_text(path);
            EXPECT_EQ(now.substr(0, header.size()), header);
            EXPECT_EQ(count_rows(now), 2u) << now;
        } else {
            EXPECT_EQ(close_message(1), "quillby: 1 result could not be written to " + path +
                                            ": the file was replaced by " + c.reason + "\n");
        }
    }
}

int syncs = 0;
off_t size_at_sync = -1;
int counting_sync(int fd) {
    ++syncs;
    struct stat st;
    size_at_sync = fstat(fd, &st) == 0 ? st.st_size : -1;
    return 0;
}

// Each row is on the disk before the pupil goes on: one flush a row, after the whole row.
TEST(ResultsFlush, EachRowIsFlushedWhole) {
    std::string path = temp_dir() + "/r.csv";
    results_file_set_sync(counting_sync);
    std::string error;
    ASSERT_TRUE(results_file_open(path, "ann", error)) << error;
    for (int16_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(results_file_append(practice_record(n)));
        EXPECT_EQ(syncs, n);
        EXPECT_EQ(size_at_sync, off_t(read_text(path).size()));
    }
    results_file_set_sync(nullptr);
    EXPECT_EQ(close_message(0), "");
}

// As a pupil without root's rights, in a child process when the tests run as root.
template <typename Check> bool as_a_pupil(Check check) {
    pid_t pid = fork();
    if (pid == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() == 0 &&
            (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(3);
        _exit(check() ? 0 : 4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder the pupil may not write to is said to be so, not "No such file or directory", and
// so is a class's file made by another pupil: each says which permission the teacher must give.
TEST(ResultsOpen, WhatThePupilMayNotWriteToSaysWhichPermissionIsMissing) {
    std::string dir = temp_dir();
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/class").c_str(), 0555), 0);
    ASSERT_EQ(mkdir((dir + "/open").c_str(), 0777), 0);
    ASSERT_EQ(chmod((dir + "/open").c_str(), 0777), 0);
    write_text(dir + "/open/4b.csv", header);
    ASSERT_EQ(chmod((dir + "/open/4b.csv").c_str(), 0644), 0); // as the first pupil's umask made it
    const struct {
        const char* label;
        std::string path;
        std::string said;
    } cases[] = {
        {"a folder that may not be written to", dir + "/class/r.csv",
         "Permission denied; the folder " + dir +
             "/class does not let this user make the file: the teacher must make it beforehand, "
             "writable by every pupil, or use a class folder (--results DIR)"},
        {"a file another pupil made", dir + "/open/4b.csv",
         "Permission denied; the file is not writable by this user: the teacher must give every "
         "pupil write permission on it (its group the class's and chmod g+w), or use a class "
         "folder (--results DIR)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_TRUE(as_a_pupil([&] {
            return !results_file_open(c.path, "ann", error) &&
                   error == "cannot open the results file " + c.path + " for appending: " + c.said;
        })) << "expected: "
            << c.said;
    }
}

// A start that fails once the file is open (here no terminal to run in) ends with its message,
// the reading of the marks left behind cleanly.
TEST(ResultsOpen, AStartThatFailsLaterEndsCleanly) {
    std::string path = temp_dir() + "/r.csv";
    std::string rows = header;
    for (int i = 0; i < 20000; ++i)
        rows += "2026-03-09T09:05:00+01:00,\"ann\",Learn," + std::to_string(i % 20 + 1) +
                ",\"T\",,,,1,0,0\n";
    write_text(path, rows);
    RunResult r = run_plain({"--results", path, "--pupil", "ann", "--terminal"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "quillby: --terminal reads the keys from the terminal, and standard input is not one\n");
    EXPECT_EQ(read_text(path), rows);
}

} // namespace
