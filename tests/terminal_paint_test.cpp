// The bytes the terminal host sends: attributes merged into one sequence and changed by as
// little as they can, the shortest cursor moves, and a cursor not trusted past the right edge.
#include "hosts/terminal/paint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An xterm's strings, as its terminfo entry gives them.
TermStrings xterm() {
    TermStrings t;
    t.sgr0 = "\033(B\033[m";
    t.bold = "\033[1m";
    t.blink = "\033[5m";
    t.reverse = "\033[7m";
    t.underline = "\033[4m";
    for (int c = 0; c < 16; ++c) {
        t.fg[size_t(c)] = "\033[" + std::to_string(c < 8 ? 30 + c : 82 + c) + "m";
        t.bg[size_t(c)] = "\033[" + std::to_string(c < 8 ? 40 + c : 92 + c) + "m";
    }
    t.cub1 = "\b";
    t.clear = "\033[H\033[2J";
    t.cup = [](int row, int col) {
        return "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
    t.cols = 80;
    term_strings_check_merge(t);
    return t;
}

Pen pen(short fg, short bg, bool blink = false, bool bold = false) {
    Pen p;
    p.fg = fg;
    p.bg = bg;
    p.blink = blink;
    p.bold = bold;
    return p;
}

TEST(TerminalPaint, AttributesChangeByAsLittleAsTheyCan) {
    const TermStrings t = xterm();
    ASSERT_TRUE(t.sgr_merges);
    const struct {
        const char* label;
        Pen from, to;
        const char* bytes;
    } cases[] = {
        {"colours on the default", Pen{}, pen(11, 4), "\033[93;44m"},
        {"the background alone", pen(11, 4), pen(11, 0, true), "\033[5;40m"},
        {"blink off: a reset first", pen(11, 0, true), pen(11, 4), "\033[0;93;44m"},
        {"back to the default", pen(15, 4, false, true), Pen{}, "\033[m"},
        {"nothing to change", pen(7, 0), pen(7, 0), ""},
        {"a colour back to the default", pen(7, 0), pen(7, -1), "\033[0;37m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Painter p;
        p.pen = c.from;
        p.pen_known = true;
        paint_pen(p, t, c.to);
        EXPECT_EQ(p.out, c.bytes);
        EXPECT_EQ(p.pen, c.to);
    }
}

TEST(TerminalPaint, AnUnknownPenStartsFromAReset) {
    Painter p;
    paint_pen(p, xterm(), pen(11, 4));
    EXPECT_EQ(p.out, "\033[0;93;44m");
}

// A terminal whose strings are not all one SGR each gets them one after the other.
TEST(TerminalPaint, StringsThatDoNotMergeGoOneAfterTheOther) {
    TermStrings t = xterm();
    t.blink = "\033[5m\033[6m";
    term_strings_check_merge(t);
    ASSERT_FALSE(t.sgr_merges);
    Painter p;
    p.pen = pen(11, 4);
    p.pen_known = true;
    paint_pen(p, t, pen(11, 0, true));
    EXPECT_EQ(p.out, "\033[5m\033[6m\033[40m");
}

TEST(TerminalPaint, TheCursorGoesTheShortestWay) {
    const TermStrings t = xterm();
    const struct {
        const char* label;
        int row, col;       // where the cursor is (-1: not known)
        int to_row, to_col; // where the next cell is
        const char* bytes;
    } cases[] = {
        {"already there", 9, 4, 9, 4, ""},
        {"two columns back", 9, 6, 9, 4, "\b\b"},
        {"far back: one jump", 9, 30, 9, 4, "\033[10;5H"},
        {"another row", 9, 4, 10, 4, "\033[11;5H"},
        {"forward", 9, 4, 9, 8, "\033[10;9H"},
        {"not known", -1, -1, 9, 4, "\033[10;5H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Painter p;
        p.row = c.row;
        p.col = c.col;
        paint_move(p, t, c.to_row, c.to_col);
        EXPECT_EQ(p.out, c.bytes);
        EXPECT_EQ(p.row, c.to_row);
        EXPECT_EQ(p.col, c.to_col);
    }
}

// Past the last column a terminal either waits to wrap or has wrapped: the next cell is
// reached by a jump, whatever the cursor seemed to be.
TEST(TerminalPaint, NoCursorIsTrustedPastTheRightEdge) {
    const TermStrings t = xterm();
    Painter p;
    paint_move(p, t, 3, 78);
    paint_glyph(p, t, U'a');
    EXPECT_EQ(p.col, 79);
    paint_glyph(p, t, U'\u2588');
    EXPECT_EQ(p.col, -1);
    p.out.clear();
    paint_move(p, t, 3, 80 - 1);
    EXPECT_EQ(p.out, "\033[4;80H");
}

TEST(TerminalPaint, GlyphsGoAsUtf8AndAClearLeavesAKnownPen) {
    const TermStrings t = xterm();
    Painter p;
    paint_clear(p, t);
    EXPECT_EQ(p.out, "\033(B\033[m\033[H\033[2J");
    EXPECT_TRUE(p.pen_known);
    p.out.clear();
    paint_glyph(p, t, U'\u2580');
    paint_glyph(p, t, U'e');
    EXPECT_EQ(p.out, "\xE2\x96\x80"
                     "e");
    EXPECT_EQ(p.col, 2);
}

} // namespace
