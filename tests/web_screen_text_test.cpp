// The web page's text copy of the screen for screen readers: what a sighted pupil reads (the
// rows as lines, a box's text alone while it is up, never the glyphs that draw), and the cell
// that is the cursor.
#include "hosts/web/screen_text.h"

#include "base/cp437.h"
#include "lessons/store.h"
#include "run_here.h"
#include "support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A screen of `rows` lines of 12 cells in one colour, with some cells coloured apart. '#' is
// a full block, '^' an upper and '_' a lower half block, '|' a frame's side.
struct TestScreen {
    // Rows are padded or cut to this width, so a row string in the tables must not exceed 12
    // characters.
    static constexpr int cols = 12;
    // Two bytes a cell, character then attribute, row after row. It owns the memory that
    // screen.cells points into.
    std::vector<uint8_t> cells;
    Screen screen;
    TestScreen(std::vector<std::string> rows, uint8_t attr = 0x1E) {
        for (std::string r : rows) {
            // Works on a copy of the row. The padding gives the trailing blanks that the text copy
            // is expected to drop.
            r.resize(cols, ' ');
            for (char c : r) cells.insert(cells.end(), {glyph(c), attr});
        }
        screen.cols = cols;
        screen.rows = int(rows.size());
        // Taken after the last insert, because a growing vector may move its storage and leave an
        // earlier pointer dangling.
        screen.cells = cells.data();
    }
    // Characters outside the four drawing marks pass through as their own code, so '#', '^', '_'
    // and '|' cannot stand for themselves in a test screen.
    static uint8_t glyph(char c) {
        switch (c) {
        case '#': return 0xDB;
        case '^': return 0xDF;
        case '_': return 0xDC;
        case '|': return 0xB3;
        default: return uint8_t(c);
        }
    }
    void colour(int col, int row, uint8_t attr) {
        // The + 1 skips the character byte: column 1, row 1 is byte 2 * (12 + 1) + 1 = 27. It
        // writes in place, so screen.cells stays valid.
        cells[size_t(2 * (row * cols + col) + 1)] = attr;
    }
};

} // namespace

TEST(WebScreenText, WhatASightedPupilReads) {
    // On a page, drawing glyphs turn into blanks and the indent stays: "## Lesson 1" gives three
    // spaces before the text. In a box, indents and blank rows go: the interior "  is 0" becomes
    // "is 0". The nested case expects "cd" and leaves out the outer box's "ab" and "ef".
    const struct {
        const char* label;
        std::vector<std::string> rows;
        std::string text;
        bool box;
    } cases[] = {
        {"rows are lines without their trailing blanks",
         {"Rule", "", "  tom", "a b"},
         "Rule\n\n  tom\na b\n",
         false},
        {"a bar and a frame's side are left out",
         {"## Lesson 1", "tom |"},
         "   Lesson 1\ntom\n",
         false},
        {"a box's text alone, from the fragments around it",
         {"Practice", "Pr#^^^^^^#", "th# Score#", "Ma#  is 0#", "  #______#", "tom met"},
         "Score\nis 0\n",
         true},
        {"the title on the box's top edge comes first",
         {"#^Help^^^#", "#  keys  #", "#        #", "#  ESC   #", "#________#"},
         "Help\nkeys\nESC\n",
         true},
        {"a picture in blocks with no letter inside is no box",
         {"#^^^^_", "#____^", "#    #", "#____^", "From us"},
         "\n\n\n\nFrom us\n",
         false},
        {"sides without a bottom edge are no box",
         {"#^^^^#", "# ab #", "#    #"},
         "\n  ab\n\n",
         false},
        {"of a box inside a box, the inner one, drawn over the other",
         {"#^^^^^^^^#", "#  #^^#  #", "#ab#cd#  #", "#  #__#  #", "#  ef    #", "#________#"},
         "cd\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A named object, since the screen handed to screen_text points into its cells.
        TestScreen t(c.rows);
        const ScreenText s = screen_text(t.screen);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.box, c.box);
    }
}

TEST(WebScreenText, TheCursorIsTheCellThatStandsApart) {
    // Bit 7 of an attribute is blink. A single blinking cell wins even among other odd cells; with
    // two blinking marks, a single other odd cell (0x0F at 0, 0) is taken; two of both kinds give
    // no cursor. While a box is up, an odd cell outside it does not count.
    const struct {
        const char* label;
        std::vector<std::string> rows;
        std::vector<std::array<int, 3>> coloured; // col, row, attribute
        // Screen coordinates, also inside a box: the 'o' of "# ok #" is expected at 2, 2. No
        // cursor is -1, -1 with an empty string.
        int col, row;
        const char* ch;
    } cases[] = {
        {"nothing apart: no cursor", {"Rule", "tom met"}, {}, -1, -1, ""},
        {"the one blinking cell", {"Rule", "tom met"}, {{1, 1, 0x8E}}, 1, 1, "o"},
        {"a blinking cell among other odd ones",
         {"Rule", "tom met"},
         {{1, 1, 0x8F}, {0, 0, 0x70}, {5, 0, 0x71}},
         1,
         1,
         "o"},
        {"marks blink, the cursor alone is bright",
         {"Rule", "tom met"},
         {{1, 1, 0xCE}, {3, 1, 0xCE}, {0, 0, 0x0F}},
         0,
         0,
         "R"},
        {"a blank cursor", {"Rule", "tom met"}, {{3, 1, 0x8F}}, 3, 1, " "},
        {"two blinking cells and two odd ones: none",
         {"Rule", "tom met"},
         {{1, 1, 0x8F}, {2, 1, 0x8F}, {0, 0, 0x70}, {1, 0, 0x71}},
         -1,
         -1,
         ""},
        {"behind a box the cursor is not where the keys go",
         {"tom", "#^^^^#", "# ok #", "#____#"},
         {{0, 0, 0x8E}},
         -1,
         -1,
         ""},
        {"inside a box it is", {"tom", "#^^^^#", "# ok #", "#____#"}, {{2, 2, 0x8E}}, 2, 2, "o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestScreen t(c.rows);
        for (const auto& [col, row, attr] : c.coloured) t.colour(col, row, uint8_t(attr));
        const ScreenText s = screen_text(t.screen);
        EXPECT_EQ(s.cursor_col, c.col);
        EXPECT_EQ(s.cursor_row, c.row);
        EXPECT_EQ(s.cursor_char, c.ch);
    }
}

// The program's own screens: the score box and the help box read as their text, and the
// pages around them without a frame's or a bar's glyph.
TEST(WebScreenText, TheProgramsBoxesAndPages) {
    const struct {
        const char* label;
        // Keys given to the machine before the program runs; the empty list checks the title
        // screen.
        const char* keys;
        const char* starts; // the copy's first lines
        bool box;
    } cases[] = {
        {"Practice's score box", "p Enter Space",
         "Your score is 0%\nYou have 2 more to capitalize.\nPress any key to continue\n", true},
        {"Apply's score box over the article", "a Enter Enter Space",
         "Your score is 0%\nYou have 17 more to capitalize.\nPress any key for a second try!\n",
         true},
        {"Learn's help box", "l Enter F1", "Help\nRead the rule. In the examples,\n", true},
        {"Learn's page: the bars left out", "l Enter", "\nRule\nA sentence starts", false},
        {"the title: its picture left out", "", " Info  Learn  Practice  Apply  Quit\n\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Machine m(c.keys);
        lessons_set_dir(source_path("LESSONS"));
        run_program_here(true);
        const ScreenText s = screen_text(m.screen());
        // Compares just the opening lines. substr stops at the end of a shorter text, so a short
        // copy fails the comparison instead of throwing.
        EXPECT_EQ(s.text.substr(0, std::string(c.starts).size()), c.starts) << s.text;
        EXPECT_EQ(s.box, c.box);
        // This code page 437 range holds the shades, frame lines and blocks. They are converted to
        // UTF-8 before the search because the copy is UTF-8 text.
        for (uint8_t ch = 0xB0; ch <= 0xDF; ++ch)
            EXPECT_EQ(s.text.find(cp437_to_utf8(ch)), std::string::npos) << s.text;
    }
}
