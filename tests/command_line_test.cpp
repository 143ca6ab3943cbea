// The command line: the program's own arguments and the host's options.
#include "tests/support.h"

#include <sys/stat.h>

#include "app/options.h"
#include "app/run.h"
#include "shell/program.h"
#include "sound/effects.h"

namespace {

// Runs parse_options on args as main would receive them, with the program's name put in front.
// args is taken by value: the name can be inserted without touching the caller's list, and the
// strings that argv points into live until the call returns.
bool parse(std::vector<std::string> args, Options& o, std::string& error) {
    // The insertion comes before any pointer is taken, because it moves the strings and would
    // leave earlier pointers dangling.
    args.insert(args.begin(), "quillby");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parse_options(int(argv.size()), argv.data(), o, error);
}

} // namespace

// The sound goes off only for exactly one argument whose first letter is q or Q. Two arguments
// leave it on even if both are "q", and so does "-q", which begins with a dash.
TEST(CommandLine, OneArgumentBeginningWithQSilencesTheSpeaker) {
    struct {
        std::vector<std::string> args;
        int16_t sound;
    } cases[] = {{{}, 1},     {{"q"}, 0}, {{"Q"}, 0},      {{"quiet"}, 0},     {{"Quiet"}, 0},
                 {{"-q"}, 1}, {{"x"}, 1}, {{"q", "q"}, 1}, {{"quiet", "x"}, 1}};
    for (auto& c : cases) {
        Machine m;
        std::vector<std::string> args = c.args;
        // args is a copy of the case's own list, so the failure message below prints the arguments
        // without the program's name.
        args.insert(args.begin(), "quillby");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // The closing null that C promises at argv[argc]. It is not counted: the count passed
        // below is args.size(), so {"q"} gives 2 arguments and a null after them.
        argv.push_back(nullptr);
        program_start_up(int(args.size()), argv.data());
        // Read between start-up and shutdown, while the program is in the state that the arguments
        // gave it.
        EXPECT_EQ(sound_enabled, c.sound) << testing::PrintToString(c.args);
        program_shutdown();
    }
}

// Host options are recognised on either side of a word meant for the program, and a value may
// follow as the next word or after an equals sign.
TEST(CommandLine, HostOptionsAreTakenOutFirst) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "q", "--keys", "Enter", "--dump=out.txt", "--mono"}, o, error))
        << error;
    EXPECT_EQ(o.host, HostKind::headless);
    EXPECT_EQ(o.keys.value_or(""), "Enter");
    EXPECT_EQ(o.dump.value_or(""), "out.txt");
    EXPECT_TRUE(o.mono);
    // Only the name and "q" are left. Had "Enter" or another host word stayed, the program would
    // see more than one argument and q would no longer silence it.
    EXPECT_EQ(o.program_args, (std::vector<std::string>{"quillby", "q"}));
}

// What the host is given: the rate, the default without one, and speech off.
TEST(CommandLine, SpeechRateTakesTheEndsOfItsRange) {
    // Both ends, 80 and 450, are allowed. "0200" is read as decimal 200, not as octal 128, and
    // --quiet turns speech off just as --no-speech does.
    const struct {
        std::vector<std::string> args;
        int rate;
        bool speech;
    } cases[] = {{{}, 175, true},
                 {{"--speech-rate", "80"}, 80, true},
                 {{"--speech-rate=450", "--no-speech"}, 450, false},
                 {{"--speech-rate", "0200", "--quiet"}, 200, false}};
    for (const auto& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        // The check is made on what host_settings returns, so it covers both the parsing and the
        // step from options to settings, where the default of 175 must appear.
        const HostSettings settings = host_settings(o);
        EXPECT_EQ(settings.speech_rate, c.rate) << testing::PrintToString(c.args);
        EXPECT_EQ(settings.speech, c.speech) << testing::PrintToString(c.args);
    }
}

// "-h" is taken out as a host option, while "-q" stays in program_args. There it does not silence
// the speaker, as the first test shows.
TEST(CommandLine, DashHIsHelpAndOtherSingleDashWordsAreTheProgramsOwn) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"-h", "-q"}, o, error)) << error;
    EXPECT_TRUE(o.help);
    EXPECT_EQ(o.program_args, (std::vector<std::string>{"quillby", "-q"}));
}

// Both looks are off unless asked for, and they can be asked for together.
TEST(CommandLine, LooksAreChosenByTheirOptions) {
    Options plain, both;
    std::string error;
    ASSERT_TRUE(parse({}, plain, error));
    EXPECT_FALSE(plain.no_blink);
    EXPECT_FALSE(plain.contrast);
    ASSERT_TRUE(parse({"--contrast", "--no-blink"}, both, error)) << error;
    EXPECT_TRUE(both.no_blink);
    EXPECT_TRUE(both.contrast);
}

TEST(CommandLine, VolumeTakesANumberFrom0To100) {
    // Both ends of the range are tried, and "060" must give 60, not the 48 it would be in octal.
    for (auto [arg, want] : {std::pair{"0", 0}, {"7", 7}, {"060", 60}, {"100", 100}}) {
        Options o;
        std::string error;
        ASSERT_TRUE(parse({"--volume", arg}, o, error)) << error;
        EXPECT_EQ(o.volume.value_or(-1), want) << arg;
    }
    Options plain;
    std::string error;
    ASSERT_TRUE(parse({}, plain, error));
    // Without the option the volume is unset, which is not the same as 0.
    EXPECT_FALSE(plain.volume.has_value());
}

// check has three states: no value without the option, an empty string for --check alone, and the
// directory when one follows. The word "unset" as the fallback tells the first two apart.
TEST(CommandLine, CheckTakesAnOptionalDirectory) {
    Options a, b;
    std::string error;
    ASSERT_TRUE(parse({"--check"}, a, error));
    EXPECT_EQ(a.check.value_or("unset"), "");
    // The word after --check begins with a dash, so it is taken as the next option and not as the
    // directory; "dir" then belongs to --lessons.
    ASSERT_TRUE(parse({"--check", "--lessons", "dir"}, b, error)) << error;
    EXPECT_EQ(b.check.value_or("unset"), "");
    EXPECT_EQ(b.lessons.value_or("unset"), "dir");
    Options c;
    ASSERT_TRUE(parse({"--check", "dir"}, c, error)) << error;
    EXPECT_EQ(c.check.value_or("unset"), "dir");
}

// The font is the PC's or the reading font; another word stops the run before the screen.
TEST(CommandLine, FontIsThePcsOrTheReadingFont) {
    // The whole program is run here, not just the parser, so the exit status and the message on
    // standard error are checked as a user would meet them.
    const RunResult bad = run_plain({"--headless", "--font", "big"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("option --font takes pc or reading, not \"big\""), std::string::npos)
        << bad.err;
    for (const char* font : {"pc", "reading"}) {
        const RunResult good = run_plain({"--headless", "--font", font});
        EXPECT_EQ(good.status, 0) << font << ": " << good.err;
    }
}

// Each case must be refused with a message that contains the given text. The ranges are tried just
// outside their ends: 101 for the volume, 79 and 451 for the speech rate, 0 and 601 for the
// timeout.
TEST(CommandLine, BadOptionsNameWhatWasWrong) {
    struct {
        std::vector<std::string> args;
        // A part of the message, not all of it; the text must be long enough to tell the expected
        // refusal from another one that the same arguments could meet.
        const char* named;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--keys"}, "--keys"},
        {{"--mono=1"}, "--mono"},
        {{"--contrast=yes"}, "--contrast"},
        {{"--font"}, "option --font needs a value"},
        {{"--terminal", "--font", "reading"}, "a terminal shows its own font"},
        {{"--check", "--font", "reading"}, "--font is for runs of the lessons, not --check"},
        {{"--headless", "--window"}, "--window"},
        // choices that cannot all be honoured
        {{"--check", "--worksheet", "lesson", "1"}, "--check and --worksheet"},
        {{"--report", "r.csv", "--check"}, "--check and --report cannot be given together"},
        {{"--report", "r.csv", "--results", "r.csv"},
         "--results is for runs of the lessons, not --report"},
        {{"--check", "--pupil", "ann"}, "--pupil is for runs of the lessons, not --check"},
        {{"--pupil", "ann"}, "option --pupil needs --results"},
        {{"--explain", "LEARN.1"}, "option --explain needs --check"},
        {{"--xapi", "https://lrs.example/xapi/"}, "option --xapi needs --report"},
        {{"--class", "4b.txt"}, "option --class needs --report or --results"},
        {{"--results", "r.csv", "--class", "4b.txt", "--pupil", "ann"},
         "--class and --pupil cannot be given together"},
        {{"--check", "--class", "4b.txt"}, "option --class needs --report or --results"},
        {{"--report", "r.csv", "--class", "4b.txt", "--xapi", "https://l/"},
         "--class and --xapi cannot be given together"},
        {{"--report", "r.csv", "--xapi-ca", "ca.pem"}, "option --xapi-ca needs --xapi"},
        {{"--report", "r.csv", "--xapi", "https://l/", "--html", "p.html"},
         "--xapi and --html cannot be given together"},
        {{"--report", "r.csv", "--xapi", "https://l/", "--xapi-timeout", "0"},
         "--xapi-timeout takes seconds from 1 to 600, not \"0\""},
        {{"--report", "r.csv", "--xapi", "https://l/", "--xapi-timeout", "601"},
         "--xapi-timeout takes seconds from 1 to 600, not \"601\""},
        {{"--keys", "a", "--keys", "b"}, "--keys may be given only once"},
        {{"--dump", "a", "--dump=b"}, "--dump may be given only once"},
        {{"--check", "--check", "LESSONS"}, "--check may be given only once"},
        {{"--worksheet", "lesson", "1", "--worksheet", "article", "2"},
         "--worksheet may be given only once"},
        {{"--terminal", "--keys", "Enter"}, "--keys is for --headless runs, not --terminal"},
        {{"--png", "p.png", "--window"}, "--png is for --headless runs, not --window"},
        {{"--volume"}, "--volume needs a value"},
        {{"--volume", "101"}, "--volume takes a number from 0 to 100, not \"101\""},
        {{"--volume=-1"}, "--volume takes a number from 0 to 100, not \"-1\""},
        {{"--volume", "loud"}, "not \"loud\""},
        {{"--volume", "1000"}, "not \"1000\""},
        {{"--volume", ""}, "--volume takes a number"},
        {{"--volume", "5", "--volume", "6"}, "--volume may be given only once"},
        // what a teacher's tool would leave unused
        {{"--report", "r.csv", "--keys", "Esc"}, "--keys is for runs of the lessons, not --report"},
        {{"--report", "r.csv", "--dump", "/dev/full"},
         "--dump is for runs of the lessons, not --report"},
        {{"--check", "L", "--keys", "Esc", "--dump", "d"},
         "--keys is for runs of the lessons, not --check"},
        {{"--worksheet", "lesson", "1", "--png", "p"},
         "--png is for runs of the lessons, not --worksheet"},
        {{"--report", "r.csv", "--mono"}, "--mono is for runs of the lessons, not --report"},
        {{"--check", "--volume", "5"}, "--volume is for runs of the lessons, not --check"},
        {{"--report", "r.csv", "--lessons", "L"},
         "--lessons is for runs of the lessons, not --report"},
        {{"--check", "L", "--lessons", "M"}, "--check L and --lessons M name two folders"},
        {{"--check", "L", "extra"}, "--check takes no other words: \"extra\""},
        {{"--report", "r.csv", "q"}, "--report takes no other words: \"q\""},
        {{"-x", "--worksheet", "lesson", "1"}, "--worksheet takes no other words: \"-x\""},
        {{"--speech-rate", "79"}, "--speech-rate takes words a minute from 80 to 450, not \"79\""},
        {{"--speech-rate=451"}, "from 80 to 450, not \"451\""},
        {{"--speech-rate", "fast"}, "not \"fast\""},
        {{"--speech-rate", "-100"}, "not \"-100\""},
        {{"--speech-rate", "100", "--speech-rate", "90"}, "--speech-rate may be given only once"},
        {{"--speech-rate"}, "option --speech-rate needs a value"},
        {{"--no-speech=1"}, "option --no-speech takes no value"},
        {{"--check", "--no-speech"}, "--no-speech is for runs of the lessons, not --check"},
        {{"--report", "r.csv", "--speech-rate", "100"},
         "--speech-rate is for runs of the lessons, not --report"},
        {{"--worksheet", "lesson", "1", "--speech-log", "s"},
         "--speech-log is for runs of the lessons, not --worksheet"},
        {{"--speech-log", "s.txt", "--terminal"},
         "--speech-log is for --headless runs, not --terminal"}};
    for (auto& c : cases) {
        // New for each case, so that no option stored by one case can clash with the next or count
        // as given twice.
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.named;
        // An error left empty fails here too, since no expected text is empty.
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// An output named like a file the run reads would write over it: refused before the screen
// starts, the file left as it was.
TEST(CommandLine, AnOutputOverAnInputIsRefused) {
    // Each case runs the whole program with an output aimed at something the run uses: the results
    // file, the key script, an article of the lessons, and a pupil's file in a class folder. The
    // first spells the path with "/./", so comparing the two names as text would not find the
    // clash.
    std::string dir = temp_dir();
    const std::string results = dir + "/class.csv", keys = dir + "/keys";
    const std::string rows = "time,pupil,activity,number,title,paragraph,try,score,right,wrong,"
                             "missed\n2026-03-09T09:05:00+01:00,\"ann\",Learn,1,\"T\",,,,1,0,0\n";
    // The lessons are copied because one case aims a picture at an article: if the refusal failed,
    // only the copy would be overwritten. dir/L does not exist yet, so cp makes it the copy itself
    // instead of putting a LESSONS folder inside it.
    ASSERT_EQ(std::system(("cp -r " + source_path("LESSONS") + " " + dir + "/L").c_str()), 0);
    struct {
        std::vector<std::string> args;
        // path is the file that must come through unchanged, and err is the whole of standard
        // error, compared exactly.
        std::string path, err;
    } cases[] = {
        {{"--results", results, "--dump", dir + "/./class.csv"},
         results,
         "quillby: --dump " + dir + "/./class.csv would be written over the results file " +
             results + "\n"},
        {{"--keys-file", keys, "--sound-log", keys},
         keys,
         "quillby: --sound-log " + keys + " would be written over the key script " + keys + "\n"},
        {{"--keys", "Esc", "--png", dir + "/L/APPLY.3"},
         dir + "/L/APPLY.3",
         "quillby: --png " + dir + "/L/APPLY.3 would be written over an article " + dir +
             "/L/APPLY.3\n"},
        {{"--results", dir + "/4b", "--dump", dir + "/4b/ann.csv"},
         dir + "/4b/ann.csv",
         "quillby: --dump " + dir + "/4b/ann.csv would be written into the class folder " + dir +
             "/4b\n"},
    };
    // The class folder has to exist before the loop writes ann.csv into it. The cases above only
    // hold its path as text, so they can be built first.
    ASSERT_EQ(mkdir((dir + "/4b").c_str(), 0700), 0);
    for (const auto& c : cases) {
        // The results, the pupil's file and the key script are written again for each case, so
        // damage done in one run cannot carry over to the next.
        write_text(dir + "/4b/ann.csv", rows);
        write_text(results, rows);
        write_text(keys, "Esc\n");
        // Read after the files are rewritten and before the program runs, so any difference later
        // comes from this run.
        const std::string before = read_text(c.path);
        std::vector<std::string> args = {"--headless", "--lessons", dir + "/L", "--pupil", "ann"};
        // Elements 3 and 4 are "--pupil" and "ann". They stay only for the cases that begin with
        // --results, since --pupil without it is refused with a different message; for the others
        // the list ends after the lessons folder.
        if (c.args[0] != "--results") args.erase(args.begin() + 3, args.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_plain(args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        // The status and message alone would not show that the output was left unopened; a file
        // emptied before the refusal would differ here.
        EXPECT_EQ(read_text(c.path), before) << c.err;
    }
}
