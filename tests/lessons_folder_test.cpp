// A lessons folder that cannot be looked into is said to be so, by each tool and by the run.
#include "tests/support.h"

#include <sys/stat.h>
#include <unistd.h>

TEST(LessonsFolder, OneThatMayNotBeReadIsPermissionDenied) {
    std::string dir = temp_dir();
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    std::string locked = dir + "/LESSONS";
    ASSERT_EQ(std::system(("cp -r " + source_path("LESSONS") + " " + locked).c_str()), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Root may read any folder: the program runs as a user without its rights then, from a
    // copy that user may run wherever the build lies.
    ASSERT_EQ(std::system(("cp " QUILLBY_BINARY " " + dir + "/quillby").c_str()), 0);
    const std::string as_pupil =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string message =
        "quillby: cannot read the lessons folder " + locked + ": Permission denied";
    struct {
        const char* label;
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"--check", "--check " + locked, 2, message + "\n"},
        {"--worksheet", "--lessons " + locked + " --worksheet lesson 1", 2, message + "\n"},
        {"a run", "--lessons " + locked + " --headless --keys Esc", 0,
         message + "; each lesson will show a notice\n"},
    };
    for (const auto& c : cases) {
        std::string cmd = as_pupil + dir + "/quillby " + c.args + " >/dev/null 2>" + dir + "/err";
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == c.status) << c.label << ": " << raw;
        EXPECT_EQ(read_text(dir + "/err"), c.err) << c.label;
    }
    chmod(locked.c_str(), 0755);
}
