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

namespace {

std::vector<ButtonChange> changes(mmask_t state) {
    std::vector<ButtonChange> out(8);
    out.resize(button_changes(state, out));
    return out;
}

using Changes = std::vector<ButtonChange>;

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

TEST(TerminalMouse, NoMotionIsAskedFor) {
    mmask_t wanted = mouse_events_wanted();
    EXPECT_EQ(wanted & REPORT_MOUSE_POSITION, 0u);
    for (mmask_t b :
         std::initializer_list<mmask_t>{BUTTON1_PRESSED, BUTTON2_PRESSED, BUTTON3_PRESSED,
                                        BUTTON1_RELEASED, BUTTON2_RELEASED, BUTTON3_RELEASED})
        EXPECT_NE(wanted & b, 0u);
}

// All the presses and releases ncurses reports for these bytes, with where they were.
struct Seen {
    Changes changes;
    std::vector<std::pair<int, int>> points;
};

Seen seen(CursesOnPipe& curses, const std::string& bytes) {
    Burst b = curses.burst(bytes);
    Seen s;
    for (size_t i = 0; i < b.mouse_count; ++i) {
        for (const ButtonChange& c : changes(b.mice[i].state)) {
            s.changes.push_back(c);
            s.points.emplace_back(b.mice[i].x, b.mice[i].y);
        }
    }
    return s;
}

std::string x10(int button_byte, int x, int y) {
    return std::string("\033[M") + char(32 + button_byte) + char(33 + x) + char(33 + y);
}

std::string sgr(int button, int x, int y, bool press) {
    return "\033[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" +
           std::to_string(y + 1) + (press ? "M" : "m");
}

TEST(TerminalMouse, PressAndReleaseInOneReadAreBothSeen) {
    struct Encoding {
        const char* term;
        std::string press, release, right_press, right_release;
    };
    const Encoding encodings[] = {
        {"tmux-256color", x10(0, 30, 0), x10(3, 30, 0), x10(2, 5, 7), x10(3, 5, 7)},
        {"xterm-256color", sgr(0, 30, 0, true), sgr(0, 30, 0, false), sgr(2, 5, 7, true),
         sgr(2, 5, 7, false)},
    };
    for (const Encoding& e : encodings) {
        CursesOnPipe curses(e.term, true);
        ASSERT_TRUE(curses.ok()) << e.term;
        Seen apart = seen(curses, e.press);
        Seen later = seen(curses, e.release);
        EXPECT_EQ(apart.changes, (Changes{{0, true}})) << e.term << " press alone";
        EXPECT_EQ(later.changes, (Changes{{0, false}})) << e.term << " release alone";
        Seen together = seen(curses, e.press + e.release);
        EXPECT_EQ(together.changes, (Changes{{0, true}, {0, false}})) << e.term << " click";
        ASSERT_FALSE(together.points.empty());
        EXPECT_EQ(together.points[0], std::make_pair(30, 0)) << e.term;
        Seen right = seen(curses, e.right_press + e.right_release);
        EXPECT_EQ(right.changes, (Changes{{1, true}, {1, false}})) << e.term << " right click";
        ASSERT_FALSE(right.points.empty());
        EXPECT_EQ(right.points[0], std::make_pair(5, 7)) << e.term;
    }
}

} // namespace
