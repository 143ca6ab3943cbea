// The key script read from a file: a regular one, a pipe that is written to, a pipe nothing
// writes to, a device that never ends.
#include "tests/support.h"

#include "app/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(KeyFile, WhatComesAndWhatNeverDoes) {
    std::string dir = temp_dir();
    write_text(dir + "/script", "p Enter Esc\n");
    ASSERT_EQ(mkfifo((dir + "/silent").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "/written").c_str(), 0600), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) { // opens once the reader is there, writes in two parts, then ends
        int fd = open((dir + "/written").c_str(), O_WRONLY);
        bool ok = fd >= 0 && write(fd, "p Enter ", 8) == 8;
        usleep(20000);
        ok = ok && write(fd, "Esc\n", 4) == 4;
        _exit(ok ? 0 : 1);
    }
    struct {
        const char* label;
        std::string path;
        bool read;
        std::string expected; // the text, or the message
    } cases[] = {
        {"a file", dir + "/script", true, "p Enter Esc\n"},
        {"a pipe that is written to", dir + "/written", true, "p Enter Esc\n"},
        {"a pipe nothing writes to", dir + "/silent", false,
         "nothing came from the key script " + dir + "/silent in 0.2 seconds"},
        {"a device without end", "/dev/zero", false,
         "the key script /dev/zero is longer than 1 MiB"},
        {"no file", dir + "/none", false,
         "cannot read key script " + dir + "/none: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_EQ(read_key_file(c.path, text, error, 200), c.read) << c.label;
        EXPECT_EQ(c.read ? text : error, c.expected) << c.label;
    }
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
