// The headless host: its dump and sound-log formats, and headless runs of the real program.
#include "app/dump.h"
#include "tests/support.h"

#include <algorithm>

#include "base/cp437.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "shell/program.h"
#include "sound/effects.h"
#include "sound/timer.h"

#include <sstream>

namespace {

// The code page 437 byte whose glyph starts `text` at `at`; the blank is 0x20.
uint8_t cp437_at(const std::string& text, size_t& at) {
    // The lowest matching byte wins, and byte 0 is never tried, so it cannot stand in for the
    // blank.
    for (int b = 1; b < 256; ++b) {
        const std::string glyph = cp437_to_utf8(uint8_t(b));
        if (text.compare(at, glyph.size(), glyph) == 0) {
            // Moves past the whole glyph, which may be several bytes of UTF-8, so the caller has
            // to count cells and bytes apart.
            at += glyph.size();
            return uint8_t(b);
        }
    }
    ADD_FAILURE() << "no glyph at byte " << at << " of " << text;
    // Takes one byte all the same, so that a caller looping to the end of the text still finishes.
    return uint8_t(text[at++]);
}

// The tick is a total of delivered interrupts, not a duration; one already reached returns at
// once.
void halt_until_tick(uint64_t tick) {
    while (pc_interrupts_delivered() < tick) cpu_halt();
}

} // namespace

// The screen of the format example, put into video memory, dumps as the example shows it.

TEST(Headless, DumpFormatIsTheExamplesOwn) {
    // The example holds 25 rows of characters, a divider and 25 rows of attributes. The final
    // comparison is with the whole text, including anything after those.
    const std::string example = read_text(fixture_path("formats/dump-format.txt"));
    Machine m;
    video_setup(1, 40, 25);
    std::istringstream lines(example);
    std::string line;
    for (int r = 0; r < 25 && std::getline(lines, line); ++r)
        for (size_t at = 0, c = 0; at < line.size() && c < 40; ++c)
            video_mem[2 * (size_t(r) * 40 + c)] = cp437_at(line, at);
    std::getline(lines, line); // the line of '-'
    // Each attribute is two hex digits, so column 5 is read from position 10. A row that is too
    // short makes substr or stoi throw, which fails the test.
    for (int r = 0; r < 25 && std::getline(lines, line); ++r)
        for (int c = 0; c < 40; ++c)
            video_mem[2 * (r * 40 + c) + 1] =
                uint8_t(std::stoi(line.substr(size_t(2 * c), 2), nullptr, 16));
    EXPECT_EQ(screen_dump(pc_screen(), 125), example);
}

TEST(Headless, SoundLogFormatIsTheExamplesOwn) {
    Machine m;
    timer_install(0x3000);
    pc_set_sound_log(true);
    // The waits count virtual ticks, not real time: 1024 sounds from tick 140, 2048 from 150 with
    // no speaker_off between them, and silence follows from 160.
    halt_until_tick(140);
    speaker_tone(1024);
    halt_until_tick(150);
    speaker_tone(2048);
    halt_until_tick(160);
    speaker_off();
    EXPECT_EQ(sound_log_text(pc_sound_log()),
              read_text(fixture_path("formats/sound-log-example.txt")));
}

TEST(Headless, StartUpScreenDump) {
    RunResult r = run_quillby("");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.valid) << r.dump.text;
    EXPECT_EQ(r.dump.rows.size(), 25u);
    // 40 cells at two hex digits each.
    for (const std::string& attrs : r.dump.attrs) EXPECT_EQ(attrs.size(), 80u);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(Headless, BadScriptTokenIsAnErrorBeforeTheScreenStarts) {
    // The good Enter before each bad token shows that the whole script is checked before the run
    // gets as far as a dump.
    for (const char* token : {"Entr", "click:5", "click:a,b", "A-1", "wait:x", "F11", "\"open"}) {
        std::string dir = temp_dir();
        RunResult r = run_plain(
            {"--headless", "--keys", std::string("Enter ") + token, "--dump", dir + "/dump"});
        EXPECT_EQ(r.status, 2) << token;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::string first_line = r.err.substr(0, r.err.find('\n'));
        // Only the first four characters have to be quoted; substr gives a shorter token such as
        // A-1 whole.
        EXPECT_NE(first_line.find(std::string(token).substr(0, 4)), std::string::npos) << r.err;
        EXPECT_TRUE(read_text(dir + "/dump").empty()) << token;
    }
}

// A message quotes only a short, printable part of bad input: a whole file, or bytes that would
// set the terminal's title or colours, never reach the terminal.
TEST(Headless, BadInputIsQuotedShortAndPrintable) {
    std::string dir = temp_dir();
    // Sequences that set a terminal's title and colour, joined to the x's without a blank, so that
    // all of it is one long token. The message shows 24 characters, counted after escaping, and
    // then dots.
    write_text(dir + "/binary", "Enter \x1B]0;title\x07\x1B[31m" + std::string(5000, 'x'));
    // The expected text is only a part of the first line. /dev/zero has no end, so its case
    // finishes only if reading stops at the size limit.
    struct {
        const char* what;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"unterminated text",
         {"--headless", "--keys", "Enter \"abc " + std::string(100000, 'y')},
         "unterminated text in key script: \"\"abc yyyy"},
        {"binary token",
         {"--headless", "--keys-file", dir + "/binary"},
         "unknown key script token: \"\\x1B]0;title\\x07\\x1B[31m\"..."},
        {"endless key script",
         {"--headless", "--keys-file", "/dev/zero"},
         "the key script /dev/zero is longer than 1 MiB"},
        {"binary option", {"--\x1B[2J" + std::string(300, 'z')}, "unknown option \"--\\x1B[2Jzzz"},
    };
    for (auto& c : cases) {
        RunResult r = run_plain(c.args);
        EXPECT_EQ(r.status, 2) << c.what;
        std::string first_line = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first_line.find(c.expected), std::string::npos) << c.what << "\n" << r.err;
        EXPECT_LT(first_line.size(), 120u) << c.what;
        EXPECT_TRUE(std::all_of(r.err.begin(), r.err.end(),
                                [](char ch) { return ch == '\n' || (ch >= ' ' && ch <= '~'); }))
            << c.what << "\n"
            << r.err;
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
    RunResult h = run_plain({"-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, help.out);
    RunResult version = run_plain({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(version.out.rfind("quillby ", 0), 0u);
}

TEST(Headless, KeysFileIsReadAndAMissingOneIsAnError) {
    std::string dir = temp_dir();
    // The newline that ends the file must not count as part of the token.
    write_text(dir + "/keys", "Esc\n");
    RunResult ok = run_plain({"--headless", "--keys-file", dir + "/keys"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    RunResult missing = run_plain({"--headless", "--keys-file", dir + "/none"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(dir + "/none"), std::string::npos);
}
