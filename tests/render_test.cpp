// The picture of the screen: font, colours, cell sizes, blink, cursor, redrawing only what
// changed, and the PNG file.
#include "base/ascii.h"
#include "hosts/common/font.h"
#include "hosts/common/png.h"
#include "hosts/common/reading_font.h"
#include "hosts/common/render.h"
#include "tests/support.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A screen of its own cells, blank in 0x07 unless set.
struct TestScreen {
    // Room for the largest screen; smaller ones use the front part of the array.
    std::array<uint8_t, 2 * max_screen_cols * max_screen_rows> cells{};
    Screen screen;

    explicit TestScreen(int cols = 40, int rows = 25) {
        screen.mode = cols == 40 ? 1 : 3;
        screen.cols = cols;
        screen.rows = rows;
        // The screen points into this object's own array, so a copy of a `TestScreen` would still
        // show the cells of the original.
        screen.cells = cells.data();
        // Blanks the whole array and not just cols * rows cells, so that a test may widen the
        // screen later and still find blank cells there.
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
    // The place depends on the current `cols`: in 40 columns, cell (5, 3) has its character at
    // byte 250 and its attribute at 251. Change `cols` afterwards and the same bytes belong to
    // another cell.
    void set(int col, int row, uint8_t ch, uint8_t attr) {
        cells[size_t(2 * (row * screen.cols + col))] = ch;
        cells[size_t(2 * (row * screen.cols + col) + 1)] = attr;
    }
    void cursor(int col, int row, uint8_t first, uint8_t last) {
        screen.cursor_visible = true;
        screen.cursor_col = col;
        screen.cursor_row = row;
        screen.cursor_first = first;
        screen.cursor_last = last;
    }
};

// Frames are large: one per test, in static storage.
Frame& frame_a() {
    // Every call returns the same frame, and what was drawn stays in it until it is drawn over.
    // The tests of `render_update` need this, since an update leaves the unchanged cells as they
    // were. The second frame holds a picture to compare with.
    static Frame f;
    return f;
}
Frame& frame_b() {
    static Frame f;
    return f;
}

Pixel at(const Frame& f, int x, int y) {
    return f[size_t(y * frame_width + x)];
}

constexpr BlinkPhase visible{true, true};

// The 16 pixels across of one glyph row in 40-column mode: each font pixel twice.
std::string row_pattern(const Frame& f, int x0, int y, int width, Pixel fg) {
    // Marks the pixels that equal `fg`, so the pattern means something only where the background
    // has another colour.
    std::string s;
    for (int x = 0; x < width; ++x) s += at(f, x0 + x, y) == fg ? '#' : '.';
    return s;
}

// The highest bit is the leftmost pixel, and `x * 8 / width` gives the font pixel that a screen
// pixel belongs to. At width 8 the byte 0x38 gives "..###..."; at width 16 each bit fills two
// places, so pixels 0 and 1 both test 0x80.
std::string expected_pattern(uint8_t bits, int width) {
    std::string s;
    for (int x = 0; x < width; ++x) s += (bits & (0x80 >> (x * 8 / width))) ? '#' : '.';
    return s;
}

} // namespace

TEST(Render, ColoursOfForegroundAndBackground) {
    struct Case {
        uint8_t attr;
        Pixel fg, bg;
    };
    // The low four bits choose the foreground and the next three the background: 0x1E is colour
    // 14, yellow, on colour 1, blue. Colour 6 is brown, 0xAA5500, not the dark yellow that its
    // bits suggest. All the values are below 0x80, because the top bit has tests of its own.
    const Case cases[] = {
        {0x07, 0xAAAAAA, 0x000000}, {0x0F, 0xFFFFFF, 0x000000}, {0x1E, 0xFFFF55, 0x0000AA},
        {0x2A, 0x55FF55, 0x00AA00}, {0x34, 0xAA0000, 0x00AAAA}, {0x4E, 0xFFFF55, 0xAA0000},
        {0x5D, 0xFF55FF, 0xAA00AA}, {0x61, 0x0000AA, 0xAA5500}, {0x70, 0x000000, 0xAAAAAA},
        {0x08, 0x555555, 0x000000}, {0x09, 0x5555FF, 0x000000}, {0x0B, 0x55FFFF, 0x000000},
        {0x0C, 0xFF5555, 0x000000}, {0x06, 0xAA5500, 0x000000}, {0x03, 0x00AAAA, 0x000000},
        {0x05, 0xAA00AA, 0x000000},
    };
    for (const Case& c : cases) {
        TestScreen t;
        t.set(0, 0, 0xDB, c.attr); // full block: all foreground
        t.set(1, 0, ' ', c.attr);  // blank: all background
        render_screen(t.screen, visible, frame_a());
        SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attr));
        // Pixel 5 lies in the first cell, and 16 + 5 in the second, as a cell is 16 pixels wide in
        // 40 columns.
        EXPECT_EQ(at(frame_a(), 5, 5), c.fg);
        EXPECT_EQ(at(frame_a(), 16 + 5, 5), c.bg);
    }
}

TEST(Render, GlyphsFromTheConsoleFontInCodePageOrder) {
    // Known rows of the font file: 'A', the horizontal line 0xC4, the full block 0xDB.
    const uint8_t letter_a[16] = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe,
                                  0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00, 0x00};
    // A glyph takes 16 bytes, one for each row from the top, and starts at its character code
    // times 16.
    for (size_t y = 0; y < 16; ++y) EXPECT_EQ(font_8x16[0x41 * 16 + y], letter_a[y]) << "row " << y;
    for (size_t y = 0; y < 16; ++y) {
        EXPECT_EQ(font_8x16[0xC4 * 16 + y], y == 7 ? 0xFF : 0x00) << "row " << y;
        EXPECT_EQ(font_8x16[0xDB * 16 + y], 0xFF) << "row " << y;
        EXPECT_EQ(font_8x16[0x20 * 16 + y], 0x00) << "row " << y;
    }
}

TEST(Render, EveryGlyphTwiceAsWideInFortyColumns) {
    TestScreen t;
    // The 256 characters fill six rows of 40 and 16 cells of a seventh. Character 0x41, which is
    // 65, lands in column 25 of row 1, with its corner at pixel (400, 16).
    for (int ch = 0; ch < 256; ++ch) t.set(ch % 40, ch / 40, uint8_t(ch), 0x0F);
    render_screen(t.screen, visible, frame_a());
    for (int ch = 0; ch < 256; ++ch) {
        int x0 = (ch % 40) * 16, y0 = (ch / 40) * 16;
        for (int y = 0; y < 16; ++y) {
            ASSERT_EQ(row_pattern(frame_a(), x0, y0 + y, 16, 0xFFFFFF),
                      expected_pattern(font_8x16[size_t(ch * 16 + y)], 16))
                << "glyph 0x" << std::hex << ch << std::dec << " row " << y;
        }
    }
}

// The cell for a room: as large as fits, between the VGA's proportions and a fifth taller, and
// with a pixel for each column and line of a letter wherever the room allows.
TEST(Render, CellsFillTheRoomInWholePixels) {
    const struct {
        const char* label;
        int w, h, cols, rows;
        CellSize want;
    } cases[] = {
        {"the VGA's own size", 640, 400, 40, 25, {16, 16}},
        {"a 1366x768 laptop, full screen", 1366, 768, 40, 25, {30, 30}},
        {"a 1024x768 projector: 4:3", 1024, 768, 40, 25, {25, 30}},
        {"a wide screen: the height decides", 1920, 1080, 40, 25, {43, 43}},
        {"a phone upright at 1 pixel a point: whole letters before proportions",
         375,
         500,
         40,
         25,
         {9, 16}},
        {"the same phone at 2", 750, 1000, 40, 25, {18, 21}},
        {"the same phone at 3", 1125, 1500, 40, 25, {28, 33}},
        {"too small for whole letters: what fits", 200, 100, 40, 25, {5, 4}},
        {"80 columns", 1366, 768, 80, 25, {15, 30}},
        {"50 rows", 1366, 768, 40, 50, {30, 15}},
        {"no room at all", 0, 0, 40, 25, {1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_cell(c.w, c.h, c.cols, c.rows), c.want) << c.label;
}

// At any cell size from the font's own up, every glyph keeps all eight columns and sixteen
// lines, each a whole run of pixels, runs differing by one pixel at most: the picture's pixel
// columns (and rows) that show the same thing in all 256 glyphs are one font column (line),
// and folding each run back to one gives the font.
TEST(Render, AtAnySizeEveryColumnAndLineOfEveryGlyphShows) {
    TestScreen t;
    for (int ch = 0; ch < 256; ++ch) t.set(ch % 40, ch / 40, uint8_t(ch), 0x0F);
    for (CellSize cell :
         {CellSize{8, 16}, CellSize{9, 16}, CellSize{12, 20}, CellSize{16, 16}, CellSize{18, 21},
          CellSize{25, 30}, CellSize{28, 33}, CellSize{43, 43}, CellSize{64, 64}}) {
        SCOPED_TRACE(testing::Message() << "cells of " << cell.w << "x" << cell.h);
        const int pitch = 40 * cell.w;
        std::vector<Pixel> pixels(size_t(pitch) * size_t(25 * cell.h));
        FrameState state;
        render_update(t.screen, visible, state, Picture{pixels.data(), pitch, cell});
        const auto lit = [&](int ch, int x, int y) {
            return pixels[size_t(((ch / 40) * cell.h + y) * pitch + (ch % 40) * cell.w + x)] ==
                   0xFFFFFF;
        };
        // The runs of pixel columns alike in every glyph, and of pixel rows.
        const auto runs = [&](int n, auto same) {
            std::vector<int> starts{0};
            for (int i = 1; i < n; ++i)
                if (!same(i - 1, i)) starts.push_back(i);
            return starts;
        };
        const std::vector<int> columns = runs(cell.w, [&](int a, int b) {
            for (int ch = 0; ch < 256; ++ch)
                for (int y = 0; y < cell.h; ++y)
                    if (lit(ch, a, y) != lit(ch, b, y)) return false;
            return true;
        });
        const std::vector<int> lines = runs(cell.h, [&](int a, int b) {
            for (int ch = 0; ch < 256; ++ch)
                for (int x = 0; x < cell.w; ++x)
                    if (lit(ch, x, a) != lit(ch, x, b)) return false;
            return true;
        });
        ASSERT_EQ(columns.size(), 8u);
        ASSERT_EQ(lines.size(), 16u);
        const auto even = [](const std::vector<int>& starts, int n) {
            int least = n, most = 0;
            for (size_t i = 0; i < starts.size(); ++i) {
                const int width = (i + 1 < starts.size() ? starts[i + 1] : n) - starts[i];
                least = std::min(least, width);
                most = std::max(most, width);
            }
            return most - least <= 1;
        };
        EXPECT_TRUE(even(columns, cell.w));
        EXPECT_TRUE(even(lines, cell.h));
        for (int ch = 0; ch < 256; ++ch)
            for (int y = 0; y < 16; ++y) {
                uint8_t bits = 0;
                for (int x = 0; x < 8; ++x)
                    if (lit(ch, columns[size_t(x)], lines[size_t(y)])) bits |= uint8_t(0x80 >> x);
                ASSERT_EQ(bits, font_8x16[size_t(ch * 16 + y)])
                    << "glyph 0x" << std::hex << ch << std::dec << " line " << y;
            }
    }
}

// Learn's capitals, dark red on green, are marked by more than colour: underlined on the last
// two of sixteen lines in every look and at every size; the letters around them, a blank in the
// same colours and a bright letter on a coloured ground are not.
TEST(Render, LettersMarkedByColourAloneAreUnderlined) {
    TestScreen t;
    t.set(0, 0, 'T', 0x24); // a capital in Learn's examples
    t.set(1, 0, 'h', 0x20); // the letters after it
    t.set(2, 0, ' ', 0x24);
    t.set(3, 0, 'R', 0x2E); // Learn's yellow heading
    for (Look look : {Look{}, Look{.no_blink = true}, Look{.contrast = true}}) {
        for (CellSize cell : {CellSize{16, 16}, CellSize{25, 30}}) {
            SCOPED_TRACE(testing::Message()
                         << "contrast " << look.contrast << ", no blink " << look.no_blink
                         << ", cells " << cell.w << "x" << cell.h);
            const int pitch = 40 * cell.w;
            std::vector<Pixel> pixels(size_t(pitch) * size_t(25 * cell.h));
            FrameState state;
            render_update(t.screen, visible, state, Picture{pixels.data(), pitch, cell}, look);
            // The pixel rows of the cell's last two lines, and of the lines above.
            const auto row_all = [&](int col, int line, Pixel p) {
                const int y = (2 * line * cell.h + cell.h) / 32; // a row showing that line
                for (int x = 0; x < cell.w; ++x)
                    if (pixels[size_t(y * pitch + col * cell.w + x)] != p) return false;
                return true;
            };
            for (int col = 0; col < 4; ++col) {
                const uint8_t attr = t.cells[size_t(2 * col + 1)];
                const CellColours c = cell_colours(attr, false, look);
                const bool marked = col == 0;
                for (int line : {14, 15}) {
                    EXPECT_EQ(row_all(col, line, c.fg), marked)
                        << "cell " << col << " line " << line;
                    EXPECT_EQ(row_all(col, line, c.bg), !marked)
                        << "cell " << col << " line " << line;
                }
                EXPECT_FALSE(row_all(col, 13, c.fg)) << "cell " << col;
            }
        }
    }
}

// The reading font: a size drawn for each cell, its lines within seven tenths of the cell's
// height and its widest letter within its width, the largest that does (larger cells, in
// this table's order, take larger letters); larger cells take a size scaled whole.
TEST(ReadingFont, ASizeDrawnForEachCell) {
    const struct {
        const char* label;
        int w, h;
    } cases[] = {
        {"the VGA's cell", 16, 16}, {"a phone's, upright", 18, 21}, {"a projector's 4:3", 25, 30},
        {"a laptop's", 30, 30},     {"a wide screen's", 43, 43},    {"a 4K screen's", 96, 96},
    };
    int reach_before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ReadingChoice r = reading_size_for(c.w, c.h);
        ASSERT_NE(r.size, nullptr);
        const int lines = (r.size->ascent + r.size->descent) * r.scale;
        EXPECT_LE(10 * lines, 7 * c.h);
        EXPECT_LE(r.size->widest * r.scale, c.w);
        // Nothing larger would fit: the next size, or the next scale of the size.
        for (int i = 0; i < reading_font().size_count; ++i)
            for (int k = 1; k <= 4; ++k) {
                const ReadingSize& s = reading_font().sizes[i];
                if (10 * (s.ascent + s.descent) * k <= 7 * c.h && s.widest * k <= c.w) {
                    EXPECT_LE((s.ascent + s.descent) * k, lines) << int(s.pixels) << "x" << k;
                }
            }
        EXPECT_GE(lines, reach_before);
        reach_before = lines;
    }
    EXPECT_EQ(reading_size_for(6, 8).size, nullptr) << "a cell too small for any size";
}

// Every size has every printable character, the letters and digits drawn with pixels; drawn in
// a cell, a letter keeps to the middle of the cell's height, while frames and blocks keep the
// PC's glyphs, and the cursor and Learn's underline are drawn as ever.
TEST(ReadingFont, LettersInTheMiddleOfTheirCellsFramesAsEver) {
    for (int i = 0; i < reading_font().size_count; ++i)
        for (int ch = '0'; ch <= 'z'; ++ch) {
            if (!ascii_is_alnum(ch)) continue;
            const ReadingGlyph* g = reading_glyph(reading_font().sizes[i], uint8_t(ch));
            ASSERT_NE(g, nullptr);
            EXPECT_GT(int(g->w) * int(g->h), 0)
                << char(ch) << " at " << int(reading_font().sizes[i].pixels);
        }
    TestScreen t;
    const char* text = "Agdpq|Il1";
    for (int i = 0; text[i]; ++i) t.set(i, 0, uint8_t(text[i]), 0x0F);
    t.set(0, 1, 0xC4, 0x0F); // a frame's line
    t.set(1, 1, 0xDB, 0x0F); // a block
    t.set(2, 1, 'T', 0x24);  // a capital in Learn's examples
    const CellSize cell{25, 30};
    const int pitch = 40 * cell.w;
    std::vector<Pixel> pc(size_t(pitch) * size_t(25 * cell.h)), reading(pc.size());
    FrameState a, b;
    render_update(t.screen, visible, a, Picture{pc.data(), pitch, cell});
    render_update(t.screen, visible, b, Picture{reading.data(), pitch, cell},
                  Look{.reading_font = true});
    const auto lit_rows = [&](const std::vector<Pixel>& p, int col, int row) {
        std::vector<int> rows;
        for (int y = 0; y < cell.h; ++y)
            for (int x = 0; x < cell.w; ++x)
                if (p[size_t((row * cell.h + y) * pitch + col * cell.w + x)] == 0xFFFFFF) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const auto same_cell = [&](int col, int row) {
        for (int y = 0; y < cell.h; ++y)
            for (int x = 0; x < cell.w; ++x) {
                const size_t i = size_t((row * cell.h + y) * pitch + col * cell.w + x);
                if (pc[i] != reading[i]) return false;
            }
        return true;
    };
    for (int col = 0; text[col]; ++col) {
        SCOPED_TRACE(testing::Message() << "letter " << text[col]);
        EXPECT_FALSE(same_cell(col, 0));
        const std::vector<int> rows = lit_rows(reading, col, 0);
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(rows.front(), cell.h * 3 / 20); // a gap above the letters and below
        EXPECT_LT(rows.back(), cell.h - cell.h * 3 / 20);
    }
    EXPECT_TRUE(same_cell(0, 1)) << "a frame's line";
    EXPECT_TRUE(same_cell(1, 1)) << "a block";
    // Learn's capital: underlined at the foot of the cell as with the PC's letters.
    const Pixel red = cell_colours(0x24, false, {}).fg;
    for (int x = 0; x < cell.w; ++x)
        EXPECT_EQ(reading[size_t((2 * cell.h - 1) * pitch + 2 * cell.w + x)], red);
}

// A canvas takes its pixels as bytes red, green, blue and alpha.
TEST(Render, PicturesForACanvasInItsByteOrder) {
    TestScreen t;
    t.set(0, 0, 0xDB, 0x1C); // light red on blue
    std::vector<Pixel> pixels(size_t(640 * 400));
    FrameState state;
    const PixelRect drawn =
        render_update(t.screen, visible, state, Picture{pixels.data(), 640, {16, 16}, true});
    EXPECT_EQ(drawn.w, 640);
    uint8_t bytes[8];
    std::memcpy(bytes, pixels.data(), sizeof bytes);
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{0xFF, 0x55, 0x55, 0xFF}));
    std::memcpy(bytes, &pixels[16], sizeof bytes);
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{0x00, 0x00, 0x00, 0xFF}));
}

// A new cell size is a new picture: all of it is drawn again.
TEST(Render, ANewCellSizeDrawsEverything) {
    TestScreen t;
    std::vector<Pixel> pixels(size_t(1000 * 750));
    FrameState state;
    render_update(t.screen, visible, state, Picture{pixels.data(), 640, {16, 16}});
    EXPECT_TRUE(
        render_update(t.screen, visible, state, Picture{pixels.data(), 640, {16, 16}}).empty());
    const PixelRect r =
        render_update(t.screen, visible, state, Picture{pixels.data(), 1000, {25, 30}});
    EXPECT_EQ(r.w, 1000);
    EXPECT_EQ(r.h, 750);
}

TEST(Render, EightyColumnCellsAreEightPixelsWide) {
    TestScreen t(80, 25);
    // The last cell of the screen: column 79 starts at pixel 632 and row 24 at 384, so the glyph
    // ends exactly at the frame's right and bottom edges.
    t.set(79, 24, 'A', 0x1F);
    t.set(78, 24, 0xDB, 0x0E);
    render_screen(t.screen, visible, frame_a());
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(row_pattern(frame_a(), 632, 384 + y, 8, 0xFFFFFF),
                  expected_pattern(font_8x16[size_t(0x41 * 16 + y)], 8))
            << "row " << y;
    // Opposite corners of the full block in column 78, followed by the first pixel of the next
    // cell: this shows that the block fills its 8 by 16 pixels and does not run over.
    EXPECT_EQ(at(frame_a(), 624, 384), 0xFFFF55u);
    EXPECT_EQ(at(frame_a(), 631, 399), 0xFFFF55u);
    EXPECT_EQ(at(frame_a(), 632, 384), 0x0000AAu); // 'A' starts with a blank row
}

TEST(Render, FiftyRowsMergeFontRowsSoNoLineIsLost) {
    // With 50 rows a cell is 8 pixels high, so each pixel row stands for two font rows. Font rows
    // 6 and 7 share pixel row 3; if every second font row were simply left out, the line could
    // vanish. Row 49 starts at pixel 49 * 8 = 392.
    TestScreen t(80, 50);
    t.set(0, 49, 0xC4, 0x07); // the line is on font row 7 only
    render_screen(t.screen, visible, frame_a());
    for (int y = 0; y < 8; ++y) {
        Pixel expect = y == 3 ? 0xAAAAAA : 0x000000;
        EXPECT_EQ(at(frame_a(), 4, 392 + y), expect) << "cell row " << y;
    }
}

TEST(Render, BlinkHidesTheForegroundAndKeepsTheBackground) {
    TestScreen t;
    t.set(0, 0, 0xDB, 0xCE); // blink, background 4 (red, not bright), yellow
    t.set(1, 0, ' ', 0xCE);
    t.set(2, 0, 0xDB, 0x4E); // no blink
    // Only the text phase is off; the cursor has a phase of its own.
    BlinkPhase off{false, true};
    render_screen(t.screen, visible, frame_a());
    EXPECT_EQ(at(frame_a(), 5, 5), 0xFFFF55u);
    EXPECT_EQ(at(frame_a(), 16 + 5, 5), 0xAA0000u);
    render_screen(t.screen, off, frame_a());
    // In the off phase the full block takes on its own background, red, while the cell without the
    // blink bit keeps its yellow.
    EXPECT_EQ(at(frame_a(), 5, 5), 0xAA0000u);
    EXPECT_EQ(at(frame_a(), 16 + 5, 5), 0xAA0000u);
    EXPECT_EQ(at(frame_a(), 32 + 5, 5), 0xFFFF55u);
}

TEST(Render, WithoutBlinkingTheTopBitShowsABrightBackground) {
    Look no_blink{.no_blink = true};
    TestScreen t;
    // The same byte as in the blink test, read another way: all four high bits now choose the
    // background, so 0xCE gives colour 12 in place of colour 4.
    t.set(0, 0, 0xDB, 0xCE); // background 4 with the top bit: light red
    t.set(1, 0, ' ', 0xCE);
    t.set(2, 0, ' ', 0x4E);
    t.set(3, 0, ' ', 0x8F); // black becomes dark grey
    for (BlinkPhase phase : {visible, BlinkPhase{false, true}}) {
        render_screen(t.screen, phase, frame_a(), no_blink);
        EXPECT_EQ(at(frame_a(), 5, 5), 0xFFFF55u) << "the glyph stays in both phases";
        EXPECT_EQ(at(frame_a(), 16 + 5, 5), 0xFF5555u);
        EXPECT_EQ(at(frame_a(), 32 + 5, 5), 0xAA0000u);
        EXPECT_EQ(at(frame_a(), 48 + 5, 5), 0x555555u);
    }
    auto state = std::make_unique<FrameState>();
    // The look also has to reach the blink bookkeeping. Cells with the top bit set must not count
    // as blinking, and a change of phase must leave nothing to redraw.
    render_update(t.screen, visible, *state, frame_a(), no_blink);
    EXPECT_FALSE(state->text_blinks) << "nothing to wake up for";
    EXPECT_TRUE(render_update(t.screen, {false, true}, *state, frame_a(), no_blink).empty());
}

TEST(Render, BlinkPhasesAtTheVgaRates) {
    struct Case {
        uint64_t ns;
        bool text_on, cursor_on;
    };
    // The text changes at each multiple of `text_blink_ns`. The cursor is on again at that moment,
    // so an even number of cursor phases fits into one text phase, and one cursor phase later both
    // are off.
    const Case cases[] = {
        {0, true, true},
        {cursor_blink_ns - 1, true, true},
        {cursor_blink_ns, true, false},
        {text_blink_ns, false, true},
        {text_blink_ns + cursor_blink_ns, false, false},
        {2 * text_blink_ns, true, true},
    };
    for (const Case& c : cases) {
        BlinkPhase p = blink_phase(c.ns);
        EXPECT_EQ(p.text_on, c.text_on) << c.ns << " ns";
        EXPECT_EQ(p.cursor_on, c.cursor_on) << c.ns << " ns";
    }
    // One full blink is an on phase and an off phase, hence twice `text_blink_ns`.
    double text_hz = 1e9 / double(2 * text_blink_ns);
    EXPECT_GT(text_hz, 1.5);
    EXPECT_LT(text_hz, 2.5);
    // The second argument says whether the cursor's changes count; without it the next change is
    // the text's. The result is a point in time and not a delay: asked at `text_blink_ns`, it
    // answers with one cursor phase beyond that.
    EXPECT_EQ(next_blink_change(0, true), cursor_blink_ns);
    EXPECT_EQ(next_blink_change(0, false), text_blink_ns);
    EXPECT_EQ(next_blink_change(cursor_blink_ns, false), text_blink_ns);
    EXPECT_EQ(next_blink_change(text_blink_ns, true), text_blink_ns + cursor_blink_ns);
}

TEST(Render, CursorShapesAsTheVgaBiosEmulatesThem) {
    struct Case {
        uint8_t first, last;
        int height;
        int want_first, want_last;
    };
    // Shapes given for an 8-line character are stretched to 16 lines: 4-7 becomes 9-15 and 1-7
    // becomes 3-15. The thin cursor 6-7 stays two lines thick at the bottom, 14-15, where the same
    // doubling would give 13-15.
    const Case cases[] = {
        {6, 7, 16, 14, 15},                        // colour shape 0: the bottom two lines
        {4, 7, 16, 9, 15},                         // shape 1
        {1, 7, 16, 3, 15},                         // shape 2
        {0x0B, 0x0C, 16, 11, 12},                  // monochrome start-up shape: not scaled
        {9, 10, 16, 9, 10},       {6, 7, 8, 6, 7}, // an 8-line font needs no emulation
        {0, 31, 16, 0, 15},                        // lines below the character are not drawn
        {7, 6, 16, 15, 13},                        // start after end: nothing shows
    };
    for (const Case& c : cases) {
        CursorLines l = cursor_lines(c.first, c.last, c.height);
        SCOPED_TRACE(testing::Message() << "shape " << int(c.first) << "-" << int(c.last) << " in "
                                        << c.height << " lines");
        EXPECT_EQ(l.first, c.want_first);
        EXPECT_EQ(l.last, c.want_last);
    }
    // A first line beyond the last, here 15 and 13, is how a cursor with nothing to draw is
    // expressed.
    EXPECT_TRUE(cursor_lines(7, 6, 16).empty());
}

TEST(Render, CursorDrawnOnItsLinesInTheForegroundColour) {
    TestScreen t;
    t.set(3, 2, ' ', 0x1E);
    t.cursor(3, 2, 6, 7);
    int x = 3 * 16 + 4, y0 = 2 * 16;
    render_screen(t.screen, visible, frame_a());
    EXPECT_EQ(at(frame_a(), x, y0 + 13), 0x0000AAu);
    EXPECT_EQ(at(frame_a(), x, y0 + 14), 0xFFFF55u);
    EXPECT_EQ(at(frame_a(), x, y0 + 15), 0xFFFF55u);
    render_screen(t.screen, {true, false}, frame_a());
    EXPECT_EQ(at(frame_a(), x, y0 + 15), 0x0000AAu) << "off phase";
    t.screen.cursor_visible = false;
    render_screen(t.screen, visible, frame_a());
    EXPECT_EQ(at(frame_a(), x, y0 + 15), 0x0000AAu) << "switched off";
    // Switched on again, so that its position is the only thing that can keep the cursor off the
    // screen.
    t.screen.cursor_visible = true;
    t.screen.cursor_row = 40; // parked below the screen
    render_screen(t.screen, visible, frame_a());
    for (int px = 0; px < frame_width; ++px)
        ASSERT_EQ(at(frame_a(), px, frame_height - 1) == 0xFFFF55u, false) << "x " << px;
}

TEST(Render, UnusableGeometryStaysInsideTheFrame) {
    // The cells are allocated for 80 by 50, and the geometry is then set to values that do not
    // match them. The first call has no expectation of its own: it has to return without harm.
    TestScreen t(80, 50);
    t.screen.cols = 200;
    t.screen.rows = 0;
    render_screen(t.screen, visible, frame_a());
    t.screen.cells = nullptr;
    t.screen.cols = 40;
    t.screen.rows = 25;
    render_screen(t.screen, visible, frame_a());
    // Without cells there is nothing to read, and the picture is black there.
    EXPECT_EQ(at(frame_a(), 0, 0), 0x000000u);
}

// After each change only the changed cells are drawn again, and the frame then equals a
// picture drawn afresh.
TEST(Render, UpdateDrawsOnlyWhatChanged) {
    using Prepare = void (*)(TestScreen&);
    using Change = void (*)(TestScreen&, BlinkPhase&);
    struct Case {
        const char* what;
        Prepare setup;
        Change change;
        PixelRect want;
    };
    Prepare plain = [](TestScreen&) {};
    // `want` is the box around all changed cells, in pixels of a 40-column screen with cells of 16
    // by 16. It may take in cells that did not change: a cursor going from column 10 to 12 gives x
    // 160 and width 48, with column 11 inside. An empty `want` means that nothing is drawn.
    const Case cases[] = {
        {"nothing", plain, [](TestScreen&, BlinkPhase&) {}, {}},
        {"one cell",
         plain,
         [](TestScreen& t, BlinkPhase&) { t.set(5, 3, 'x', 0x07); },
         {80, 48, 16, 16}},
        {"an attribute",
         plain,
         [](TestScreen& t, BlinkPhase&) { t.set(0, 24, ' ', 0x70); },
         {0, 384, 16, 16}},
        {"two cells",
         plain,
         [](TestScreen& t, BlinkPhase&) {
             // Cells (1, 1) and (3, 2) span columns 1 to 3 and rows 1 to 2, so the box starts at
             // (16, 16) and measures 48 by 32.
             t.set(1, 1, 'a', 0x07);
             t.set(3, 2, 'b', 0x07);
         },
         {16, 16, 48, 32}},
        {"the phases, nothing blinking",
         plain,
         [](TestScreen&, BlinkPhase& p) {
             // Both phases change, but no cell blinks and no cursor shows, so there is nothing to
             // draw.
             p = {false, false};
         },
         {}},
        {"the text phase",
         [](TestScreen& t) { t.set(9, 9, 'B', 0x8F); },
         [](TestScreen&, BlinkPhase& p) {
             p = {false, true};
         },
         {144, 144, 16, 16}},
        {"the cursor phase",
         [](TestScreen& t) { t.cursor(10, 10, 6, 7); },
         [](TestScreen&, BlinkPhase& p) {
             p = {true, false};
         },
         {160, 160, 16, 16}},
        {"the cursor moves",
         [](TestScreen& t) { t.cursor(10, 10, 6, 7); },
         [](TestScreen& t, BlinkPhase&) { t.screen.cursor_col = 12; },
         {160, 160, 48, 16}},
        {"the mode",
         plain,
         [](TestScreen& t, BlinkPhase&) { t.screen.cols = 80; },
         {0, 0, frame_width, frame_height}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_unique<TestScreen>();
        c.setup(*t);
        auto state = std::make_unique<FrameState>();
        BlinkPhase phase = visible;
        // A new state knows of no earlier picture, so the first update has to draw the whole
        // frame. That also clears away what the previous case left in the shared frame.
        PixelRect first = render_update(t->screen, phase, *state, frame_a());
        EXPECT_EQ(first.w, frame_width);
        EXPECT_EQ(first.h, frame_height);
        c.change(*t, phase);
        PixelRect r = render_update(t->screen, phase, *state, frame_a());
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
        // Drawn from nothing with the same screen and phase. A changed cell that the update missed
        // would show as a difference between the two frames.
        render_screen(t->screen, phase, frame_b());
        EXPECT_TRUE(frame_a() == frame_b());
        // The update must have recorded what it drew; otherwise the same change would be drawn
        // again each time.
        EXPECT_TRUE(render_update(t->screen, phase, *state, frame_a()).empty()) << "again";
    }
}

TEST(Render, StateTellsWhetherAnythingBlinks) {
    auto t = std::make_unique<TestScreen>();
    auto state = std::make_unique<FrameState>();
    render_update(t->screen, visible, *state, frame_a());
    EXPECT_FALSE(state->text_blinks);
    EXPECT_FALSE(state->cursor_blinks);
    t->set(0, 0, 'x', 0x87);
    t->cursor(1, 1, 6, 7);
    // Both phases are off, yet both flags must be set: they tell what is on the screen, not what
    // shows at this moment. If they followed the phase, a caller that used them to plan its next
    // redraw would leave the hidden text hidden.
    render_update(t->screen, {false, false}, *state, frame_a());
    EXPECT_TRUE(state->text_blinks);
    EXPECT_TRUE(state->cursor_blinks) << "the cursor is there even in its off phase";
}

TEST(Png, FileHoldsTheRenderedScreenWithBlinkingCellsShown) {
    TestScreen t;
    // Using the code as the attribute as well brings in all 256 attributes; those from 0x80 up
    // have the blink bit set.
    for (int ch = 0; ch < 256; ++ch) t.set(ch % 40, ch / 40, uint8_t(ch), uint8_t(ch));
    std::string path = temp_dir() + "/screen.png";
    std::string error;
    ASSERT_TRUE(write_screen_png(path, t.screen, error)) << error;
    int w = 0, h = 0, n = 0;
    // The 3 asks for red, green and blue bytes however the file stores them. The buffer belongs to
    // stb_image, so it is released with `stbi_image_free`.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &w, &h, &n, 3),
                                                     stbi_image_free);
    ASSERT_TRUE(pixels) << stbi_failure_reason();
    ASSERT_EQ(w, frame_width);
    ASSERT_EQ(h, frame_height);
    render_screen(t.screen, visible, frame_a());
    for (int i = 0; i < w * h; ++i) {
        // Packs three bytes into the frame's pixel form: AA, 55, 00 becomes 0xAA5500.
        Pixel p = Pixel(pixels.get()[3 * i]) << 16 | Pixel(pixels.get()[3 * i + 1]) << 8 |
                  Pixel(pixels.get()[3 * i + 2]);
        ASSERT_EQ(p, frame_a()[size_t(i)]) << "pixel " << i % w << "," << i / w;
    }
}

TEST(Png, PictureIsDrawnInTheLookAskedFor) {
    TestScreen t;
    t.set(0, 0, ' ', 0xCE);
    std::string path = temp_dir() + "/marked.png";
    std::string error;
    ASSERT_TRUE(write_screen_png(path, t.screen, error, Look{.no_blink = true})) << error;
    int w = 0, h = 0, n = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &w, &h, &n, 3),
                                                     stbi_image_free);
    ASSERT_TRUE(pixels) << stbi_failure_reason();
    // Pixel (5, 5), inside the first cell, at three bytes a pixel. The cell is blank, so this is
    // its background: light red in this look, where blinking would give 0xAA0000.
    const stbi_uc* p = pixels.get() + 3 * (5 * w + 5);
    EXPECT_EQ(Pixel(p[0]) << 16 | Pixel(p[1]) << 8 | p[2], 0xFF5555u);
}

TEST(Png, UnwritablePathIsAnError) {
    TestScreen t;
    std::string error;
    // The folders on the path do not exist, so the file cannot be created; the caller must get
    // both the false result and a message.
    EXPECT_FALSE(write_screen_png(temp_dir() + "/no/such/dir/screen.png", t.screen, error));
    EXPECT_FALSE(error.empty());
}
