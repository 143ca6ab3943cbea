// Writing an output as an input is read: only a regular file, never waiting on a named pipe,
// and what the name leads to judged on the file opened.
#include "tests/support.h"

#include "base/output_file.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(OutputFile, OnlyARegularFileIsWrittenAndNothingWaits) {
    const std::string dir = temp_dir();
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "/read").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0700), 0);
    write_text(dir + "/old", "a longer text than the new one\n");
    ASSERT_EQ(symlink((dir + "/old").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/pipe").c_str(), (dir + "/to-pipe").c_str()), 0);
    // Someone reads this pipe: the open would not wait, and must still be refused.
    int reader = open((dir + "/read").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const struct {
        const char* label;
        std::string path;
        const char* error; // null when written
    } cases[] = {
        {"a new file", dir + "/new", nullptr},
        {"a file written over, emptied first", dir + "/old", nullptr},
        {"a link to a file", dir + "/link", nullptr},
        {"a named pipe nobody reads", dir + "/pipe", "a named pipe, not a file"},
        {"a named pipe somebody reads", dir + "/read", "a named pipe, not a file"},
        {"a link to a named pipe", dir + "/to-pipe", "a named pipe, not a file"},
        {"a folder", dir + "/folder", "a directory, not a file"},
        {"a device", "/dev/null", "a device, not a file"},
        {"in no folder", dir + "/none/file", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_EQ(write_output_file(c.path, "new\n", error), c.error == nullptr);
        EXPECT_EQ(error, c.error ? c.error : "");
        if (!c.error) {
            EXPECT_EQ(read_text(c.path), "new\n");
        }
        const char* refusal = regular_file_refusal(c.path);
        bool there_but_no_file =
            c.error && std::string(c.error).find(", not a file") != std::string::npos;
        EXPECT_EQ(refusal != nullptr, there_but_no_file);
    }
    char byte = 0;
    EXPECT_EQ(read(reader, &byte, 1), 0) << "a byte went into the pipe";
    close(reader);
}
