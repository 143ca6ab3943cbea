// The title animation (its timing, the trails of the slide, the wipe, the finished screen) and
// the Info pages (layout, colours, closing by key or click).
#include "tests/support.h"

#include "platform/pc.h"
#include "screen/input.h"
#include "shell/program.h"
#include "shell/title.h"
#include "sound/timer.h"
#include "window/window.h"

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr uint8_t full = 0xDB, lower_half = 0xDC, upper_half = 0xDF;

bool blank(uint8_t ch) {
    return ch == ' ' || ch == 0;
}

// The whole screen (character, attribute) at each timer tick, oldest first.
std::vector<std::vector<uint8_t>> screens_at_ticks;

void recording_timer_isr() {
    Screen s = pc_screen();
    screens_at_ticks.emplace_back(s.cells, s.cells + 2 * s.cols * s.rows);
    timer_isr();
}

class Title : public ::testing::Test {
  protected:
    void start(const std::string& script = "", bool mouse = true) {
        m.reset(); // one machine at a time: a machine going away detaches the PC
        m = std::make_unique<Machine>(script, false, mouse);
        static char name[] = "quillby";
        char* argv[] = {name, nullptr};
        program_start_up(1, argv);
    }

    void TearDown() override {
        program_shutdown();
        m.reset();
    }

    // The run of characters at (col, row), as bytes.
    std::string text(int col, int row, size_t length) const {
        return m->row_text(row).substr(size_t(col), length);
    }

    std::unique_ptr<Machine> m;
};

TEST_F(Title, BannersHaveTheirSizesAndOnlyTheirGlyphs) {
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(std::strlen(banner_upper[r]), 25u);
        ASSERT_EQ(std::strlen(banner_lower[r]), 15u);
        for (const char* p = banner_upper[r]; *p; ++p)
            EXPECT_TRUE(uint8_t(*p) == full || *p == ' ') << int(uint8_t(*p));
        for (const char* p = banner_lower[r]; *p; ++p) {
            const uint8_t c = uint8_t(*p);
            EXPECT_TRUE(c == full || c == lower_half || c == upper_half || c == ' ') << int(c);
        }
    }
    EXPECT_STREQ(maker_line, "From Tobrel Software");
}

TEST_F(Title, AnimationTakes25StepsOf50Ms) {
    start();
    const uint64_t before = pc_interrupts_delivered();
    title_animation();
    EXPECT_EQ(pc_interrupts_delivered() - before, 125u);
}

// Before the wipe each block has left its top or bottom row behind once per step, each in the
// colour of its step; the blocks themselves are bright white.
TEST_F(Title, SlideLeavesTrailsInTheColoursOfItsSteps) {
    start();
    screens_at_ticks.clear();
    dos_set_vector(8, recording_timer_isr);
    title_animation();
    // Nine slide steps of five ticks each; the wipe's first delay shows the slide's result.
    ASSERT_GT(screens_at_ticks.size(), 47u);
    const std::vector<uint8_t>& screen = screens_at_ticks[47];

    struct Row {
        int row;
        bool upper;
        int line;
        uint8_t attr;
    };
    const Row rows[] = {
        {0, true, 0, 0x07},   {1, true, 0, 0x08},   {2, true, 0, 0x09},   {3, true, 0, 0x0A},
        {4, true, 0, 0x0B},   {5, true, 0, 0x0C},   {6, true, 0, 0x0D},   {7, true, 0, 0x0E},
        {8, true, 0, 0x0F},   {9, true, 1, 0x0F},   {10, true, 2, 0x0F},  {11, true, 3, 0x0F},
        {13, false, 0, 0x0F}, {14, false, 1, 0x0F}, {15, false, 2, 0x0F}, {16, false, 3, 0x0F},
        {17, false, 3, 0x0E}, {18, false, 3, 0x0D}, {19, false, 3, 0x0C}, {20, false, 3, 0x0B},
        {21, false, 3, 0x0A}, {22, false, 3, 0x09}, {23, false, 3, 0x08}, {24, false, 3, 0x07},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        const char* banner = row.upper ? banner_upper[row.line] : banner_lower[row.line];
        const int col = row.upper ? 7 : 11;
        for (int i = 0; banner[i]; ++i) {
            const size_t at = size_t(2 * (row.row * 40 + col + i));
            EXPECT_EQ(screen[at], uint8_t(banner[i])) << "column " << col + i;
            EXPECT_EQ(screen[at + 1], row.attr) << "column " << col + i;
        }
    }
}

TEST_F(Title, FinishedScreenHasOnlyTheBlocksAndTheMakersLine) {
    start();
    title_animation();
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(7, 8 + r, 25), banner_upper[r]);
        EXPECT_EQ(text(11, 13 + r, 15), banner_lower[r]);
        for (int c = 7; c <= 31; ++c) EXPECT_EQ(m->attr(c, 8 + r), 0x0F) << c;
        for (int c = 11; c <= 25; ++c) EXPECT_EQ(m->attr(c, 13 + r), 0x0F) << c;
    }
    EXPECT_EQ(text(10, 21, 20), "From Tobrel Software");
    for (int c = 10; c < 30; ++c) EXPECT_EQ(m->attr(c, 21), 0x07) << c;
    // No trail is left anywhere outside the two blocks and the maker's line.
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 40; ++c) {
            const bool in_block = (r >= 8 && r <= 11 && c >= 7 && c <= 31) ||
                                  (r >= 13 && r <= 16 && c >= 11 && c <= 25) ||
                                  (r == 21 && c >= 10 && c < 30);
            if (!in_block) {
                EXPECT_TRUE(blank(m->ch(c, r))) << "column " << c << " row " << r;
            }
        }
    }
    for (int r : {0, 7, 17, 24})
        for (int c = 7; c <= 31; ++c) EXPECT_EQ(m->attr(c, r), 0x00) << c << "," << r;
}

TEST(TitleRun, ShownUnderTheMenuBarAfter125Ticks) {
    const RunResult r = run_quillby("");
    ASSERT_TRUE(r.dump.valid) << r.err;
    EXPECT_EQ(r.dump.ticks, 125);
    expect_golden(r.dump, "title_screen");
}

// Info is the menu's first entry: ENTER opens the credits, a key then the teaching approach.
TEST(TitleRun, InfoPagesFromTheMainMenu) {
    const RunResult credits = run_quillby("Enter");
    ASSERT_TRUE(credits.dump.valid) << credits.err;
    expect_golden(credits.dump, "info_credits");
    const RunResult approach = run_quillby("Enter Space");
    ASSERT_TRUE(approach.dump.valid) << approach.err;
    expect_golden(approach.dump, "info_approach");
}

// What one Info page row holds: its first column, or -1 for a centred row; the colour of its
// text, and for a row in two colours the colour the row goes on in.
struct PageRow {
    int row;
    int col;
    uint8_t attr;
    uint8_t then_attr;
};

const PageRow credits_rows[] = {
    {1, -1, 0x50, 0x50},  {4, 1, 0x50, 0x50},  {5, 3, 0x5E, 0x5F},  {6, 3, 0x5F, 0x5F},
    {7, 3, 0x5F, 0x5F},   {9, 1, 0x50, 0x50},  {10, 3, 0x5E, 0x5E}, {11, 3, 0x5F, 0x5F},
    {12, 3, 0x5F, 0x5F},  {15, 1, 0x5F, 0x5F}, {16, 1, 0x5F, 0x5F}, {17, 1, 0x5F, 0x5F},
    {18, 1, 0x5F, 0x5F},  {19, 1, 0x5F, 0x5F}, {20, 1, 0x5F, 0x5F}, {21, 1, 0x5F, 0x5F},
    {23, -1, 0x50, 0x50},
};

const PageRow approach_rows[] = {
    {1, -1, 0x50, 0x50}, {3, 1, 0x5F, 0x5F},  {4, 1, 0x5E, 0x5E},  {5, 1, 0x5E, 0x5F},
    {6, 1, 0x5E, 0x5E},  {7, 1, 0x5F, 0x5F},  {8, 1, 0x5F, 0x5F},  {9, 1, 0x5F, 0x5F},
    {10, 1, 0x5F, 0x5F}, {11, 1, 0x5F, 0x5F}, {12, 1, 0x5F, 0x5F}, {13, 1, 0x5F, 0x5F},
    {14, 1, 0x5F, 0x5F}, {15, 1, 0x5F, 0x5F}, {17, 1, 0x5F, 0x5F}, {18, 1, 0x5F, 0x5F},
    {19, 1, 0x5F, 0x5F}, {20, 1, 0x5F, 0x5F}, {21, 1, 0x5F, 0x5F}, {23, -1, 0x50, 0x50},
};

// Every listed row starts where it should, in its colours (a row in two colours changes once,
// with no gap); every other cell is a blank in the page colour, and every line lies in columns 1
// to 39.
void expect_page(const Machine& m, std::span<const PageRow> rows) {
    for (int r = 0; r < 25; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const PageRow* want = nullptr;
        for (const PageRow& p : rows)
            if (p.row == r) want = &p;
        int first = -1, last = -1;
        for (int c = 0; c < 40; ++c) {
            if (blank(m.ch(c, r))) continue;
            if (first < 0) first = c;
            last = c;
        }
        if (!want) {
            EXPECT_EQ(first, -1);
            for (int c = 0; c < 40; ++c) EXPECT_EQ(m.attr(c, r), 0x50) << c;
            continue;
        }
        ASSERT_GE(first, 1);
        const int centred_col = (40 - (last - first + 1)) / 2;
        EXPECT_EQ(first, want->col >= 0 ? want->col : centred_col);
        // The first colour runs up to the split, the second from there to the end.
        int split = first;
        while (split <= last && m.attr(split, r) == want->attr) ++split;
        if (want->attr != want->then_attr) {
            EXPECT_GT(split, first);
            EXPECT_LE(split, last);
        }
        for (int c = split; c <= last; ++c) EXPECT_EQ(m.attr(c, r), want->then_attr) << c;
        for (int c = 0; c < first; ++c) EXPECT_EQ(m.attr(c, r), 0x50) << c;
    }
}

TEST_F(Title, CreditsPageLayout) {
    start();
    EXPECT_THROW(info_pages(), HostExit); // waits on the first page
    expect_page(*m, credits_rows);
    EXPECT_EQ(text(1, 4, 19), "Design and Research");
    EXPECT_EQ(text(3, 5, 17), "The Quillby team,");
    EXPECT_EQ(text(1, 9, 31), "Programming, Graphics and Sound");
    EXPECT_EQ(text(3, 10, 17), "The Quillby team,");
    EXPECT_EQ(text(7, 23, 25), "Press any key to continue");
}

TEST_F(Title, ApproachPageLayout) {
    start("a");
    EXPECT_THROW(info_pages(), HostExit); // a key closed the first page
    expect_page(*m, approach_rows);
    EXPECT_NE(m->row_text(4).find("Taxonomy of Thinking Skills"), std::string::npos);
    EXPECT_EQ(text(4, 23, 31), "Press any key for the main menu");
}

TEST_F(Title, KeysOrClicksClosePages) {
    const char* scripts[] = {"a Enter", "click:5,5 click:5,5", "Space click:30,20"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        start(script);
        EXPECT_NO_THROW(info_pages());
        program_shutdown();
    }
}

// A person presses the left and the right button together while the first Info page waits,
// then nothing more: a second later the run ends.
class TwoButtonsHost : public HeadlessHost {
  public:
    TwoButtonsHost() : HeadlessHost(HeadlessOptions{}) { set_end_at_script_end(false); }
    void wants_key(PcInput& input) override {
        if (pressed_at_ == 0) {
            input.button(0, true, 5, 5);
            input.button(1, true, 9, 9);
            pressed_at_ = now() + 1;
        } else if (now() > pressed_at_ + 1000000000u) {
            throw HostExit{1, false};
        }
    }

  private:
    uint64_t pressed_at_ = 0;
};

// The left button turns the first page; the right one, reported by the next wait as buttons
// pressed together are, turns the second.
TEST(InfoPages, TwoButtonsPressedTogetherTurnBothPages) {
    TwoButtonsHost host;
    reset_program_state();
    pc_attach(&host);
    static char name[] = "quillby";
    char* argv[] = {name, nullptr};
    program_start_up(1, argv);
    EXPECT_NO_THROW(info_pages());
    program_shutdown();
    pc_detach();
}

TEST_F(Title, WithoutAMouseOnlyKeysClosePages) {
    start("click:5,5 click:5,5", false);
    EXPECT_THROW(info_pages(), HostExit);
    EXPECT_EQ(text(7, 23, 25), "Press any key to continue");
    program_shutdown();
    start("click:5,5 a click:5,5 b", false);
    EXPECT_NO_THROW(info_pages());
}

} // namespace
