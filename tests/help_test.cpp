// F1's help box on every screen: framed, over the screen, closed by any key or click, and
// the screen exactly as it was afterwards.
#include "tests/support.h"

#include "lessons/activities.h"
#include "lessons/store.h"
#include "screen/input.h"
#include "shell/help.h"
#include "shell/program.h"
#include "window/window.h"

#include <string>
#include <vector>

namespace {

struct Place {
    const char* name;
    const char* keys; // from start-up to the screen, with the shipped lessons
};

const Place places[] = {
    {"main menu over the title", ""},
    {"first Info page", "i"},
    {"second Info page", "i x"},
    {"lesson picker", "l"},
    {"article picker", "a"},
    {"Learn, rule and examples", "l Enter"},
    {"Learn, guided practice", "l Enter Enter Right Enter"},
    {"Practice", "p Enter Right Enter"},
    {"Practice after a score", "p Enter Space x"},
    {"Apply", "a Enter C-Right Enter"},
    {"correction pass", "a Enter Space x Space x Right"},
    {"review, with nothing to review", "v"},
    {"the check of every rule", "v Enter"},
};

Dump run_keys(const std::string& keys) {
    RunResult r = run_quillby(keys);
    EXPECT_EQ(r.status, 0) << keys << ": " << r.err;
    EXPECT_TRUE(r.dump.valid) << keys;
    return r.dump;
}

std::string with(const char* keys, const std::string& more) {
    return *keys ? std::string(keys) + " " + more : more;
}

// A dump row's characters, one string a cell.
std::vector<std::string> split_cells(const std::string& row) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < row.size();) {
        size_t n = 1;
        while (i + n < row.size() && (uint8_t(row[i + n]) & 0xC0) == 0x80) ++n;
        cells.push_back(row.substr(i, n));
        i += n;
    }
    return cells;
}

// The first row that holds the text, or -1.
int row_of(const Dump& d, const std::string& text) {
    for (int r = 0; r < 25; ++r)
        if (d.row(r).find(text) != std::string::npos) return r;
    return -1;
}

TEST(Help, F1OpensAFramedBoxOverEveryScreen) {
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        const Dump before = run_keys(p.keys);
        const Dump open = run_keys(with(p.keys, "F1"));
        const int top = row_of(open, "▀ Help ▀");
        const int bottom = row_of(open, "▄▄▄▄▄▄▄▄▄▄");
        ASSERT_GE(top, 0) << open.text;
        ASSERT_GT(bottom, top) << open.text;
        EXPECT_NE(open.row(bottom - 1).find("Press any key to go back"), std::string::npos);
        for (int r = 0; r < 25; ++r) {
            const bool in_box = r >= top && r <= bottom;
            // Every line of text fits with a blank between it and the frame: the frame's
            // sides stand on every row of the box, a blank inside each. Left of the box all
            // these screens hold one-byte characters.
            if (in_box) {
                const std::vector<std::string> cells = split_cells(open.row(r));
                EXPECT_EQ(cells[1], "█") << "left edge, row " << r;
                EXPECT_EQ(cells[38], "█") << "right edge, row " << r;
                if (r != top && r != bottom) {
                    EXPECT_EQ(cells[2], " ") << "left margin, row " << r;
                    EXPECT_EQ(cells[37], " ") << "right margin, row " << r;
                }
                EXPECT_EQ(open.attr(1, r), 0x70) << "row " << r;
                EXPECT_EQ(open.attr(38, r), 0x70) << "row " << r;
            } else {
                EXPECT_EQ(open.row(r), before.row(r)) << "row " << r;
                EXPECT_EQ(open.attrs[size_t(r)], before.attrs[size_t(r)]) << "row " << r;
            }
        }
    }
}

TEST(Help, AnyKeyOrClickClosesItAndTheScreenComesBackExactly) {
    for (const Place& p : places) {
        for (const char* close : {"x", "Enter", "Esc", "F1", "click:20,12", "rclick:0,0"}) {
            SCOPED_TRACE(std::string(p.name) + ", closed with " + close);
            const Dump before = run_keys(p.keys);
            const Dump after = run_keys(with(p.keys, std::string("F1 ") + close));
            EXPECT_EQ(after.rows, before.rows);
            EXPECT_EQ(after.attrs, before.attrs);
        }
    }
}

// The help changes no count and no score: what follows it comes out as without it.
TEST(Help, NoCountOrScoreChanges) {
    const struct {
        const char* without;
        const char* with;
    } cases[] = {
        {"l Enter Enter Enter", "l Enter Enter F1 x Enter"},
        {"l Enter Enter Right Enter Enter", "l Enter Enter Right F1 Enter Enter Enter"},
        {"p Enter Enter Space", "p Enter Enter F1 Space Space"},
        {"a Enter Enter Space x Space", "a Enter F1 x Enter Space x F1 Down Space"},
        {"p Enter Space x ?", "p Enter Space x ? F1 x"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.with);
        const Dump a = run_keys(c.without);
        const Dump b = run_keys(c.with);
        EXPECT_EQ(b.rows, a.rows);
        EXPECT_EQ(b.attrs, a.attrs);
    }
}

// Boxes that any key closes keep F1 among those keys.
TEST(Help, F1ClosesTheScoreBoxAndTheNoticeAsBefore) {
    EXPECT_EQ(run_keys("p Enter Space F1").rows, run_keys("p Enter Space x").rows);
    RunResult gone = run_quillby("l End Up Enter F1", {"--lessons", fixture_path("lesson_set")});
    ASSERT_TRUE(gone.dump.valid);
    EXPECT_EQ(row_of(gone.dump, "not available"), -1) << gone.dump.text;
    EXPECT_EQ(row_of(gone.dump, "Help"), -1) << gone.dump.text;
}

TEST(Help, PracticeHelpNamesShowMe) {
    const Dump open = run_keys("p Enter F1");
    EXPECT_GE(row_of(open, "?          show me what is wrong"), 0) << open.text;
}

// On the Info pages F1 opens this help and turns no page, so the help does not say any key
// turns it.
TEST(Help, InfoHelpSaysF1IsNotAPageKey) {
    const Dump open = run_keys("i F1");
    EXPECT_GE(row_of(open, "F1         this help"), 0) << open.text;
    EXPECT_GE(row_of(open, "Other keys turn the page"), 0) << open.text;
    EXPECT_EQ(row_of(open, "Any key"), -1) << open.text;
}

} // namespace

namespace {

// What the program's next drawing relies on, besides the cells: the hardware cursor, the
// window list, and the main window's colour and cursor.
struct Drawing {
    int cursor_col, cursor_row;
    bool cursor_visible;
    int16_t windows;
    uint16_t text_attr;
    int16_t cur_col, cur_row;
    std::vector<uint8_t> cells;
    bool operator==(const Drawing&) const = default;
};

Drawing drawing_after(const std::string& keys) {
    Machine m(keys);
    lessons_set_dir(fixture_path("apply"));
    static char name[] = "quillby";
    char* argv[] = {name, nullptr};
    program_start_up(1, argv);
    set_help_hook(help_show);
    EXPECT_THROW(apply_run(), HostExit);
    Screen s = pc_screen();
    Drawing d{s.cursor_col,          s.cursor_row,
              s.cursor_visible,      win_count,
              main_window.text_attr, main_window.cur_col,
              main_window.cur_row,   std::vector<uint8_t>(s.cells, s.cells + 2 * s.cols * s.rows)};
    program_shutdown();
    return d;
}

TEST(Help, LeavesTheWindowsAndTheCursorAsTheyWere) {
    for (const char* keys : {"Enter C-Right Enter", "Enter Space x Space x Right"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(drawing_after(std::string(keys) + " F1 x"), drawing_after(keys));
    }
}

} // namespace

namespace {

// On the screens with an action row the help names it and says that a click changes a letter
// (or, on the rule page, takes a choice); the other screens have no such row.
TEST(Help, NamesTheActionRowWhereThereIsOne) {
    const struct {
        const char* keys;
        bool row;
        const char* click; // the help's line for a click
    } cases[] = {
        {"l Enter", true, "Click      take the one you click"},
        {"l Enter Enter", true, "Click      make that a capital"},
        {"p Enter", true, "Click      switch that letter"},
        {"a Enter", true, "Click      switch that letter"},
        {"a Enter Space x Space x", true, "Click      fix that letter"},
        {"l", false, "Click      take the one you click"},
        {"", false, "Click      start the one clicked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const Dump open = run_keys(with(c.keys, "F1"));
        EXPECT_EQ(row_of(open, "Last row   click a word to do it") >= 0, c.row) << open.text;
        EXPECT_GE(row_of(open, c.click), 0) << open.text;
    }
}

} // namespace
