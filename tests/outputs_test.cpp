// Every output of a run, of --report and of --worksheet against what the run reads and what
// is not a file: an output named like an input, like another output, or as a named pipe, a
// device or a folder is refused before anything is written, the file named left as it was,
// and a pipe is never waited on.
#include "tests/support.h"

#include "app/outputs.h"
#include "tools/results_csv.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A status of -1 means the run gave no exit code, as when a signal ended it; err is what the run
// wrote to standard error.
struct Bounded {
    int status = -1;
    std::string err;
};

// Runs the program from the source folder for at most 20 s: a run that waits on a pipe ends
// with timeout's status 124 instead of holding the test.
Bounded run_bounded(const std::vector<std::string>& args) {
    // Only standard error is caught, in a file of this folder, and read back once the run has
    // ended.
    std::string dir = temp_dir();
    // Names in the arguments that are not absolute are looked up from the source folder. The &&
    // keeps the program from starting anywhere else when cd fails; the shell's own failure status
    // then comes back.
    std::string cmd =
        std::string("cd '") + QUILLBY_SOURCE_DIR + "' && timeout 20 '" + QUILLBY_BINARY + "'";
    // Each argument stands in single quotes, so blanks in a path do no harm, but an argument must
    // not hold a single quote itself.
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " >/dev/null 2>" + dir + "/err </dev/null";
    // This is a wait status, not an exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(dir + "/err")};
}

} // namespace

// Each case sets the inputs afresh, runs the real program once and expects three things: status 2,
// exactly one message, and no file changed or made. Paths such as dir/./class.csv and the link
// show that a clash is found by the file a name leads to, not by its spelling, while the message
// repeats the name as it was given.
TEST(Outputs, NoneIsWrittenOverAnInputAnotherOutputOrWhatIsNoFile) {
    const std::string dir = temp_dir();
    const std::string results = dir + "/class.csv", keys = dir + "/keys", pipe = dir + "/pipe",
                      folder = dir + "/folder", lessons = dir + "/L", link = dir + "/link",
                      class_folder = dir + "/4b", class_list = dir + "/4b.txt";
    const std::string rows = std::string(results_header) +
                             "\n2026-03-09T09:05:00+01:00,\"ann\",Learn,1,\"T\",,,,1,0,0,\n";
    // The lessons are a copy, so a run that wrongly wrote over LEARN.4 would spoil only the copy.
    // The target must not exist yet: cp -r would otherwise put the folder inside it, as L/LESSONS,
    // and the paths below would lead nowhere.
    ASSERT_EQ(std::system(("cp -r " + source_path("LESSONS") + " " + lessons).c_str()), 0);
    // Nobody opens this pipe for reading, so a program that opened it for writing in the plain way
    // would hang until the time limit.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The link is made before its target: symlink does not ask whether the file is there, and the
    // loop writes class.csv before each run.
    ASSERT_EQ(symlink(results.c_str(), link.c_str()), 0);
    ASSERT_EQ(mkdir(class_folder.c_str(), 0700), 0);
    const std::vector<std::string> run = {"--headless", "--lessons", lessons, "--keys", "l"};
    // The expected text leaves out the leading "quillby: " and the line's end, which the check
    // adds. An empty kept means that the case has no file to compare.
    const struct {
        const char* label;
        std::vector<std::string> args; // after those of a run, unless they start with a tool
        std::string err;
        std::string kept; // a file that must be as it was
    } cases[] = {
        {"the speech log over the results file",
         {"--results", results, "--pupil", "ann", "--speech-log", dir + "/./class.csv"},
         "--speech-log " + dir + "/./class.csv would be written over the results file " + results,
         results},
        {"the speech log over a lesson",
         {"--speech-log", lessons + "/LEARN.4"},
         "--speech-log " + lessons + "/LEARN.4 would be written over a lesson " + lessons +
             "/LEARN.4",
         lessons + "/LEARN.4"},
        {"the speech log over the key script",
         {"--keys-file", keys, "--speech-log", keys},
         "--speech-log " + keys + " would be written over the key script " + keys,
         keys},
        {"the sound log over the results file through a link",
         {"--results", results, "--pupil", "ann", "--sound-log", link},
         "--sound-log " + link + " would be written over the results file " + results,
         results},
        {"the speech log over the class list",
         {"--results", results, "--class", class_list, "--speech-log", class_list},
         "--speech-log " + class_list + " would be written over the class list " + class_list,
         class_list},
        {"the picture into the class folder",
         {"--results", class_folder, "--pupil", "ann", "--png", class_folder + "/ann.png"},
         "--png " + class_folder + "/ann.png would be written into the class folder " +
             class_folder,
         ""},
        {"the report's page into the class folder",
         {"--report", class_folder, "--html", class_folder + "/4b.html"},
         "--html " + class_folder + "/4b.html would be written into the class folder " +
             class_folder,
         ""},
        {"the dump and the picture in one file",
         {"--dump", dir + "/screen", "--png", dir + "/./screen"},
         "--dump and --png name the same file " + dir + "/./screen",
         ""},
        {"the speech log into a named pipe",
         {"--speech-log", pipe},
         "cannot write " + pipe + ": a named pipe, not a file",
         ""},
        {"the dump into a device",
         {"--dump", "/dev/full"},
         "cannot write /dev/full: a device, not a file",
         ""},
        {"the picture into a folder",
         {"--png", folder},
         "cannot write " + folder + ": a directory, not a file",
         ""},
        {"the report's page into a named pipe",
         {"--report", results, "--html", pipe},
         "cannot write " + pipe + ": a named pipe, not a file",
         results},
        {"the report's page into a device",
         {"--report", results, "--html", "/dev/null"},
         "cannot write /dev/null: a device, not a file",
         results},
        {"the report's page over its results file through a link",
         {"--report", results, "--html", link},
         "--html " + link + " would be written over the results file " + results,
         results},
        {"a worksheet into a named pipe",
         {"--lessons", lessons, "--worksheet", "lesson", "2", "--html", pipe},
         "cannot write " + pipe + ": a named pipe, not a file",
         ""},
        {"a worksheet over an article it does not print",
         {"--lessons", lessons, "--worksheet", "lesson", "2", "--html", lessons + "/APPLY.7"},
         "--html " + lessons + "/APPLY.7 would be written over an article " + lessons + "/APPLY.7",
         lessons + "/APPLY.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Written again for each case, so that a file spoiled by one failure does not make the
        // following cases fail too.
        write_text(results, rows);
        write_text(keys, "Esc\n");
        write_text(class_list, "ann\nbob\n");
        // Read after the inputs are rewritten and just before the run, so the comparison also
        // covers the lesson files, which the loop does not rewrite.
        const std::string before = c.kept.empty() ? "" : read_text(c.kept);
        // The first argument decides: a case that starts with --report or --lessons is a whole
        // command, the others are added to the headless run. A new case for a normal run must
        // therefore not begin with --lessons, or it would lose --headless and the keys.
        const bool tool = c.args[0] == "--report" || c.args[0] == "--lessons";
        std::vector<std::string> args = tool ? std::vector<std::string>() : run;
        args.insert(args.end(), c.args.begin(), c.args.end());
        Bounded r = run_bounded(args);
        // Status 2 tells a refusal from a run that waited (124) and from one ended by a signal
        // (-1).
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quillby: " + c.err + "\n");
        if (!c.kept.empty()) {
            EXPECT_EQ(read_text(c.kept), before);
        }
        // lstat does not follow links, so even a link that leads nowhere would count as something
        // written. The three names are looked for after each case, also after those that do not
        // name them.
        struct stat st;
        for (const std::string& output :
             {dir + "/screen", class_folder + "/ann.png", class_folder + "/4b.html"})
            EXPECT_EQ(lstat(output.c_str(), &st), -1) << output << " was written";
    }
}

// The one list: what each option of the table names, and the lessons of the folder read.
TEST(Outputs, TheListsHoldEveryFileTheOptionsName) {
    // The test makes neither these files nor a folder L, so the lists must come from the options
    // and the folder's name alone, without looking at the disk.
    Options o;
    o.dump = "d";
    o.png = "p";
    o.speech_log = "s";
    o.results = "r.csv";
    o.keys_file = "k";
    const std::vector<NamedFile> outputs = run_outputs(o);
    // The order is checked as well as the number: --dump first and --speech-log last, which leaves
    // the middle place to --png.
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].what + " " + outputs[0].path, "--dump d");
    EXPECT_EQ(outputs[2].what + " " + outputs[2].path, "--speech-log s");
    const std::vector<NamedFile> inputs = run_inputs(o, "L");
    // The two inputs named by options come first, at 0 and 1; the files of the lesson folder
    // follow, from index 2 to index 31.
    ASSERT_EQ(inputs.size(), 2u + 20u + 10u);
    EXPECT_EQ(inputs[0].what + " " + inputs[0].path, "the results file r.csv");
    EXPECT_EQ(inputs[1].what + " " + inputs[1].path, "the key script k");
    EXPECT_EQ(inputs[2].what + " " + inputs[2].path, "a lesson L/LEARN.1");
    EXPECT_EQ(inputs.back().what + " " + inputs.back().path, "an article L/APPLY.10");
    // With an empty folder name no lesson or article is listed, and only the results file and the
    // key script remain.
    EXPECT_EQ(run_inputs(o, "").size(), 2u);
}
