// Frames: every style drawn as pictures of the screen, the smallest window, the score box,
// titles and their column codes, and what drawing a frame leaves behind.
#include "tests/support.h"

#include "base/cp437.h"
#include "screen/video.h"
#include "window/window.h"

#include <string>
#include <vector>

namespace {

// Each test draws on a 40 x 25 screen of its own Machine and compares video memory with a picture.
// The window starts zeroed, and win_free must accept it like that, since some tests free it before
// their first open. TearDown also checks that whatever drawing pushed on the state stack has been
// popped.
class Frames : public ::testing::Test {
  protected:
    Machine m;
    TextWindow w{};

    void SetUp() override { video_setup(1, 40, 25); }
    void TearDown() override {
        win_free(w);
        EXPECT_EQ(win_state_depth, 0);
    }
    void open(int l, int t, int r, int b, int style, const char* title = nullptr,
              int title_col = -1) {
        ASSERT_EQ(win_create(int16_t(l), int16_t(t), int16_t(r), int16_t(b), int16_t(style), 0, w),
                  0);
        // The title has to be set before win_open, because the tests read the frame straight after
        // it with no draw call of their own.
        w.title = title;
        w.title_col = int16_t(title_col);
        win_open(w);
    }
};

// A cell is two bytes, the character and then its attribute: on 40 columns the attribute of cell
// 24,3 is at 2 * (3 * 40 + 24) + 1 = 289.
uint8_t screen_attr(int c, int r) {
    return video_mem[2 * (r * screen_cols + c) + 1];
}

// Screen row r from column c, n cells, as UTF-8.
std::string picture_row(int c, int r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += cp437_to_utf8(video_mem[2 * (r * screen_cols + c + i)]);
    return s;
}

std::vector<std::string> picture(const TextWindow& w) {
    std::vector<std::string> rows;
    for (int r = w.rect.top; r <= w.rect.bottom; ++r) {
        rows.push_back(picture_row(w.rect.left, r, w.width));
    }
    return rows;
}

std::string glyphs(int style, int first, int n) {
    std::string s;
    for (int i = first; i < first + n; ++i) s += cp437_to_utf8(frame_glyphs[style][i]);
    return s;
}

} // namespace

TEST_F(Frames, EveryStyle) {
    const std::vector<std::string> expected[] = {
        {},
        {"┌───┐", "│   │", "│   │", "└───┘"},
        {"╔═══╗", "║   ║", "║   ║", "╚═══╝"},
        {"█▀▀▀█", "█   █", "█   █", "█▄▄▄█"},
        {"┌───╖", "│   ║", "│   ║", "╘═══╝"},
        {"╕   ╔", "│   ║", "│   ║", "╘═══╝"},
    };
    for (int style = 1; style <= 5; ++style) {
        win_free(w);
        open(3, 2, 7, 5, style);
        EXPECT_EQ(picture(w), expected[style]) << "style " << style;
        for (int r = 2; r <= 5; ++r) {
            for (int c = 3; c <= 7; ++c) {
                // Frame and inside share the background 4 and differ only in the foreground, F
                // against E.
                const bool edge = r == 2 || r == 5 || c == 3 || c == 7;
                EXPECT_EQ(screen_attr(c, r), edge ? 0x4F : 0x4E)
                    << "style " << style << " cell " << c << "," << r;
            }
        }
    }
}

TEST_F(Frames, JunctionGlyphsCompleteEachStyle) {
    const char* expected[] = {"├┤┬┴┼", "├┤┬┴┼", "╟╢╤╧┼", "▄▄███", "├╢┬╧┼", "├╢┬╧┼"};
    for (int style = 0; style < 6; ++style) {
        // Entries 8 to 12 are the left, right, top and bottom junctions and the cross. They have
        // to fit the lines of their style, as ╟ and ╢ fit the double sides of style 2.
        EXPECT_EQ(glyphs(style, 8, 5), expected[style]) << "style " << style;
    }
    EXPECT_EQ(glyphs(0, 0, 8), glyphs(1, 0, 8)) << "row 0 holds the single-line glyphs";
}

TEST_F(Frames, SmallestFramedWindow) {
    open(10, 10, 10, 10, 2); // clamped to 3 x 3
    EXPECT_EQ(picture(w), (std::vector<std::string>{"╔═╗", "║ ║", "╚═╝"}));
    // The inside is one cell, so b ends up where a was instead of running over the right side.
    win_put_char('a', w);
    win_put_char('b', w);
    EXPECT_EQ(picture(w)[1], "║b║") << "a one-cell inside";
}

TEST_F(Frames, ScoreBox) {
    // 36 columns by 15 rows: 34 cells between the sides, 13 rows between top and bottom.
    open(2, 5, 37, 19, 3);
    const std::vector<std::string> rows = picture(w);
    ASSERT_EQ(rows.size(), 15u);
    std::string top = "█", middle = "█", bottom = "█";
    for (int i = 0; i < 34; ++i) {
        top += "▀";
        middle += " ";
        bottom += "▄";
    }
    EXPECT_EQ(rows[0], top + "█");
    for (int r = 1; r < 14; ++r) EXPECT_EQ(rows[size_t(r)], middle + "█") << r;
    EXPECT_EQ(rows[14], bottom + "█");
    for (int c = 2; c <= 37; ++c) {
        EXPECT_EQ(screen_attr(c, 5), 0x4F) << c;
        EXPECT_EQ(screen_attr(c, 19), 0x4F) << c;
    }
}

TEST_F(Frames, Titles) {
    // The window is 10 wide, so a centred abc starts at (10 - 3) / 2 = 3, rounded down, and code
    // -3 starts it at 10 - 3 = 7. Code -9 gives the same picture as -2.
    struct {
        const char* title;
        int col;
        const char* top;
    } cases[] = {
        {"12345678", -1, "┌12345678┐"},  // exactly width - 2: centred over the whole edge
        {"123456789", -1, "┌────────┐"}, // one longer: not drawn
        {"abc", -1, "┌──abc───┐"},       {"abc", -2, "abc──────┐"}, // from the corner cell on
        {"abc", -3, "┌──────abc"},                                  // ends on the top-right corner
        {"abc", 4, "┌───abc──┐"}, // counts from the window's left edge
        {"abc", -9, "abc──────┐"},       {"", -1, "┌────────┐"},
    };
    for (auto c : cases) {
        win_free(w);
        open(20, 3, 29, 6, 1, c.title, c.col);
        EXPECT_EQ(picture(w)[0], c.top) << '"' << c.title << "\" at " << c.col;
    }
    EXPECT_EQ(screen_attr(24, 3), 0x4F);
}

TEST_F(Frames, ATitleRunningPastTheEdgeIsCut) {
    open(20, 3, 29, 6, 1, "abcdef", 7);
    EXPECT_EQ(picture(w)[0], "┌──────abc");
    // Column 7 is screen column 27: abc takes 27 to 29, and def would fall on these three cells.
    EXPECT_EQ(picture_row(30, 3, 3), "   ");
}

TEST_F(Frames, DrawingLeavesTheWindowAsItWas) {
    open(5, 5, 20, 12, 2);
    w.cur_col = 3;
    w.cur_row = 4;
    w.text_attr = 0x1E;
    w.flags &= uint16_t(~win_flag::auto_advance);
    const uint16_t flags = w.flags;
    // win_open has drawn the frame once; this second draw meets the changed values and must put
    // them back. Popped values stay in the array, so they can still be read from the bottom of the
    // stack. A flag is saved as its masked bit: auto_advance, cleared above, as 0.
    win_draw_frame(w);
    EXPECT_EQ(w.cur_col, 3);
    EXPECT_EQ(w.cur_row, 4);
    EXPECT_EQ(w.text_attr, 0x1E);
    EXPECT_EQ(w.flags, flags);
    // Pushed: text_attr, auto_advance, has_frame, cur_col, cur_row.
    EXPECT_EQ((std::vector<uint16_t>(win_state_stack, win_state_stack + 5)),
              (std::vector<uint16_t>{0x1E, 0, win_flag::has_frame, 3, 4}));
}

TEST_F(Frames, TheFrameLivesInTheCells) {
    open(5, 5, 12, 8, 1); // inside 6 x 2
    win_text_at(0, 0, "line 1", w);
    const std::vector<std::string> framed = picture(w);
    win_clear(w);
    EXPECT_EQ(picture(w)[0], framed[0]) << "clearing keeps the frame";
    EXPECT_EQ(picture(w)[1], "│      │");
    win_text_at(0, 1, "scroll", w); // fills the last line: the window scrolls
    // The inside rows move up by one and a blank one comes in below; the frame does not scroll
    // with them.
    EXPECT_EQ(picture(w),
              (std::vector<std::string>{"┌──────┐", "│scroll│", "│      │", "└──────┘"}));
}

TEST_F(Frames, StylesWithoutAFrameDrawNothing) {
    // Style 0 draws no frame although frame_glyphs has a row for it; 6 and 200 lie past style 5,
    // the last one drawn above.
    for (int style : {0, 6, 200}) {
        win_free(w);
        ASSERT_EQ(win_create(5, 5, 10, 8, int16_t(style), 0, w), 0);
        win_clear(w);
        win_draw_frame(w);
        for (const std::string& row : picture(w)) EXPECT_EQ(row, "      ") << "style " << style;
    }
}
