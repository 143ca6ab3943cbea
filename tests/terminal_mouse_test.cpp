// Mouse reports as PC button changes: the pure mapping, and the way from the bytes of the two
// encodings (X10 under tmux, SGR under xterm) through ncurses.
#include "hosts/terminal/mouse.h"
#include "tests/terminal_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

static void PrintTo(const ButtonChange& c, std::ostream* os) {
    *os << "{button " << c.button << (c.down ? " down}" : " up}");
}

static void PrintTo(const MouseEvent& e, std::ostream* os) {
    // Indexed by the value of the kind, so the names must stay in the order of MouseKind.
    const char* kinds[] = {"press", "release", "motion", "ignored"};
    *os << "{" << kinds[int(e.kind)] << " button " << e.button << " at " << e.x << "," << e.y
        << "}";
}

namespace {

// button_changes writes into the room it is given and returns how many it used, and the second
// resize cuts off the rest. A double click, the longest case below, takes four of the eight
// places.
std::vector<ButtonChange> changes(mmask_t state) {
    std::vector<ButtonChange> out(8);
    out.resize(button_changes(state, out));
    return out;
}

using Changes = std::vector<ButtonChange>;

// PC buttons count left 0, right 1, middle 2, while curses has the middle as 2 and the right as 3,
// so the last two change places. A click that curses merged is taken apart again into a press and
// a release, since a PC program waits for both. The wheel, curses button 4, changes no button.
TEST(TerminalMouse, ReportsBecomePressesAndReleasesOfPcButtons) {
    const struct {
        const char* what;
        mmask_t state;
        Changes out;
    } cases[] = {
        {"left press", BUTTON1_PRESSED, {{0, true}}},
        {"left release", BUTTON1_RELEASED, {{0, false}}},
        {"right press (curses button 3)", BUTTON3_PRESSED, {{1, true}}},
        {"middle release (curses button 2)", BUTTON2_RELEASED, {{2, false}}},
        {"a merged click", BUTTON1_CLICKED, {{0, true}, {0, false}}},
        {"a merged double click",
         BUTTON1_DOUBLE_CLICKED,
         {{0, true}, {0, false}, {0, true}, {0, false}}},
        {"a right click", BUTTON3_CLICKED, {{1, true}, {1, false}}},
        {"left and right at once", BUTTON1_PRESSED | BUTTON3_PRESSED, {{0, true}, {1, true}}},
        {"the wheel", BUTTON4_PRESSED, {}},
        {"nothing", 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(changes(c.state), c.out) << c.what;
}

// The mask given to curses covers presses and releases of the three buttons and leaves motion out.
// Moves are read from the terminal's own reports by the decoders tested below.
TEST(TerminalMouse, NoMotionIsAskedFor) {
    mmask_t wanted = mouse_events_wanted();
    EXPECT_EQ(wanted & REPORT_MOUSE_POSITION, 0u);
    for (mmask_t b :
         std::initializer_list<mmask_t>{BUTTON1_PRESSED, BUTTON2_PRESSED, BUTTON3_PRESSED,
                                        BUTTON1_RELEASED, BUTTON2_RELEASED, BUTTON3_RELEASED})
        EXPECT_NE(wanted & b, 0u);
}

using Events = std::vector<MouseEvent>;
constexpr MouseKind press = MouseKind::press, release = MouseKind::release,
                    motion = MouseKind::motion;

// The body is what follows the opening of the report, up to and including the final letter: M for
// down or moving, m for up. Columns and rows count from 1, so 31;1 is 30,0 and a 0 is refused. In
// the button number the low two bits are the button, with 1 the middle and 2 the right one, 16 is
// Ctrl, 32 a move and 64 the wheel. 35 is 32 + 3, a move with no button held; a move is given as
// button 0 either way.
TEST(TerminalMouse, SgrReportsAreDecoded) {
    const struct {
        const char* body;
        bool valid;
        MouseEvent event;
    } cases[] = {
        {"0;31;1M", true, {press, 0, 30, 0}},
        {"0;31;1m", true, {release, 0, 30, 0}},
        {"2;5;7M", true, {press, 1, 4, 6}},   // right
        {"1;5;7m", true, {release, 2, 4, 6}}, // middle
        {"35;80;25M", true, {motion, 0, 79, 24}},
        {"32;3;1M", true, {motion, 0, 2, 0}},              // dragged with the left button down
        {"16;3;1M", true, {press, 0, 2, 0}},               // with Ctrl
        {"64;3;1M", true, {MouseKind::ignored, 0, 2, 0}},  // the wheel
        {"128;3;1M", true, {MouseKind::ignored, 0, 2, 0}}, // a button beyond the third
        {"0;300;200M", true, {press, 0, 299, 199}},
        {"0;31;1", false, {}},
        {"0;31M", false, {}},
        {"0;0;1M", false, {}},
        {"0;;1M", false, {}},
        {"0;31;1;5M", false, {}},
        {"a;31;1M", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        MouseEvent e;
        ASSERT_EQ(mouse_decode_sgr(c.body, e), c.valid) << c.body;
        if (c.valid) {
            EXPECT_EQ(e, c.event) << c.body;
        }
    }
}

// Each value is sent as one byte with 32 added, and positions count from 1 on top of that, so 63
// is column 63 - 33 = 30. Code 34 is button 2, the right one, and 67 is 32 + 35, a move with
// nothing held. A code below 32 cannot be a button byte and gives the default event.
TEST(TerminalMouse, X10ReportsAreDecoded) {
    const struct {
        int code, x, y;
        MouseEvent event;
    } cases[] = {
        {32, 63, 33, {press, 0, 30, 0}},
        {34, 38, 40, {press, 1, 5, 7}},
        {35, 63, 33, {release, -1, 30, 0}}, // X10 names no button on release
        {67, 37, 37, {motion, 0, 4, 4}},
        {64, 37, 37, {motion, 0, 4, 4}},
        {96, 37, 37, {MouseKind::ignored, 0, 4, 4}},
        {31, 37, 37, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mouse_decode_x10(uint8_t(c.code), uint8_t(c.x), uint8_t(c.y)), c.event) << c.code;
}

// What read_burst hands over for the bytes a terminal sent, keys and reports apart.
Events events(CursesOnPipe& curses, const std::string& bytes, std::vector<PcKey>* keys = nullptr) {
    Burst b = curses.burst(bytes);
    if (keys) {
        // Room for one decoded key for each key read, cut down afterwards to the number
        // decode_burst returns.
        keys->assign(b.key_count, PcKey{});
        KeyMap none;
        keys->resize(decode_burst(std::span(b.keys.data(), b.key_count), none, *keys));
    }
    // Only the first mouse_count entries of the burst's array belong to this burst.
    return {b.mice.begin(), b.mice.begin() + std::ptrdiff_t(b.mouse_count)};
}

// Takes positions from 0 and the button before its 32 is added: 3 is a release and 35 a move. One
// byte a position reaches no further than column 222, as 33 + 222 = 255.
std::string x10(int button_byte, int x, int y) {
    return std::string("\033[M") + char(32 + button_byte) + char(33 + x) + char(33 + y);
}

// Positions are written in decimal, so they have no such limit. A move is sent with down set, as
// it ends in M too.
std::string sgr(int button, int x, int y, bool down) {
    return "\033[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" +
           std::to_string(y + 1) + (down ? "M" : "m");
}

// Whatever the terminal type's own mouse key, both encodings arrive whole: moves, presses and
// releases in the order sent, none merged or lost, and the keys around them kept.
TEST(TerminalMouse, ReportsReachTheHostWholeAndInOrder) {
    for (const char* term : {"tmux-256color", "xterm-256color", "linux"}) {
        CursesOnPipe curses(term, true);
        ASSERT_TRUE(curses.ok()) << term;
        // Two moves in a row must stay two events, and the press and release on one cell must not
        // turn into a click.
        EXPECT_EQ(events(curses, sgr(35, 4, 4, true) + sgr(35, 5, 4, true) + sgr(0, 0, 0, true) +
                                     sgr(0, 0, 0, false) + sgr(35, 0, 0, true)),
                  (Events{{motion, 0, 4, 4},
                          {motion, 0, 5, 4},
                          {press, 0, 0, 0},
                          {release, 0, 0, 0},
                          {motion, 0, 0, 0}}))
            << term << " SGR";
        EXPECT_EQ(events(curses, sgr(2, 5, 7, true) + sgr(2, 5, 7, false)),
                  (Events{{press, 1, 5, 7}, {release, 1, 5, 7}}))
            << term << " SGR right click";
        // The release has button -1, because this encoding does not say which button went up.
        EXPECT_EQ(events(curses, x10(0, 30, 0) + x10(3, 30, 0) + x10(35, 2, 2)),
                  (Events{{press, 0, 30, 0}, {release, -1, 30, 0}, {motion, 0, 2, 2}}))
            << term << " X10";
        std::vector<PcKey> keys;
        // The report sits between two typed letters in one burst, so a decoder that took a byte
        // too many or too few would lose a key or add one.
        Events around = events(curses, "a" + sgr(35, 1, 1, true) + "b", &keys);
        EXPECT_EQ(around, (Events{{motion, 0, 1, 1}})) << term;
        EXPECT_EQ(keys.size(), 2u) << term << ": the keys either side";
        // The decoder calls the wheel ignored, and such an event is dropped before it reaches the
        // host. The keys are filled afresh by this call, so the two from above do not linger.
        EXPECT_TRUE(events(curses, sgr(64, 1, 1, true), &keys).empty()) << term << " wheel";
        EXPECT_TRUE(keys.empty()) << term << ": the wheel types nothing";
    }
}

} // namespace
