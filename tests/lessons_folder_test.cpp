// A lessons folder that cannot be looked into is said to be so, by each tool and by the run;
// where a folder is looked for, and the English it says its lessons are in.
#include "tests/support.h"

#include "app/lessons_dir.h"

#include <string>
#include <vector>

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

// A folder says the English its lessons are written in, for the voice that reads them; what
// cannot be a language tag is taken for the default, never handed on.
TEST(LessonsFolder, ItsLanguageFileGivesTheVoicesEnglish) {
    const struct {
        const char* label;
        const char* file; // nullptr: no LANGUAGE file
        const char* language;
    } cases[] = {
        {"British", "en-GB\n", "en-GB"},
        {"blanks and a DOS line end", "  en-GB  \r\nmore\n", "en-GB"},
        {"no last line end", "en-US", "en-US"},
        {"no file", nullptr, "en-US"},
        {"an empty file", "", "en-US"},
        {"words", "British English\n", "en-US"},
        {"a tag with more after it", "en-GB; rm -rf /\n", "en-US"},
        {"far too long", "en-GB-x-something-else\n", "en-US"},
    };
    for (const auto& c : cases) {
        std::string dir = temp_dir();
        if (c.file) write_text(dir + "/LANGUAGE", c.file);
        EXPECT_EQ(lessons_language(dir), c.language) << c.label;
    }
    EXPECT_EQ(lessons_language(source_path("LESSONS")), "en-US");
    EXPECT_EQ(lessons_language(source_path("LESSONS-UK")), "en-GB");
}

// --lessons with a plain name looks where LESSONS is looked for, so the British lessons that
// come with the program are chosen by their name wherever it was installed.
TEST(LessonsFolder, APlainNameIsLookedForWhereLessonsIs) {
    const std::vector<std::string> uk = lessons_candidates("/opt/q/bin/quillby", "LESSONS-UK");
    ASSERT_EQ(uk.size(), 4u);
    EXPECT_EQ(uk[0], "LESSONS-UK");
    EXPECT_EQ(uk[1], "/opt/q/bin/LESSONS-UK");
    EXPECT_EQ(uk[2], "/opt/q/share/quillby/LESSONS-UK");
    EXPECT_EQ(uk[3].substr(uk[3].size() - 11), "/LESSONS-UK");
    EXPECT_EQ(lessons_candidates("/opt/q/bin/quillby")[2], "/opt/q/share/quillby/LESSONS");
    // A path is the one folder it names.
    LessonsLookup lookup = find_lessons(std::string("./NO-SUCH-FOLDER"));
    EXPECT_EQ(lookup.tried, std::vector<std::string>{"./NO-SUCH-FOLDER"});
    EXPECT_FALSE(lookup.found);
    // A folder of that name here is the one used.
    lookup = find_lessons(source_path("LESSONS-UK"));
    EXPECT_TRUE(lookup.found);
    EXPECT_EQ(lookup.dir, source_path("LESSONS-UK"));
}
