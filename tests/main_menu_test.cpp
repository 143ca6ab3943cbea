// The main menu bar, the main loop and the start-up and shutdown orders.
#include "tests/support.h"

#include "lessons/store.h"
#include "platform/pc.h"
#include "platform/test_hooks.h"
#include "screen/input.h"
#include "screen/video.h"
#include "shell/program.h"
#include "sound/timer.h"
#include "window/window.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Exactly 40 characters, one per column: the five texts take 6, 7, 10, 7 and 6 columns, and the
// last 4 are blank. A change of any entry shifts the columns used in bar_attrs and in the click
// scripts.
const char bar_text[] = " Info  Learn  Practice  Apply  Quit     ";

// The bar's colours with entry `current` highlighted, as hex pairs for columns 0 to 39.
std::string bar_attrs(int current) {
    // The sixth value is no entry but the end of the last one, so starts[i + 1] is valid for i =
    // 4.
    const int starts[] = {0, 6, 13, 23, 30, 36};
    std::string s;
    for (int c = 0; c < 40; ++c) {
        // Columns 36 to 39 match no range and keep 5, which no current entry equals, so they get
        // the plain 70.
        int entry = 5;
        for (int i = 0; i < 5; ++i)
            if (c >= starts[i] && c < starts[i + 1]) entry = i;
        // The highlight covers the whole entry, its hot letter included. With current 0, columns 0
        // to 5 are 1f, column 6 is 70, and column 7, the L of Learn, is 74.
        if (entry == current)
            s += "1f";
        else
            s += entry < 5 && c == starts[entry] + 1 ? "74" : "70";
    }
    return s;
}

// Gives the format of bar_attrs and of the dump's attrs, two lower-case hex digits per column, so
// the three can be compared as strings.
std::string row_attrs(const Machine& m, int row) {
    std::string s;
    char hex[3];
    for (int c = 0; c < 40; ++c) {
        std::snprintf(hex, sizeof hex, "%02x", m.attr(c, row));
        s += hex;
    }
    return s;
}

// The program's own arguments, with its name first.
struct Args {
    // The pointers in argv lead into these strings, so an Args must outlive every use of what
    // get() returned.
    std::vector<std::string> words{"quillby"};
    std::vector<char*> argv;
    char** get() {
        argv.clear();
        for (std::string& w : words) argv.push_back(w.data());
        // The closing null that a C argument list ends with; count() leaves it out.
        argv.push_back(nullptr);
        return argv.data();
    }
    int count() const { return int(words.size()); }
};

void start_up() {
    // Static, so the argument pointers stay valid after this function returns and until the test's
    // shutdown.
    static Args args;
    program_start_up(args.count(), args.get());
}

bool program_ended(const RunResult& r) {
    // Two hex digits per cell make 160 digits for 80 columns. The valid flag is tested first, so
    // attrs[0] is not touched in a dump that was not read.
    return r.dump.valid && r.dump.attrs[0].size() == 160; // back in an 80-column mode
}

bool program_waiting(const RunResult& r) {
    // 80 digits are 40 columns, the width the program runs in: it had not yet shut down when the
    // run ended.
    return r.dump.valid && r.dump.attrs[0].size() == 80;
}

HeadlessOptions script_options(const std::string& script) {
    HeadlessOptions o;
    std::string error;
    // A script that does not parse is recorded as a failure, but the options are still returned
    // and the test goes on.
    EXPECT_TRUE(parse_key_script(script, o.script, error)) << error;
    return o;
}

} // namespace

TEST(MainMenu, BuiltWithTheBarSettings) {
    Machine m;
    start_up();
    const TextWindow& w = *main_menu.window;
    EXPECT_EQ(w.rect.left, 0);
    EXPECT_EQ(w.rect.top, 0);
    EXPECT_EQ(w.rect.right, 39);
    EXPECT_EQ(w.rect.bottom, 0);
    EXPECT_EQ(w.text_attr, 0x70);
    EXPECT_EQ(w.frame_attr, 0x70);
    EXPECT_EQ(w.flags & (win_flag::has_frame | win_flag::save_background), 0);
    EXPECT_EQ(main_menu.vertical, 0);
    EXPECT_EQ(main_menu.sel_attr, 0x1F);
    EXPECT_EQ(main_menu.hot_attr, 0x74);
    EXPECT_EQ(main_menu.current, 0);
    ASSERT_EQ(main_menu.item_count, 5);
    const struct {
        const char* text;
        int column;
    } entries[] = {
        {" Info ", 0}, {" Learn ", 6}, {" Practice ", 13}, {" Apply ", 23}, {" Quit ", 30}};
    // Each column is the sum of the widths before it, as 6 + 7 = 13 for Practice. Codes count from
    // 1, so main_menu_choose gives 2 for Learn. Hot key 1 is an index into the text, just past its
    // leading blank.
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(main_menu.texts[i], entries[i].text);
        EXPECT_EQ(main_menu.columns[i], entries[i].column) << entries[i].text;
        EXPECT_EQ(main_menu.codes[i], i + 1) << entries[i].text;
        EXPECT_EQ(main_menu.hotkeys[i], 1) << entries[i].text;
    }
    program_shutdown();
}

TEST(MainMenu, StartUpLeavesABlackScreenAndAMainWindowThatNeverScrolls) {
    Machine m;
    start_up();
    EXPECT_EQ(screen_cols, 40);
    EXPECT_EQ(screen_rows, 25);
    EXPECT_TRUE(win_has_buffers(main_window));
    EXPECT_EQ(main_window.rect.right, 39);
    EXPECT_EQ(main_window.rect.bottom, 24);
    EXPECT_EQ(main_window.flags & (win_flag::scroll_enabled | win_flag::has_frame), 0);
    EXPECT_EQ(main_window.text_attr, 0x0F);
    EXPECT_EQ(main_window.frame_attr, 0x0F);
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(m.row_text(r), std::string(40, ' ')) << r;
        std::string black;
        for (int c = 0; c < 40; ++c) black += "0f";
        EXPECT_EQ(row_attrs(m, r), black) << r;
    }
    program_shutdown();
}

TEST(MainMenu, ShownAfterStartUpWithInfoCurrent) {
    // An empty script leaves the program waiting at the menu. The run still ends with status 0, so
    // the width of the dump, not the status, tells waiting from ended.
    RunResult r = run_quillby("");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(program_waiting(r)) << r.dump.text;
    EXPECT_EQ(r.dump.row(0), bar_text);
    EXPECT_EQ(r.dump.attrs[0], bar_attrs(0));
}

TEST(MainMenu, EscQuitAndAClickBelowTheBarEndTheProgram) {
    // Left from Info wraps round to Quit, so Left Enter quits as End Enter does. Column 32 lies in
    // Quit's 30 to 35; 0,1 is the first cell below the bar. In the last script x must be ignored
    // and Esc must work from Learn.
    for (const char* script : {"Esc", "q", "Q", "End Enter", "Left Enter", "click:32,0",
                               "click:10,12", "click:0,1", "rclick:39,24", "x Right Esc"}) {
        RunResult r = run_quillby(script);
        EXPECT_EQ(r.status, 0) << script << "\n" << r.err;
        EXPECT_TRUE(program_ended(r)) << script << "\n" << r.dump.text;
        EXPECT_EQ(r.dump.rows.size(), 25u) << script;
    }
}

TEST(MainMenu, OtherKeysAndClicksRightOfTheEntriesDoNothing) {
    // Column 36 is the first one past Quit. Left Left goes from Info round to Quit and on to
    // Apply, entry 3.
    const struct {
        const char* script;
        int current;
    } cases[] = {{"click:36,0", 0}, {"click:37,0", 0}, {"click:39,0", 0}, {"x", 0},
                 {"Right", 1},      {"Up Down", 0},    {"End", 4},        {"Left Left", 3}};
    for (auto c : cases) {
        RunResult r = run_quillby(c.script);
        ASSERT_TRUE(program_waiting(r)) << c.script << "\n" << r.dump.text;
        EXPECT_EQ(r.dump.row(0), bar_text) << c.script;
        EXPECT_EQ(r.dump.attrs[0], bar_attrs(c.current)) << c.script;
    }
}

TEST(MainMenu, AnActivityReturnsToTheMenuWithItsEntryCurrent) {
    // Activities are opened by arrow and Enter, by hot key and by click. Column 8 lies in Learn's
    // 6 to 12. The one Esc must be used up by the activity; if the menu saw it too, the program
    // would end.
    const struct {
        const char* script;
        int current;
    } cases[] = {{"Right Enter Esc", 1}, {"p Esc", 2}, {"a Esc", 3}, {"click:8,0 Esc", 1}};
    for (auto c : cases) {
        RunResult r = run_quillby(c.script);
        ASSERT_TRUE(program_waiting(r)) << c.script << "\n" << r.dump.text;
        EXPECT_EQ(r.dump.row(0), bar_text) << c.script;
        EXPECT_EQ(r.dump.attrs[0], bar_attrs(c.current)) << c.script;
    }
}

TEST(MainMenu, InfoReturnsToTheLoop) {
    // The final Esc has to reach the menu: were Info still open and took it, the dump would be 40
    // columns wide.
    RunResult r = run_quillby("Enter x x Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(program_ended(r)) << r.dump.text;
}

TEST(MainMenu, ChooseKeepsTheEntryBetweenShowings) {
    Machine m("Right Enter");
    start_up();
    EXPECT_EQ(main_menu_choose(), 2);
    // Wipes the first showing, so the bar checked below can only come from the second call. That
    // call finds the script used up and leaves by HostExit once the bar is drawn.
    win_clear(main_window);
    EXPECT_THROW(main_menu_choose(), HostExit);
    EXPECT_EQ(m.row_text(0), bar_text);
    EXPECT_EQ(row_attrs(m, 0), bar_attrs(1));
    program_shutdown();
}

TEST(Shutdown, GivesBackTheTimerTheMouseAndTheScreen) {
    Machine m;
    // Taken before start_up, which puts another handler on vector 8; shutdown must bring back this
    // very one.
    const InterruptHandler bios_handler = dos_get_vector(8);
    start_up();
    EXPECT_EQ(pc_pit_divisor(0), 0x3000u);
    EXPECT_NE(dos_get_vector(8), bios_handler);
    EXPECT_EQ(bios_get_mode(), 1);
    program_shutdown();
    EXPECT_EQ(pc_pit_divisor(0), 0u);
    EXPECT_EQ(dos_get_vector(8), bios_handler);
    EXPECT_EQ(bios_get_mode(), 3);
    EXPECT_EQ(m.screen().cols, 80);
    EXPECT_EQ(main_menu.window, nullptr);
    EXPECT_FALSE(win_has_buffers(main_window));
    EXPECT_EQ(mouse_present, 0);
    MouseButtonInfo pointer{};
    mouse_get_state(pointer);
    // Half of 640 is 320, and at 8 units to a column that is column 40.
    EXPECT_EQ(pointer.col, 40); // the driver's own centre of a 640-unit screen
}

TEST(Shutdown, UndoesOnlyWhatStartUpDid) {
    Machine m;
    const InterruptHandler bios_handler = dos_get_vector(8);
    uint8_t* screen = pc_video_memory(0xB800);
    // A mark in the first cell of video memory. A shutdown that set the mode or cleared the screen
    // would wipe it, even though the mode number would look the same afterwards.
    screen[0] = 'Z';
    program_shutdown(); // nothing was started
    EXPECT_EQ(screen[0], 'Z');
    EXPECT_EQ(dos_get_vector(8), bios_handler);
    start_up();
    program_shutdown();
    screen[0] = 'Y';
    program_shutdown(); // already done
    EXPECT_EQ(screen[0], 'Y');
    EXPECT_EQ(bios_get_mode(), 3);
    EXPECT_EQ(dos_get_vector(8), bios_handler);
}

TEST(Shutdown, AfterTheHostEndsTheRunInTheMenu) {
    Machine m("Right");
    const InterruptHandler bios_handler = dos_get_vector(8);
    Args args;
    EXPECT_THROW(quillby_main(args.count(), args.get()), HostExit);
    // The exception passes through quillby_main without a shutdown, so the 40-column mode is still
    // set and the caller has to call program_shutdown itself.
    EXPECT_EQ(bios_get_mode(), 1);
    program_shutdown();
    EXPECT_EQ(bios_get_mode(), 3);
    EXPECT_EQ(pc_pit_divisor(0), 0u);
    EXPECT_EQ(dos_get_vector(8), bios_handler);
}

TEST(MainLoop, EscAndQuitReturnFromTheProgramWithEverythingGivenBack) {
    for (const char* script : {"Esc", "q", "click:3,3"}) {
        Machine m(script);
        const InterruptHandler bios_handler = dos_get_vector(8);
        Args args;
        // On a normal return quillby_main has already shut down, so the checks follow with no call
        // to program_shutdown.
        EXPECT_EQ(quillby_main(args.count(), args.get()), 0) << script;
        EXPECT_EQ(bios_get_mode(), 3) << script;
        EXPECT_EQ(pc_pit_divisor(0), 0u) << script;
        EXPECT_EQ(dos_get_vector(8), bios_handler) << script;
        EXPECT_EQ(main_menu.window, nullptr) << script;
    }
}

// A click where the mouse does nothing is gone with its screen: back at the menu it is not a
// click below the bar, and in Practice it does not close the next score box.
TEST(MainLoop, AClickActsOnlyOnTheScreenWhereItWasMade) {
    // Row 1 is below the bar, so a click kept over from the picker would quit and leave an
    // 80-column dump. The wait gives it time to act, and x does nothing at the menu.
    RunResult picker = run_quillby("l click:30,1 Esc wait:500 x");
    ASSERT_EQ(picker.status, 0) << picker.err;
    EXPECT_TRUE(program_waiting(picker)) << picker.dump.text;
    EXPECT_EQ(picker.dump.row(0), bar_text);

    RunResult practice = run_quillby("p Enter click:30,1 Space");
    ASSERT_EQ(practice.status, 0) << practice.err;
    EXPECT_NE(practice.dump.text.find("Your score is 0%"), std::string::npos) << practice.dump.text;
}

// Once its script is used up, a host presses a button on a cell while the title plays (once
// the upper block has slid down a row), as a child clicks on the bar before it shows; two
// seconds after the press, with the program still waiting, it ends the run with status 1.
class ClickDuringTitleHost : public HeadlessHost {
  public:
    ClickDuringTitleHost(const std::string& script, int col, int row)
        : HeadlessHost(script_options(script)), col_(col), row_(row) {
        // Without this the run would end with the script, before the title could be clicked on.
        set_end_at_script_end(false);
    }
    void wait(uint64_t until) override {
        // The press and the release go in together, and pressed_ keeps later waits from repeating
        // them.
        if (!pressed_ && script_done() && title_playing()) {
            PcInput in;
            in.button(0, true, col_, row_);
            in.button(0, false, col_, row_);
            pressed_ = true;
            pressed_at_ = now();
        }
        HeadlessHost::wait(until);
    }
    void wants_key(PcInput& input) override {
        // The times are in nanoseconds. Throwing from here ends the run only while the program is
        // asking for a key; one that quits by itself returns its own status. The 60-second limit
        // keeps a run without a title from going on for ever.
        if (pressed_ && now() > pressed_at_ + 2000000000u) throw HostExit{1, false};
        if (now() > 60000000000u) throw HostExit{2, false}; // the title never came
        HeadlessHost::wants_key(input);
    }
    bool pressed() const { return pressed_; }

  private:
    static bool title_playing() {
        const Screen s = pc_screen();
        // Two bytes per cell, character first: row 1, column 8 is byte 96. The width is tested
        // first because the offset holds only for 40 columns.
        return s.cols == 40 && s.cells[2 * (1 * 40 + 8)] == 0xDB;
    }
    int col_, row_;
    bool pressed_ = false;
    uint64_t pressed_at_ = 0;
};

// Clicks made while the title plays are the bar's once it shows, as keys typed then are: the
// program quits, or opens the activity clicked. The rest of a slow double click on "ESC Back",
// whose second press comes as the title starts, is not the bar's: below the bar it would quit.
TEST(MainLoop, ClicksMadeWhileTheTitlePlaysAreTheBars) {
    const struct {
        const char* label;
        const char* script;
        int col, row;
        int status;        // 0: the program quit by itself; 1: the host ended it waiting
        const char* shows; // on row 0 at the end
    } cases[] = {
        {"Quit at start-up", "", 32, 0, 0, nullptr},
        {"Learn after leaving the picker", "l Esc", 8, 0, 1,
         "     The first word of a sentence       "},
        {"Quit after ESC Back in Practice", "p Enter click:25,24", 32, 0, 0, nullptr},
        {"the rest of a click on ESC Back", "p Enter click:25,24", 25, 24, 1, bar_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClickDuringTitleHost host(c.script, c.col, c.row);
        // All cases run in one process, so the state left by the last one is cleared before the
        // next host is attached.
        reset_program_state();
        lessons_set_dir(source_path("LESSONS"));
        pc_attach(&host);
        Args args;
        int status = -1;
        try {
            // Either way out sets the status: a return when the program quit, or the HostExit of
            // the host above.
            status = quillby_main(args.count(), args.get());
        } catch (const HostExit& e) {
            status = e.status;
        }
        EXPECT_TRUE(host.pressed());
        EXPECT_EQ(status, c.status);
        // Read before the release and the detach below, while the screen is still the one the run
        // left.
        if (c.shows) {
            const Screen s = pc_screen();
            std::string row0;
            for (int col = 0; col < s.cols; ++col) row0 += char(s.cells[2 * col]);
            EXPECT_EQ(row0, c.shows);
        }
        program_release();
        pc_detach();
    }
}

// A host whose clock reads a given time of day.
class ClockHost : public HeadlessHost {
  public:
    ClockHost(uint32_t ms, const std::string& script)
        : HeadlessHost(script_options(script)), ms_(ms) {}
    uint32_t time_of_day_ms() override { return ms_; }

  private:
    uint32_t ms_;
};

// The first number the generator gives after a run that started at this time of day.
static int first_random_after_run(uint32_t ms) {
    ClockHost host(ms, "Esc");
    reset_program_state();
    pc_attach(&host);
    Args args;
    EXPECT_EQ(quillby_main(args.count(), args.get()), 0);
    pc_detach();
    // The C library's generator outlives the run, so this draw shows how the run left it.
    return std::rand();
}

TEST(MainLoop, TheGeneratorIsSeededFromTheClockAtStartUp) {
    std::srand(1);
    // This draw moves the generator on, so the midnight run matches it only if start-up seeds
    // anew.
    const int unseeded = std::rand();
    EXPECT_EQ(first_random_after_run(0), unseeded) << "midnight starts where the generator does";
    EXPECT_EQ(first_random_after_run(0), first_random_after_run(0))
        << "the same time, the same run";
    std::set<int> firsts;
    // 10 and 20 differ only in hundredths of a second, so those must count in the seed; 86399990
    // is 23:59:59.99, the last hundredth of the day.
    for (uint32_t ms : {10u, 20u, 1000u, 61000u, 3600000u, 45296780u, 86399990u})
        firsts.insert(first_random_after_run(ms));
    EXPECT_EQ(firsts.size(), 7u) << "each time of day its own sequence";
    std::srand(1);
}

TEST(MainLoop, TheHeadlessClockStartsAtMidnightAndFollowsVirtualTime) {
    Machine m;
    // Starts from nines so that the zeros expected below must have been written by the call.
    uint8_t h = 9, min = 9, s = 9, cs = 9;
    dos_get_time(h, min, s, cs);
    EXPECT_EQ(std::vector<int>({h, min, s, cs}), std::vector<int>({0, 0, 0, 0}));
    // 13:05:07.890 in milliseconds, 47107890; DOS counts hundredths, so 890 ms reads as 89.
    ClockHost later(((13 * 60 + 5) * 60 + 7) * 1000 + 890, "");
    pc_attach(&later);
    dos_get_time(h, min, s, cs);
    EXPECT_EQ(std::vector<int>({h, min, s, cs}), std::vector<int>({13, 5, 7, 89}));
    pc_detach();
}
