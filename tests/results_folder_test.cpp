// The class folder: each pupil's rows in a file of their own, named so that no name reaches
// outside the folder, made so that the teacher may read it and no other pupil may, and never
// a way for what another pupil planted in the folder to take the rows elsewhere.
#include "tests/support.h"

#include "tools/results_csv.h"
#include "tools/results_file.h"
#include "tools/results_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string header = std::string(results_header) + "\n";
const std::string t = "2026-03-09T14:05:00+01:00";

ResultRecord learn_record(int16_t number) {
    return {Activity::learn, number, "The pronoun I", 0, 0, 0, -1, 3, 0, 0};
}

// Runs `check` in a child as the user "nobody" (the tests may run as root, who is refused
// nothing), with umask `mask`; true when it returned true.
template <typename Check> bool as_nobody(mode_t mask, Check check) {
    pid_t pid = fork();
    if (pid == 0) {
        umask(mask);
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

} // namespace

TEST(ResultsFolder, EveryNameGetsAFileInsideTheFolder) {
    const std::string long_name(200, 'x');
    const struct {
        const char* label;
        std::string pupil;
        std::string file;
    } cases[] = {
        {"a plain name", "tess", "tess.csv"},
        {"capitals and a blank", "Ann B", "ann_20b.csv"},
        {"the same name in capitals", "ANN B", "ann_20b.csv"},
        {"a slash", "a/b", "a_2fb.csv"},
        {"the folder above", "..", "_2e_2e.csv"},
        {"a way out", "../../etc/passwd", "_2e_2e_2f_2e_2e_2fetc_2fpasswd.csv"},
        {"a leading dot", ".hidden", "_2ehidden.csv"},
        {"a control character", "a\tb", "a_09b.csv"},
        {"a backslash and a colon", "c:\\x", "c_3a_5cx.csv"},
        {"letters beyond ASCII", "Zoë", "zo_c3_ab.csv"},
        {"an underscore, which the escapes use", "a_20", "a_5f20.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(results_folder_file_name(c.pupil), c.file);
    }
    // A name too long for a file keeps its start, then a hash of the whole, within the limit;
    // two long names alike but for their ends differ, two alike but for case do not.
    std::string file = results_folder_file_name(long_name);
    EXPECT_EQ(file.size(), 103u + 1 + 16 + 4) << file;
    EXPECT_EQ(file.substr(0, 104), std::string(103, 'x') + "-");
    EXPECT_EQ(file.substr(file.size() - 4), ".csv");
    // An escape is never cut in two by the limit.
    EXPECT_EQ(results_folder_file_name(std::string(102, 'x') + std::string(98, '.')).substr(0, 103),
              std::string(102, 'x') + "-");
    std::string other = long_name;
    other.back() = 'y';
    EXPECT_NE(results_folder_file_name(long_name), results_folder_file_name(other));
    std::string upper(200, 'X');
    EXPECT_EQ(results_folder_file_name(long_name), results_folder_file_name(upper));
}

// The pupil's file is made -rw-r----- whatever the umask, holds the header and the rows, and
// gives the pickers only this pupil's marks.
TEST(ResultsFolder, ThePupilsOwnFileIsMadeForTheTeachersGroupToRead) {
    std::string dir = temp_dir();
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    EXPECT_TRUE(as_nobody(077, [&] {
        std::string error;
        if (!results_file_open(dir, "Ann B", error)) return false;
        results_file_append(learn_record(3));
        results_file_close(stderr);
        struct stat st;
        return stat((dir + "/ann_20b.csv").c_str(), &st) == 0 && (st.st_mode & 07777) == 0640;
    }));
    std::string text = read_text(dir + "/ann_20b.csv");
    EXPECT_EQ(text.rfind(header, 0), 0u) << text;
    EXPECT_NE(text.find(",\"Ann B\",Learn,3,"), std::string::npos) << text;
}

// What another pupil planted under this pupil's name is refused at the start, with what it is,
// and nothing is written through it.
TEST(ResultsFolder, WhatAnotherPupilPlantedIsNeverFollowed) {
    std::string dir = temp_dir();
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    std::string outside = temp_dir() + "/outside.csv";
    write_text(outside, header);
    ASSERT_EQ(chmod(outside.c_str(), 0666), 0);
    std::string mine = dir + "/tess.csv";
    const struct {
        const char* label;
        std::string plant; // a shell command, run in the folder
        std::string said;
    } cases[] = {
        {"a symbolic link to a file elsewhere", "ln -s " + outside + " tess.csv",
         "it is a symbolic link, not this pupil's own"},
        {"a dangling link", "ln -s " + dir + "/nowhere.csv tess.csv",
         "it is a symbolic link, not this pupil's own"},
        {"a named pipe", "mkfifo tess.csv", "it is not a regular file, not this pupil's own"},
        {"another user's file", "cp " + outside + " tess.csv && chmod 666 tess.csv",
         "it is a file that belongs to root, not this pupil's own"},
        {"a folder", "mkdir tess.csv", "it is not a regular file, not this pupil's own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without root the test's own files are the pupil's.
        if (geteuid() != 0 && c.label == std::string("another user's file")) continue;
        ASSERT_EQ(std::system(("cd " + dir + " && " + c.plant).c_str()), 0);
        EXPECT_TRUE(as_nobody(022, [&] {
            std::string error;
            return !results_file_open(dir, "tess", error) &&
                   error == "cannot open the pupil's file " + mine + ": " + c.said;
        }));
        EXPECT_EQ(read_text(outside), header);
        ASSERT_EQ(std::system(("rm -rf " + mine).c_str()), 0);
    }
}

// A second name of a file elsewhere (made here by root, whom the kernel lets link anything)
// is no pupil's own file either.
TEST(ResultsFolder, AHardLinkIsRefused) {
    std::string dir = temp_dir();
    std::string outside = temp_dir() + "/outside.csv";
    write_text(outside, header);
    ASSERT_EQ(link(outside.c_str(), (dir + "/tess.csv").c_str()), 0);
    std::string error;
    EXPECT_FALSE(results_file_open(dir, "tess", error));
    EXPECT_EQ(error, "cannot open the pupil's file " + dir +
                         "/tess.csv: it is a file with another name elsewhere (a hard link), not "
                         "this pupil's own");
    EXPECT_EQ(read_text(outside), header);
}

// A run with a class folder writes to the pupil's file and marks only what that pupil did; the
// report reads every pupil's file, and in each only the rows of the pupil it belongs to.
TEST(ResultsFolder, TheRunAndTheReportUseThePupilsFiles) {
    std::string dir = temp_dir();
    write_text(dir + "/tess.csv", header + t + ",\"tess\",Learn,1,\"x\",,,,3,0,0\n");
    write_text(dir + "/bob.csv", header + t + ",\"bob\",Learn,2,\"x\",,,,3,0,0\n" + t +
                                     ",\"tess\",Learn,5,\"x\",,,,3,0,0\n");
    RunResult plain = run_quillby("l");
    RunResult tess = run_quillby("l", {"--results", dir, "--pupil", "tess"});
    ASSERT_TRUE(plain.dump.valid && tess.dump.valid) << tess.err;
    // Tess's file has her lesson 1; lesson 5 in Bob's file is not hers, and lesson 2 is Bob's.
    EXPECT_NE(tess.dump.row(3), plain.dump.row(3));
    EXPECT_EQ(tess.dump.row(5), plain.dump.row(5));
    EXPECT_EQ(tess.dump.row(7), plain.dump.row(7));
    RunResult report = run_plain({"--report", dir});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out.rfind("Results in " + dir + ": 2 rows of 2 pupils, 1 skipped\n", 0), 0u)
        << report.out;
    EXPECT_EQ(report.err, "quillby: " + dir +
                              "/bob.csv:3: warning: row skipped: a row for tess.csv, not for the "
                              "pupil whose file this is\n");
}

// Links, pipes and files the teacher may not read in the folder are said, and the rest of the
// class is read; a folder that cannot be read at all is an error.
TEST(ResultsFolder, TheReportSaysWhatItCouldNotReadAndGoesOn) {
    std::string dir = temp_dir();
    write_text(dir + "/tess.csv", header + t + ",\"tess\",Learn,1,\"x\",,,,3,0,0\n");
    std::string outside = temp_dir() + "/secret.csv";
    write_text(outside, header + t + ",\"zed\",Learn,1,\"x\",,,,3,0,0\n");
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/zed.csv").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe.csv").c_str(), 0600), 0);
    RunResult r = run_plain({"--report", dir});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Results in " + dir + ": 1 row of 1 pupil\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err,
              "quillby: warning: " + dir + "/pipe.csv is not a regular file; it is not read\n" +
                  "quillby: warning: " + dir + "/zed.csv is not a regular file; it is not read\n");
    RunResult none = run_plain({"--report", dir + "/tess.csv/"});
    EXPECT_EQ(none.status, 2);
}
