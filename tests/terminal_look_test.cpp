// How cells look in a terminal: colour pairs, bold, blink and reverse for each colour model;
// the glyph and the second column of two-column cells; where the screen sits.
#include "base/cp437.h"
#include "hosts/terminal/layout.h"
#include "hosts/terminal/look.h"
#include "hosts/terminal/session.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <curses.h>
#include <cwchar>
#include <initializer_list>
#include <set>

// Failing rows print their fields, not their bytes.
static void PrintTo(const CellLook& l, std::ostream* os) {
    *os << "{pair " << l.pair << (l.bold ? ", bold" : "") << (l.blink ? ", blink" : "")
        << (l.reverse ? ", reverse" : "") << (l.blank ? ", blank" : "")
        << (l.underline ? ", underline" : "") << "}";
}

// GoogleTest finds PrintTo by argument-dependent lookup, which ignores the unnamed namespace
// below. Both printers therefore stand outside it; moved inside, they would no longer be found and
// failures would fall back to the default printing.
static void PrintTo(const Layout& l, std::ostream* os) {
    *os << "{width " << l.cell_width << ", left " << l.left << ", top " << l.top << ", " << l.cols
        << "x" << l.rows << (l.fits ? "" : ", too small") << "}";
}

namespace {

// Formats an attribute or character code for failure messages. A uint8_t sent to a stream directly
// would print as a character, not a number. Values up to 0xFF take five of the eight bytes with
// the terminating zero, and small ones are padded: 7 gives 0x07.
std::string hex(int v) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", v);
    return s;
}

// Both limits count, colours and pairs. Sixteen foregrounds on eight backgrounds need 128 pairs,
// so 16 colours with only 64 pairs drop to the eight-colour model, which needs 8 * 8 = 64. With 63
// pairs even that fails and the result is mono, as it is when has_colours is false, however large
// the other numbers are.
TEST(TerminalLook, TheColourModelFollowsWhatTheTerminalHas) {
    const struct {
        bool has_colours;
        int colours, pairs;
        ColourModel model;
    } cases[] = {
        {true, 256, 65536, ColourModel::sixteen}, {true, 16, 256, ColourModel::sixteen},
        {true, 16, 128, ColourModel::sixteen},    {true, 16, 64, ColourModel::eight},
        {true, 8, 64, ColourModel::eight},        {true, 8, 63, ColourModel::mono},
        {false, 256, 65536, ColourModel::mono},   {true, 2, 4, ColourModel::mono},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour_model(c.has_colours, c.colours, c.pairs), c.model)
            << c.colours << " colours, " << c.pairs << " pairs";
}

// A look is granted only if the pairs suffice, otherwise the plain choice stands. Bright
// backgrounds need 16 * 16 = 256 pairs, so 128 stay at sixteen. The contrast look numbers its
// pairs from 1 to 256, which with pair 0 makes 257, so 256 colours with just 256 pairs are not
// enough for it.
TEST(TerminalLook, TheLookAsksForMoreColoursWhereTheTerminalHasThem) {
    const Look no_blink{.no_blink = true}, contrast{.contrast = true};
    const struct {
        const char* what;
        Look look;
        int colours, pairs;
        ColourModel model;
    } cases[] = {
        {"no blink, 256 pairs", no_blink, 16, 256, ColourModel::bright},
        {"no blink, 128 pairs", no_blink, 16, 128, ColourModel::sixteen},
        {"no blink, 8 colours", no_blink, 8, 64, ColourModel::eight},
        {"contrast, 256 colours", contrast, 256, 65536, ColourModel::palette},
        {"contrast, 256 colours, 256 pairs", contrast, 256, 256, ColourModel::sixteen},
        {"contrast, 16 colours", contrast, 16, 256, ColourModel::sixteen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour_model(true, c.colours, c.pairs, c.look), c.model) << c.what;
}

// With blinking off, bit 7 must still show somehow. The bright model has a pair for it: 0xCE keeps
// all its bits. The others drop the bit from the pair and underline instead: 0xCE becomes 0x4E in
// sixteen, and 4 * 8 + 6 = 38 with bold in eight. Where foreground and background are the same, as
// in 0x88, the cell is blank and the pair takes another foreground, here 0x87.
TEST(TerminalLook, WithoutBlinkingMarksShowBrightGroundsOrUnderlines) {
    const struct {
        uint8_t attr;
        ColourModel model;
        CellLook look; // pair, bold, blink, reverse, blank, underline
    } cases[] = {
        {0xCE, ColourModel::bright, {0xCE, false, false, false, false, false}},
        {0x4E, ColourModel::bright, {0x4E, false, false, false, false, false}},
        {0x8F, ColourModel::bright, {0x8F, false, false, false, false, false}},
        {0x88, ColourModel::bright, {0x87, false, false, false, true, false}},
        {0xFF, ColourModel::bright, {0xF0, false, false, false, true, false}},
        {0xCE, ColourModel::sixteen, {0x4E, false, false, false, false, true}},
        {0xCE, ColourModel::eight, {38, true, false, false, false, true}},
        {0xF0, ColourModel::mono, {0, false, false, true, false, true}},
        {0x8F, ColourModel::mono, {0, true, false, false, false, true}},
        {0x70, ColourModel::mono, {0, false, false, true, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look_of(c.attr, c.model, /*no_blink=*/true), c.look)
            << "attribute " << hex(c.attr) << ", model " << int(c.model);
}

// Goes through all 256 attributes, since this model keeps a separate pair for each and shows
// blinking as a flag beside it.
TEST(TerminalLook, TheContrastLookHasAPairForEachAttribute) {
    for (int attr = 0; attr < 256; ++attr) {
        CellLook look = look_of(uint8_t(attr), ColourModel::palette);
        // The shift by one keeps attribute 0x00 off pair 0, which curses reserves for the
        // terminal's default colours. Attribute 0x8F, for example, has pair 144.
        EXPECT_EQ(look.pair, attr + 1);
        EXPECT_EQ(look.blink, (attr & 0x80) != 0) << hex(attr);
        // Brightness and reversal are already in the pair's own colours, so neither flag may be
        // added on top.
        EXPECT_FALSE(look.bold || look.reverse) << hex(attr);
        EXPECT_EQ(look.underline, attr_marks_by_colour(uint8_t(attr))) << hex(attr);
        short fg = 0, bg = 0;
        // Checks that the pair number leads back to the attribute's colours: pair_colours has to
        // undo the shift by one that look_of made.
        pair_colours(look.pair, ColourModel::palette, fg, bg);
        PaletteColours want = contrast_colours(uint8_t(attr), false);
        EXPECT_EQ(fg, want.fg) << hex(attr);
        EXPECT_EQ(bg, want.bg) << hex(attr);
        // A cell is blank exactly when its two palette colours are equal, which is judged after
        // the contrast mapping and not from the halves of the attribute.
        EXPECT_EQ(look.blank, fg == bg) << hex(attr);
    }
    EXPECT_FALSE(look_of(0x8F, ColourModel::palette, /*no_blink=*/true).blink);
}

// In the sixteen model the pair is the attribute without bit 7, which turns into blink: 0x8E gives
// pair 0x0E. Equal colours give a blank cell whose pair has foreground 7, or 0 on background 7, so
// 0x11 uses 0x17 and 0x77 uses 0x70. In the eight model 0x19 is not blank although both halves
// reduce to blue, because bold sets the letter apart.
TEST(TerminalLook, AttributesBecomePairsAndFlags) {
    const struct {
        uint8_t attr;
        ColourModel model;
        // The rows give five values, so underline takes its default in each of them.
        CellLook look; // pair, bold, blink, reverse, blank
    } cases[] = {
        {0x07, ColourModel::sixteen, {0x07, false, false, false, false}},
        {0x1F, ColourModel::sixteen, {0x1F, false, false, false, false}},
        {0x70, ColourModel::sixteen, {0x70, false, false, false, false}},
        {0x8E, ColourModel::sixteen, {0x0E, false, true, false, false}},
        {0x4E, ColourModel::sixteen, {0x4E, false, false, false, false}},
        {0x00, ColourModel::sixteen, {0x07, false, false, false, true}}, // never pair 0
        {0x11, ColourModel::sixteen, {0x17, false, false, false, true}},
        {0x77, ColourModel::sixteen, {0x70, false, false, false, true}},
        {0x19, ColourModel::sixteen, {0x19, false, false, false, false}},
        // Eight colours: bright through bold, pair = background * 8 + foreground.
        {0x07, ColourModel::eight, {7, false, false, false, false}},
        {0x0F, ColourModel::eight, {7, true, false, false, false}},
        {0x1F, ColourModel::eight, {15, true, false, false, false}},
        {0x4E, ColourModel::eight, {38, true, false, false, false}},
        {0x19, ColourModel::eight, {9, true, false, false, false}}, // bright blue on blue
        {0x11, ColourModel::eight, {15, false, false, false, true}},
        {0x08, ColourModel::eight, {7, false, false, false, false}}, // dark grey: no pair left
        {0x00, ColourModel::eight, {7, false, false, false, true}},
        {0xF0, ColourModel::eight, {56, false, true, false, false}},
        // Monochrome: the program maps its attributes to these four, with or without blink.
        {0x07, ColourModel::mono, {0, false, false, false, false}},
        {0x0F, ColourModel::mono, {0, true, false, false, false}},
        {0x70, ColourModel::mono, {0, false, false, true, false}},
        {0x8F, ColourModel::mono, {0, true, true, false, false}},
        {0xF0, ColourModel::mono, {0, false, true, true, false}},
        {0x00, ColourModel::mono, {0, false, false, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look_of(c.attr, c.model), c.look)
            << "attribute " << hex(c.attr) << ", model " << int(c.model);
}

// A pair above last_pair would be drawn without ever having been given colours, and pair 0 would
// show the terminal's defaults. Every attribute is tried because the special cases, such as equal
// colours, are where a number could fall outside the range.
TEST(TerminalLook, EveryPairInUseIsOneThatIsSetUp) {
    for (ColourModel model :
         {ColourModel::sixteen, ColourModel::eight, ColourModel::bright, ColourModel::palette}) {
        for (int attr = 0; attr < 256; ++attr) {
            CellLook look = look_of(uint8_t(attr), model);
            EXPECT_GE(look.pair, 1) << hex(attr) << " model " << int(model);
            EXPECT_LE(look.pair, last_pair(model)) << hex(attr) << " model " << int(model);
        }
    }
    // Monochrome has no pairs to set up; its looks use pair 0 and differ only in their flags.
    EXPECT_EQ(last_pair(ColourModel::mono), 0);
}

// The PC counts blue as 1 and red as 4, curses the other way round, so 1 and 4 change places, and
// so do 3 (cyan) and 6 (yellow). The bright half follows the same order, 8 higher: PC colour 9 is
// curses colour 12.
TEST(TerminalLook, PcColoursBecomeCursesColours) {
    const short curses[16] = {
        COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
        COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
        8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
        8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(curses_colour(c), curses[c]) << "PC colour " << c;
    short fg, bg;
    // Pair numbers keep the PC's order, background * 16 + foreground here, and only pair_colours
    // translates: 0x1E splits into 1 and 14.
    pair_colours(0x1E, ColourModel::sixteen, fg, bg); // yellow on blue
    EXPECT_EQ(fg, 8 + COLOR_YELLOW);
    EXPECT_EQ(bg, COLOR_BLUE);
    // Pair 39 splits by eight into 4 and 7. Both colours stay below 8, since this model shows
    // brightness by bold.
    pair_colours(4 * 8 + 7, ColourModel::eight, fg, bg); // grey on red
    EXPECT_EQ(fg, COLOR_WHITE);
    EXPECT_EQ(bg, COLOR_RED);
}

// When a cell is two columns wide, blocks and shades repeat themselves, and a line character
// continues only if it has an arm to the right. The style of that arm decides, not that of the
// upright: 0xD6 has a double upright but a single arm and gets 0xC4, while 0xD5 is the reverse and
// gets 0xCD. Everything else is followed by a space.
TEST(TerminalLook, TheSecondColumnContinuesBlocksAndLines) {
    const struct {
        uint8_t ch, second;
    } cases[] = {
        {0xDB, 0xDB}, {0xDC, 0xDC}, {0xDF, 0xDF}, {0xDD, 0xDD}, {0xDE, 0xDE}, {0xB0, 0xB0},
        {0xB1, 0xB1}, {0xB2, 0xB2}, {0xC4, 0xC4}, {0xCD, 0xCD}, {0xDA, 0xC4}, {0xC0, 0xC4},
        {0xC2, 0xC4}, {0xC5, 0xC4}, {0xD6, 0xC4}, {0xC9, 0xCD}, {0xC8, 0xCD}, {0xCB, 0xCD},
        {0xD5, 0xCD}, {0xC6, 0xCD}, {0xBF, ' '},  {0xD9, ' '},  {0xB3, ' '},  {0xBA, ' '},
        {0xBB, ' '},  {'A', ' '},   {' ', ' '},   {0x00, ' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(second_column(c.ch), c.second) << "character " << hex(c.ch);
}

// A junction whose Unicode glyph has a line going right continues it; one without does not.
TEST(TerminalLook, JunctionsWithALineToTheRightContinueIt) {
    // The range is code page 437's run of line characters. It stops before 0xDB, because the
    // blocks from there on repeat themselves and would give a fourth kind of answer.
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        uint8_t second = second_column(uint8_t(ch));
        EXPECT_TRUE(second == ' ' || second == 0xC4 || second == 0xCD) << hex(ch);
    }
    // ┌ ├ ┬ ┼ └ ┴ go right; ┐ ┤ ┘ do not.
    for (uint8_t ch : std::initializer_list<uint8_t>{0xDA, 0xC3, 0xC2, 0xC5, 0xC0, 0xC1})
        EXPECT_EQ(second_column(ch), 0xC4);
    for (uint8_t ch : std::initializer_list<uint8_t>{0xBF, 0xB4, 0xD9})
        EXPECT_EQ(second_column(ch), ' ');
}

TEST(TerminalLook, GlyphsComeFromCodePage437OrPlainAscii) {
    EXPECT_EQ(cell_glyph(0xDB, true), U'\u2588');
    EXPECT_EQ(cell_glyph(0x00, true), U' ');
    EXPECT_EQ(cell_glyph('A', true), U'A');
    EXPECT_EQ(cell_glyph(0x82, true), U'\u00E9');
    const struct {
        uint8_t ch;
        char32_t ascii;
    } stand_ins[] = {{0xDB, '#'}, {0xB0, '#'}, {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'},
                     {0xBA, '|'}, {0xDA, '+'}, {0xC9, '+'}, {0x82, 'e'}, {0x80, 'C'},
                     {0x00, ' '}, {'q', 'q'},  {0x18, '^'}, {0xFE, '#'}};
    for (const auto& s : stand_ins)
        EXPECT_EQ(cell_glyph(s.ch, false), s.ascii) << "character " << hex(s.ch);
    // No code may give a control character or DEL, which would move the cursor or print nothing
    // and so shift the rest of the row.
    for (int ch = 0; ch < 256; ++ch) {
        char32_t g = cell_glyph(uint8_t(ch), false);
        EXPECT_TRUE(g >= 0x20 && g < 0x7F) << "character " << hex(ch) << " gives " << int(g);
    }
}

// In a UTF-8 locale every glyph of the table is one column wide, or the host's check swaps it.
TEST(TerminalLook, UnicodeGlyphsAreOneColumnWide) {
    // A later setlocale may overwrite the string returned here, so it is copied before the locale
    // changes.
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    // Ordered, so the failure message below can name the lowest code.
    std::set<int> wide;
    for (int ch = 1; ch < 256; ++ch)
        if (::wcwidth(wchar_t(cell_glyph(uint8_t(ch), true))) != 1) wide.insert(ch);
    // The locale belongs to the whole process, so it is put back for the other tests. This has to
    // come after the loop, as wcwidth depends on LC_CTYPE.
    std::setlocale(LC_CTYPE, saved.c_str());
    // The streamed message is evaluated only on failure, when the set has an element, so begin()
    // is never dereferenced on an empty set.
    EXPECT_TRUE(wide.empty()) << wide.size() << " glyphs are not one column, the first "
                              << hex(*wide.begin());
}

// Two columns a cell are used when the terminal has twice the screen's columns and narrow is off.
// The margins are half the space left over, rounded down: 100x30 gives (100 - 80) / 2 = 10 and (30
// - 25) / 2 = 2, and 79 columns give one column a cell and (79 - 40) / 2 = 19. A single missing
// row is tolerated with 24 rows shown; a second one, or a missing column, is not.
TEST(TerminalLayout, TheScreenIsCentredInOneOrTwoColumnsACell) {
    const struct {
        int term_cols, term_rows, cols, rows;
        bool narrow;
        Layout layout; // cell_width, left, top, cols, rows, fits, first_row, shown_rows
    } cases[] = {
        {80, 25, 40, 25, false, {2, 0, 0, 40, 25, true, 0, 25}},
        {100, 30, 40, 25, false, {2, 10, 2, 40, 25, true, 0, 25}},
        {81, 26, 40, 25, false, {2, 0, 0, 40, 25, true, 0, 25}},
        {79, 25, 40, 25, false, {1, 19, 0, 40, 25, true, 0, 25}},
        {80, 25, 40, 25, true, {1, 20, 0, 40, 25, true, 0, 25}},
        {40, 25, 40, 25, false, {1, 0, 0, 40, 25, true, 0, 25}},
        {39, 25, 40, 25, false, {1, 0, 0, 40, 25, false}},
        {40, 24, 40, 25, false, {1, 0, 0, 40, 25, true, 0, 24}}, // one row short
        {80, 24, 40, 25, false, {2, 0, 0, 40, 25, true, 0, 24}},
        {40, 23, 40, 25, false, {1, 0, 0, 40, 25, false}},
        {120, 25, 80, 25, false, {1, 20, 0, 80, 25, true, 0, 25}},
        {160, 50, 80, 25, false, {2, 0, 12, 80, 25, true, 0, 25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout_for(c.term_cols, c.term_rows, c.cols, c.rows, c.narrow), c.layout)
            << c.term_cols << "x" << c.term_rows << (c.narrow ? " narrow" : "");
}

// The left and top margins are subtracted and the column is halved: (41, 5) gives (41 - 10) / 2 =
// 15 and 5 - 2 = 3. The screen covers x 10 to 89 and y 2 to 26, and the points just beyond each
// edge must be refused.
TEST(TerminalLayout, TerminalPointsBecomeScreenCells) {
    Layout wide = layout_for(100, 30, 40, 25, false); // left 10, top 2, two columns
    const struct {
        int x, y;
        bool inside;
        int col, row;
    } cases[] = {
        {10, 2, true, 0, 0},    {11, 2, true, 0, 0},   {12, 2, true, 1, 0},
        {89, 26, true, 39, 24}, {9, 2, false, 0, 0},   {90, 2, false, 0, 0},
        {10, 1, false, 0, 0},   {10, 27, false, 0, 0}, {41, 5, true, 15, 3},
    };
    for (const auto& c : cases) {
        // Starting at -1, which no cell has, shows up a call that reports a hit without setting
        // both values.
        int col = -1, row = -1;
        EXPECT_EQ(cell_at(wide, c.x, c.y, col, row), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(col, c.col) << c.x << "," << c.y;
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        }
    }
    int col, row;
    // A layout that does not fit has no cells, so even its origin is refused.
    EXPECT_FALSE(cell_at(layout_for(30, 20, 40, 25, false), 0, 0, col, row)) << "too small";
}

// One row short, the top row is left out when it is blank, else the last; terminal rows map
// to the screen rows shown.
TEST(TerminalLayout, OneRowShortLeavesOutABlankTopRowElseTheLast) {
    // The last argument says whether the top row is blank. It matters only when a row is missing,
    // as the check with 25 rows shows.
    const Layout keeps_top = layout_for(80, 24, 40, 25, false, false);
    const Layout drops_top = layout_for(80, 24, 40, 25, false, true);
    EXPECT_EQ(keeps_top.first_row, 0);
    EXPECT_EQ(drops_top.first_row, 1);
    EXPECT_EQ(layout_for(80, 25, 40, 25, false, true).first_row, 0) << "room for every row";
    const struct {
        // Refers to the layouts above, which therefore have to be declared before the table.
        const Layout& layout;
        int y;
        bool inside;
        int row;
    } cases[] = {
        {keeps_top, 0, true, 0}, {keeps_top, 23, true, 23}, {keeps_top, 24, false, 0},
        {drops_top, 0, true, 1}, {drops_top, 23, true, 24}, {drops_top, 24, false, 0},
    };
    for (const auto& c : cases) {
        int col = -1, row = -1;
        EXPECT_EQ(cell_at(c.layout, 5, c.y, col, row), c.inside) << c.y;
        if (c.inside) {
            EXPECT_EQ(row, c.row) << c.y;
            // The left margin is 0 and a cell has two columns, so x = 5 falls in column 5 / 2 = 2,
            // whichever row is left out.
            EXPECT_EQ(col, 2) << c.y;
        }
    }
}

} // namespace

// The size the notice asks for is the smallest that shows the screen: it fits, and a column
// or a row less does not, for every screen a mode makes, narrow or not.
TEST(TerminalLayout, TheNoticeAsksForTheSmallestTerminalThatFits) {
    // The least height is one row below the screen's, except that a screen of one row cannot lose
    // it: 25 gives 24, but 1 stays 1.
    const struct {
        int cols, rows;
        TermSize least;
    } cases[] = {{40, 25, {40, 24}}, {80, 25, {80, 24}}, {80, 50, {80, 49}}, {40, 1, {40, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows);
        const TermSize least = smallest_terminal(c.cols, c.rows);
        EXPECT_EQ(least, c.least);
        // Narrow makes no difference at this size, because the width allows only one column a cell
        // anyway.
        for (bool narrow : {false, true}) {
            EXPECT_TRUE(layout_for(least.cols, least.rows, c.cols, c.rows, narrow).fits);
            EXPECT_FALSE(layout_for(least.cols - 1, least.rows, c.cols, c.rows, narrow).fits);
            // For the screen of one row this asks about a terminal of 0 rows, which must not count
            // as fitting either.
            EXPECT_FALSE(layout_for(least.cols, least.rows - 1, c.cols, c.rows, narrow).fits);
        }
    }
}

// Learn's capitals, marked by colour alone, are underlined in every colour model, as the
// pixels draw them; the letters around them are not.
TEST(TerminalLook, LettersMarkedByColourAloneAreUnderlined) {
    // Attribute 0x24 has bit 7 clear, so its underline comes from the colours and not from a
    // replaced blink; that is why it has to appear with blinking on and off alike.
    for (ColourModel model :
         {ColourModel::sixteen, ColourModel::eight, ColourModel::bright, ColourModel::palette}) {
        EXPECT_TRUE(look_of(0x24, model).underline) << int(model);
        EXPECT_TRUE(look_of(0x24, model, true).underline) << int(model);
        EXPECT_FALSE(look_of(0x20, model).underline) << int(model);
        EXPECT_FALSE(look_of(0x2E, model).underline) << int(model);
    }
}

// Whether marks may blink, from what the terminal's entry says.
TEST(TerminalBlinks, FromTheBlinkAttributeAndWhatMayNotMixWithColour) {
    const char* none = reinterpret_cast<const char*>(-1); // tigetstr: not a string capability
    // The ncv number is a set of bits in which 8 stands for blink: 18 is 16 + 2 and leaves
    // blinking allowed, while 8 | 2 | 1 = 11 forbids it. An absent ncv is -1, which has every bit
    // set, so it must be recognised before the bit is tested. Likewise the null and -1 pointers
    // must be ruled out before the blink string is read.
    const struct {
        const char* label;
        const char* blink;
        int ncv;
        bool blinks;
    } cases[] = {
        {"xterm: blink, no ncv", "\033[5m", -1, true},
        {"the Linux console: ncv without blink (underline, dim)", "\033[5m", 18, true},
        {"ncv holds blink", "\033[5m", 8, false},
        {"ncv holds blink among others", "\033[5m", 8 | 2 | 1, false},
        {"no blink attribute", nullptr, -1, false},
        {"an empty blink attribute", "", -1, false},
        {"not a string capability here", none, -1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(terminal_blinks(c.blink, c.ncv), c.blinks) << c.label;
}
