// Divider lines across windows: the glyphs at their ends where they meet each frame style, the
// crossings of two lines, and the window state they leave behind.
#include "tests/support.h"

#include "screen/video.h"
#include "window/window.h"

#include <vector>

namespace {

// Draws dividers in a small window and checks each cell's glyph and colour twice, in the window's
// own buffer and on the screen. Tests call open for a window in the wanted frame style, draw with
// win_hdivider and win_vdivider, and check the result with expect_line_cell. Divider positions
// count from inside the frame while the checks count from the window's outer corner, so in a
// framed window the two differ by one. The window and Machine belong to the fixture, but
// win_state_depth is global, and two tests watch it.
constexpr uint8_t text_colour = 0x1E;
// Differs from the text colour, so a line drawn with text_attr instead of frame_attr is caught.
constexpr uint8_t line_colour = 0x2F;

class Dividers : public ::testing::Test {
  protected:
    void SetUp() override { video_setup(1, 40, 25); }
    // Also runs after a test that never called open, when w is still all zero.
    void TearDown() override { win_free(w); }
    // A 12 x 8 window at screen cell (2, 2), shown.
    void open(int style) {
        // Frees the window of the case before, so open can be called repeatedly in a loop. The
        // corners given below are inclusive: 2 to 13 makes 12 columns and 2 to 9 makes 8 rows.
        win_free(w);
        ASSERT_EQ(win_create(2, 2, 13, 9, int16_t(style), 0, w), 0);
        w.text_attr = text_colour;
        w.frame_attr = line_colour;
        win_open(w);
    }
    // Cells lie row by row, two bytes each, the glyph and then its colour: cell (5, 3) starts at 2
    // * (3 * 12 + 5) = 82.
    uint8_t cell(int k, int j) const { return w.cells[2 * (j * w.width + k)]; }
    std::vector<uint8_t> cells() const { return {w.cells, w.cells + 2 * w.width * w.height}; }
    // The window cell (k, j) holds `glyph` in the line colour, on the screen and in `cells`.
    void expect_line_cell(int k, int j, uint8_t glyph) const {
        EXPECT_EQ(cell(k, j), glyph) << "cell " << k << "," << j;
        EXPECT_EQ(w.cells[2 * (j * w.width + k) + 1], line_colour) << "cell " << k << "," << j;
        // The window's corner is at screen cell (2, 2), hence the offset.
        EXPECT_EQ(m.ch(2 + k, 2 + j), glyph) << "screen " << 2 + k << "," << 2 + j;
        EXPECT_EQ(m.attr(2 + k, 2 + j), line_colour) << "screen " << 2 + k << "," << 2 + j;
    }
    Machine m;
    TextWindow w{};
};

// What a line should look like: first is its left or top end, last its right or bottom end, and
// middle each cell between.
struct EndsCase {
    int style;
    int16_t kind;
    uint8_t first, middle, last;
};

TEST_F(Dividers, HorizontalLineJoinsEachFrame) {
    const EndsCase cases[] = {
        {1, 1, 0xC3, 0xC4, 0xB4}, // ├ ─ ┤
        {2, 1, 0xC7, 0xC4, 0xB6}, // ╟ ─ ╢
        {1, 2, 0xC6, 0xCD, 0xB5}, // ╞ ═ ╡
        {2, 2, 0xCC, 0xCD, 0xB9}, // ╠ ═ ╣
        {3, 1, 0xDB, 0xC4, 0xDB}, // █ ─ █
        {3, 2, 0xDB, 0xCD, 0xDB}, // █ ═ █
        {4, 1, 0xC3, 0xC4, 0xB6}, // single left edge, double right edge
        {5, 7, 0xC6, 0xCD, 0xB9}, // any kind but 1 is double
        {0, 1, 0xC4, 0xC4, 0xC4}, // no frame: a plain line from edge to edge
    };
    for (const EndsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", kind " << c.kind);
        open(c.style);
        // Position 3 is row 4 when a frame takes up row 0, and row 3 when there is none.
        const int row = c.style != 0 ? 4 : 3;
        auto before = cells();
        win_hdivider(3, c.kind, w);
        expect_line_cell(0, row, c.first);
        for (int k = 1; k < w.width - 1; ++k) expect_line_cell(k, row, c.middle);
        expect_line_cell(w.width - 1, row, c.last);
        // Nothing but that row changed.
        auto after = cells();
        // The drawn row is blanked in both copies so that the rest can be compared whole. For row
        // 4 that is bytes 96 to 119.
        for (int k = 0; k < 2 * w.width; ++k) after[size_t(2 * row * w.width + k)] = 0;
        for (int k = 0; k < 2 * w.width; ++k) before[size_t(2 * row * w.width + k)] = 0;
        EXPECT_EQ(after, before);
    }
}

TEST_F(Dividers, VerticalLineJoinsEachFrame) {
    const EndsCase cases[] = {
        {1, 1, 0xC2, 0xB3, 0xC1}, // ┬ │ ┴
        {2, 1, 0xD1, 0xB3, 0xCF}, // ╤ │ ╧
        {1, 2, 0xD2, 0xBA, 0xD0}, // ╥ ║ ╨
        {2, 2, 0xCB, 0xBA, 0xCA}, // ╦ ║ ╩
        {3, 1, 0xB3, 0xB3, 0xB3}, // the block frame's ▀ and ▄ are not joined
        {3, 2, 0xBA, 0xBA, 0xBA}, {5, 1, 0xB3, 0xB3, 0xCF}, // blank top edge, double bottom edge
        {0, 1, 0xB3, 0xB3, 0xB3},
    };
    for (const EndsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", kind " << c.kind);
        open(c.style);
        const int col = c.style != 0 ? 5 : 4;
        win_vdivider(4, c.kind, w);
        expect_line_cell(col, 0, c.first);
        for (int j = 1; j < w.height - 1; ++j) expect_line_cell(col, j, c.middle);
        expect_line_cell(col, w.height - 1, c.last);
        // A line drawn two cells wide, or a column off, would show up beside the expected one.
        EXPECT_NE(cell(col - 1, 1), c.middle);
        EXPECT_NE(cell(col + 1, 1), c.middle);
    }
}

// ▄ in the top edge and ▀ in the bottom edge fill the half of the cell next to the line, so they
// stay, though in the line colour. The block frame has them the other way round, and there the
// line replaces them.
TEST_F(Dividers, BlockGlyphsAreKeptOnlyWhereTheyFaceTheLine) {
    open(1);
    // Without the frame flag the cursor counts from the outer corner, so row 0 is the top edge
    // itself. The flag is set again before the divider, so that position 4 means column 5.
    w.flags &= uint16_t(~win_flag::has_frame);
    w.cur_col = 5;
    w.cur_row = 0;
    win_put_char(0xDC, w); // ▄ in the top edge
    w.cur_col = 5;
    w.cur_row = 7;
    win_put_char(0xDF, w); // ▀ in the bottom edge
    w.flags |= win_flag::has_frame;
    win_vdivider(4, 1, w);
    expect_line_cell(5, 0, 0xDC);
    expect_line_cell(5, 7, 0xDF);
}

TEST_F(Dividers, CrossingLinesGetTheCrossingGlyph) {
    const struct {
        int16_t vertical, horizontal;
        uint8_t crossing;
    } cases[] = {
        {1, 1, 0xC5}, // ┼
        {1, 2, 0xD8}, // ╪
        {2, 1, 0xD7}, // ╫
        {2, 2, 0xCE}, // ╬
    };
    for (auto c : cases) {
        for (bool vertical_first : {true, false}) {
            SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << ", horizontal "
                                            << c.horizontal << (vertical_first ? ", v first" : ""));
            // A new window for each order, so the second order cannot pass on a crossing left by
            // the first.
            open(1);
            if (vertical_first) win_vdivider(4, c.vertical, w);
            win_hdivider(2, c.horizontal, w);
            if (!vertical_first) win_vdivider(4, c.vertical, w);
            expect_line_cell(5, 3, c.crossing);
        }
    }
}

TEST_F(Dividers, VerticalLineThroughASingleAndADoubleLine) {
    open(1);
    win_hdivider(1, 1, w);
    win_hdivider(4, 2, w);
    win_vdivider(6, 1, w);
    // From top to bottom: the joined top edge, the single line crossed at row 2, the double one at
    // row 5 and the joined bottom edge.
    const uint8_t expected[] = {0xC2, 0xB3, 0xC5, 0xB3, 0xB3, 0xD8, 0xB3, 0xC1};
    for (int j = 0; j < 8; ++j) expect_line_cell(7, j, expected[j]);
    // The outer ends of the two horizontal lines must survive the vertical one.
    expect_line_cell(0, 2, 0xC3);
    expect_line_cell(11, 5, 0xB5);
}

TEST_F(Dividers, WindowStateIsAsBefore) {
    open(2);
    // Neither value is 0, so a cursor that was reset instead of restored would be noticed.
    w.cur_col = 3;
    w.cur_row = 2;
    for (bool full_stack : {false, true}) {
        SCOPED_TRACE(full_stack ? "full state stack" : "empty state stack");
        // At full depth there is no room to save another state, yet the lines must still be drawn
        // and everything put back.
        win_state_depth = full_stack ? int16_t(win_state_capacity) : int16_t(0);
        const uint16_t flags = w.flags;
        win_hdivider(1, 1, w);
        win_vdivider(2, 2, w);
        EXPECT_EQ(w.cur_col, 3);
        EXPECT_EQ(w.cur_row, 2);
        EXPECT_EQ(w.text_attr, text_colour);
        EXPECT_EQ(w.flags, flags);
        EXPECT_EQ(win_state_depth, full_stack ? win_state_capacity : 0);
        // The second pass draws both lines over themselves, and the crossing must stay the same.
        expect_line_cell(3, 2, 0xD7); // ╫
    }
}

TEST_F(Dividers, LineIsWholeWhateverTheCursorFlagsSay) {
    const struct {
        uint16_t set, clear;
    } cases[] = {{0, win_flag::auto_advance}, {win_flag::wrap, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "flags set " << c.set << ", cleared " << c.clear);
        open(1);
        // Marks the first inside row, so a scroll would move it. It is written before the flags
        // change.
        win_text_at(0, 0, "TOP", w);
        w.flags = uint16_t((w.flags | c.set) & ~c.clear);
        // With wrap set, stepping past the right end would start a new line and scroll.
        win_hdivider(4, 1, w);
        expect_line_cell(0, 5, 0xC3);
        for (int k = 1; k < 11; ++k) expect_line_cell(k, 5, 0xC4);
        expect_line_cell(11, 5, 0xB4);
        EXPECT_EQ(m.row_text(3).substr(3, 3), "TOP");
        // Screen row 8 is window row 6, just below the divider, where a wrapped line would have
        // carried on.
        EXPECT_EQ(m.ch(3, 8), ' ');
    }
}

// The window has rows 0 to 7 and columns 0 to 11. Position 7 means row 8, 11 means column 12 and
// -2 means -1, all outside; 6 is the bottom edge, where the line's end at the corner is plain, not
// joined.
TEST_F(Dividers, LineOutsideTheWindowDrawsNothing) {
    open(1);
    const auto before = cells();
    win_hdivider(7, 1, w);
    win_hdivider(-2, 1, w);
    win_vdivider(11, 1, w);
    win_vdivider(-2, 1, w);
    EXPECT_EQ(cells(), before);
    // The edge rows and columns themselves are still inside the window.
    win_hdivider(6, 1, w);
    expect_line_cell(0, 7, 0xC4);
    expect_line_cell(5, 7, 0xC4);
}

// A zeroed window has no cells to draw in. Both calls must return without touching its cursor or
// flags, and without leaving a saved state on the stack.
TEST_F(Dividers, WindowWithoutBuffersIsLeftAlone) {
    TextWindow none{};
    win_hdivider(0, 1, none);
    win_vdivider(0, 1, none);
    EXPECT_EQ(none.flags, 0);
    EXPECT_EQ(none.cur_col, 0);
    EXPECT_EQ(win_state_depth, 0);
}

} // namespace
