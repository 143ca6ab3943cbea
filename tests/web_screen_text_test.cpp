// The web page's text copy of the screen for screen readers: rows as lines, and the cell that
// is the cursor.
#include "hosts/web/screen_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A screen of `rows` lines of 8 cells in one colour, with some cells coloured apart.
struct TestScreen {
    std::vector<uint8_t> cells;
    Screen screen;
    TestScreen(std::vector<std::string> rows, uint8_t attr = 0x1E) {
        for (std::string r : rows) {
            r.resize(8, ' ');
            for (char c : r) cells.insert(cells.end(), {uint8_t(c), attr});
        }
        screen.cols = 8;
        screen.rows = int(rows.size());
        screen.cells = cells.data();
    }
    void colour(int col, int row, uint8_t attr) { cells[size_t(2 * (row * 8 + col) + 1)] = attr; }
};

} // namespace

TEST(WebScreenText, RowsAreLinesWithoutTheirTrailingBlanks) {
    TestScreen t({"Rule", "", "  tom \xB3", "a b"});
    EXPECT_EQ(screen_text(t.screen).text, "Rule\n\n  tom \xE2\x94\x82\na b\n");
}

TEST(WebScreenText, TheCursorIsTheCellThatStandsApart) {
    const struct {
        const char* label;
        std::vector<std::array<int, 3>> coloured; // col, row, attribute
        int col, row;
        const char* ch;
    } cases[] = {
        {"nothing apart: no cursor", {}, -1, -1, ""},
        {"the one blinking cell", {{1, 1, 0x8E}}, 1, 1, "o"},
        {"a blinking cell among other odd ones",
         {{1, 1, 0x8F}, {0, 0, 0x70}, {5, 0, 0x71}},
         1,
         1,
         "o"},
        {"marks blink, the cursor alone is bright",
         {{1, 1, 0xCE}, {3, 1, 0xCE}, {0, 0, 0x0F}},
         0,
         0,
         "R"},
        {"a blank cursor", {{3, 1, 0x8F}}, 3, 1, " "},
        {"two blinking cells and two odd ones: none",
         {{1, 1, 0x8F}, {2, 1, 0x8F}, {0, 0, 0x70}, {1, 0, 0x71}},
         -1,
         -1,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestScreen t({"Rule", "tom met"});
        for (const auto& [col, row, attr] : c.coloured) t.colour(col, row, uint8_t(attr));
        const ScreenText s = screen_text(t.screen);
        EXPECT_EQ(s.cursor_col, c.col);
        EXPECT_EQ(s.cursor_row, c.row);
        EXPECT_EQ(s.cursor_char, c.ch);
    }
}
