// The pupil's name taken from the class list as the program starts: the page, the keys, clicks
// and taps that take a name, the rows going under it, and a name whose results cannot be kept.
#include "tests/support.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A class folder and a class list of `count` names ("Ann B", "Bob", "Carl", "Zoë", then
// "Pupil 5" on).
struct Class {
    std::string dir = temp_dir();
    std::string folder = dir + "/4b";
    std::string list = dir + "/4b.txt";
    explicit Class(int count = 4) {
        mkdir(folder.c_str(), 0700);
        const char* first[] = {"Ann B", "Bob", "Carl", "Zoë"};
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i < 4 ? std::string(first[i]) : "Pupil " + std::to_string(i + 1)) + "\n";
        write_text(list, text);
    }
    RunResult run(const std::string& keys) const {
        return run_quillby(keys, {"--results", folder, "--class", list});
    }
    // Whose files hold a Practice row.
    std::string practised() const {
        std::string who;
        for (const char* file :
             {"ann_20b", "bob", "carl", "zo_c3_ab", "pupil_2021", "pupil_2012"}) {
            std::string path = folder + "/" + file + ".csv";
            if (access(path.c_str(), F_OK) == 0 &&
                read_text(path).find(",Practice,") != std::string::npos)
                who += std::string(who.empty() ? "" : " ") + file;
        }
        return who;
    }
};

} // namespace

TEST(PupilPicker, ThePageOfTheClassNames) {
    Class c;
    RunResult r = c.run("");
    ASSERT_TRUE(r.dump.valid) << r.err;
    expect_golden(r.dump, "pupil_picker");
    RunResult help = c.run("F1");
    ASSERT_TRUE(help.dump.valid) << help.err;
    expect_golden(help.dump, "pupil_picker_help");
}

// Each way of taking a name puts the pupil's rows in that pupil's file, and only there.
TEST(PupilPicker, KeysClicksAndTapsTakeAName) {
    const struct {
        const char* label;
        int names;
        std::string keys;
        std::string practised;
    } cases[] = {
        {"ENTER on the first", 4, "Enter", "ann_20b"},
        {"Down, then ENTER", 4, "Down Enter", "bob"},
        {"End, then ENTER", 4, "End Enter", "zo_c3_ab"},
        {"a click on a name", 4, "click:8,8", "carl"},
        {"a click on its bar", 4, "click:3,6", "bob"},
        {"a right click only points", 4, "rclick:8,8 Enter", "carl"},
        {"a click on no name takes none", 4, "click:30,8 Enter", "ann_20b"},
        {"the right column", 12, "Right Enter", "pupil_2011"},
        {"the next page", 25, "PgDn Enter", "pupil_2021"},
        {"a click on the next page", 25, "PgDn click:8,4", "pupil_2021"},
        {"the first page again", 25, "PgDn PgUp Down Enter", "bob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Class cls(c.names);
        RunResult r = cls.run(c.keys + " p Enter Space");
        EXPECT_EQ(r.status, 0) << r.err;
        std::string who = cls.practised();
        if (std::string(c.practised) == "pupil_2011") {
            std::string path = cls.folder + "/pupil_2011.csv";
            EXPECT_NE(read_text(path).find(",\"Pupil 11\",Practice,"), std::string::npos);
        } else {
            EXPECT_EQ(who, c.practised);
        }
    }
}

// ESC at the names leaves the program, keeping nothing for anyone.
TEST(PupilPicker, EscLeaves) {
    Class c;
    RunResult r = c.run("Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::system(("rmdir " + c.folder).c_str()), 0) << "a file was made";
}

// A name whose file another pupil took is said to be not kept; another name may be taken, and
// a run that ends without one says why, with status 2.
TEST(PupilPicker, ANameWhoseResultsCannotBeKept) {
    Class c;
    ASSERT_EQ(symlink("/etc/passwd", (c.folder + "/ann_20b.csv").c_str()), 0);
    RunResult refused = c.run("Enter");
    ASSERT_TRUE(refused.dump.valid) << refused.err;
    EXPECT_NE(refused.dump.row(1).find("Who is working today?"), std::string::npos);
    EXPECT_NE(refused.dump.row(23).find("Not kept: tell your teacher"), std::string::npos);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quillby: cannot open the pupil's file " + c.folder +
                               "/ann_20b.csv: it is a symbolic link, not this pupil's own\n");
    RunResult other = c.run("Enter Down Enter p Enter Space");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(c.practised(), "bob");
}
