// The command line and the headless runs of the real program.
#include "tests/support.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "shell/options.h"
#include "shell/program.h"
#include "sound/effects.h"
#include "sound/timer.h"

#include <sstream>

namespace {

bool parse(std::vector<std::string> args, Options& o, std::string& error) {
    // args is a copy because the argv pointers need writable strings that live until parse_options
    // returns. The program name goes in before those pointers are taken, since inserting it later
    // could move the strings.
    args.insert(args.begin(), "quillby");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parse_options(int(argv.size()), argv.data(), o, error);
}

// The code page 437 byte whose glyph starts `text` at `at`; the blank is 0x20.
uint8_t cp437_at(const std::string& text, size_t& at) {
    // The lowest matching byte wins. A glyph may take several bytes in UTF-8, so the position
    // moves on by the glyph's own length.
    for (int b = 1; b < 256; ++b) {
        const std::string glyph = cp437_to_utf8(uint8_t(b));
        if (text.compare(at, glyph.size(), glyph) == 0) {
            at += glyph.size();
            return uint8_t(b);
        }
    }
    ADD_FAILURE() << "no glyph at byte " << at << " of " << text;
    // Stepping one byte past the unknown character lets the caller's loop go on to the end of the
    // line.
    return uint8_t(text[at++]);
}

// The tick is an absolute count of delivered interrupts and not a delay, so a count already
// reached returns at once.
void halt_until_tick(uint64_t tick) {
    while (pc_interrupts_delivered() < tick) cpu_halt();
}

} // namespace

// The screen of the format example, put into video memory, dumps as the example shows it.
TEST(Headless, DumpFormatIsTheExamplesOwn) {
    const std::string example = read_text(fixture_path("formats/dump-format.txt"));
    Machine m;
    video_setup(1, 40, 25);
    std::istringstream lines(example);
    std::string line;
    // The test on r comes before getline, so the loop stops after 25 lines without eating the line
    // of '-'. Cells past the end of a short line keep the blanks video_setup put there.
    for (int r = 0; r < 25 && std::getline(lines, line); ++r)
        for (size_t at = 0, c = 0; at < line.size() && c < 40; ++c)
            video_mem[2 * (r * 40 + c)] = cp437_at(line, at);
    std::getline(lines, line); // the line of '-'
    // Each cell's attribute is two hex digits, so column 3 is read from characters 6 and 7; it is
    // stored in the byte after the cell's character.
    for (int r = 0; r < 25 && std::getline(lines, line); ++r)
        for (int c = 0; c < 40; ++c)
            video_mem[2 * (r * 40 + c) + 1] =
                uint8_t(std::stoi(line.substr(size_t(2 * c), 2), nullptr, 16));
    EXPECT_EQ(screen_dump(pc_screen(), 125), example);
}

TEST(Headless, SoundLogFormatIsTheExamplesOwn) {
    Machine m;
    timer_install(0x3000);
    // The log is switched on before the first tone. The tones then start at interrupts 140 and 150
    // and the speaker goes off at 160, ten interrupts for each.
    pc_set_sound_log(true);
    halt_until_tick(140);
    speaker_tone(1024);
    halt_until_tick(150);
    speaker_tone(2048);
    halt_until_tick(160);
    speaker_off();
    EXPECT_EQ(sound_log_text(pc_sound_log()),
              read_text(fixture_path("formats/sound-log-example.txt")));
}

// Only a sole argument counts, by its first letter in either case: "-q" begins with a dash and "q
// q" is two arguments, so the sound stays on for both.
TEST(CommandLine, OneArgumentBeginningWithQSilencesTheSpeaker) {
    struct {
        std::vector<std::string> args;
        int16_t sound;
    } cases[] = {{{}, 1},     {{"q"}, 0}, {{"Q"}, 0},      {{"quiet"}, 0},     {{"Quiet"}, 0},
                 {{"-q"}, 1}, {{"x"}, 1}, {{"q", "q"}, 1}, {{"quiet", "x"}, 1}};
    for (auto& c : cases) {
        Machine m;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "quillby");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        program_start_up(int(args.size()), argv.data());
        EXPECT_EQ(sound_enabled, c.sound) << testing::PrintToString(c.args);
        program_shutdown();
    }
}

TEST(CommandLine, HostOptionsAreTakenOutFirst) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "q", "--keys", "Enter", "--dump=out.txt", "--mono"}, o, error))
        << error;
    EXPECT_EQ(o.host, HostKind::headless);
    EXPECT_EQ(o.keys.value_or(""), "Enter");
    EXPECT_EQ(o.dump.value_or(""), "out.txt");
    EXPECT_TRUE(o.mono);
    // Only the name and "q" are left, the form in which program_start_up takes a single argument
    // as the wish for silence.
    EXPECT_EQ(o.program_args, (std::vector<std::string>{"quillby", "q"}));
}

TEST(CommandLine, CheckTakesAnOptionalDirectory) {
    Options a, b;
    std::string error;
    ASSERT_TRUE(parse({"--check"}, a, error));
    // The fallback "unset" tells an option that was never given from one given without a
    // directory, which holds an empty string.
    EXPECT_EQ(a.check.value_or("unset"), "");
    ASSERT_TRUE(parse({"--check", "dir", "--quiet"}, b, error));
    EXPECT_EQ(b.check.value_or("unset"), "dir");
    EXPECT_TRUE(b.quiet);
}

// The cases are an unknown option, a missing value, a value where none is taken, and two hosts at
// once; for the last, the later option is the one named.
TEST(CommandLine, BadOptionsNameWhatWasWrong) {
    struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {{{"--frobnicate"}, "--frobnicate"},
                 {{"--keys"}, "--keys"},
                 {{"--mono=1"}, "--mono"},
                 {{"--headless", "--window"}, "--window"}};
    for (auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST(Headless, StartUpScreenDump) {
    RunResult r = run_quillby("");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.valid) << r.dump.text;
    EXPECT_EQ(r.dump.rows.size(), 25u);
    for (const std::string& attrs : r.dump.attrs) EXPECT_EQ(attrs.size(), 80u);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(Headless, BadScriptTokenIsAnErrorBeforeTheScreenStarts) {
    // Each bad token follows a good Enter, so the script must be checked whole before any key is
    // played.
    for (const char* token : {"Entr", "click:5", "click:a,b", "A-1", "wait:x", "F11", "\"open"}) {
        std::string dir = temp_dir();
        RunResult r = run_plain(
            {"--headless", "--keys", std::string("Enter ") + token, "--dump", dir + "/dump"});
        EXPECT_EQ(r.status, 2) << token;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::string first_line = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first_line.find(std::string(token).substr(0, 4)), std::string::npos) << r.err;
        EXPECT_TRUE(read_text(dir + "/dump").empty()) << token;
    }
}

TEST(Headless, UnknownOptionExitsTwoWithAUsageLine) {
    RunResult r = run_plain({"--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--bogus"), std::string::npos);
    EXPECT_NE(r.err.find("Usage:"), std::string::npos);
}

TEST(Headless, HelpAndVersion) {
    RunResult help = run_plain({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--keys-file"), std::string::npos);
    RunResult version = run_plain({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(version.out.rfind("quillby ", 0), 0u);
}

TEST(Headless, KeysFileIsReadAndAMissingOneIsAnError) {
    std::string dir = temp_dir();
    write_text(dir + "/keys", "Esc\n");
    RunResult ok = run_plain({"--headless", "--keys-file", dir + "/keys"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    RunResult missing = run_plain({"--headless", "--keys-file", dir + "/none"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(dir + "/none"), std::string::npos);
}
