// A second font for children who find the PC's letters hard to read: clearer letter shapes,
// drawn smaller in the cell so that the lines stand further apart, in the same 40x25 grid. The
// printable ASCII characters are drawn at build time at several pixel sizes from a TrueType
// font (cmake/reading_font.cmake), so that each size of cell gets letters drawn for that size;
// frames, blocks and the rest of code page 437 keep the PC's glyphs.
#pragma once

#include <cstdint>

inline constexpr int reading_first = 0x20, reading_last = 0x7E;

struct ReadingGlyph {
    int8_t left;     // from the pen's position to the first column
    int8_t top;      // rows above the baseline
    uint8_t w, h;    // the bitmap's size
    uint8_t advance; // the pen's step
    uint16_t bits;   // the first of the font's bits' rows: (w + 7) / 8 bytes each
};

struct ReadingSize {
    uint8_t pixels;          // the size it was drawn at
    uint8_t ascent, descent; // the letters' and digits' reach above and below the baseline
    uint8_t widest;          // the largest advance
    uint16_t first_glyph;    // the font's glyph record of the blank
};

// The font's tables. Natively they are built into the program (cmake/reading_font.cmake); the
// served page's program has none until the page hands it the font's own file, which only a
// pupil who turns the font on fetches: until then the PC's glyphs are drawn.
struct ReadingFont {
    const uint8_t* bits = nullptr; // every glyph's rows
    const ReadingGlyph* glyphs = nullptr;
    const ReadingSize* sizes = nullptr;
    int size_count = 0;
};
const ReadingFont& reading_font();

// The size and its whole scale for a cell of w x h pixels: the largest whose lines take no
// more than seven tenths of the cell's height (the PC's letters take three quarters, so the
// lines stand further apart) and whose widest character fits the cell's width. Null when none
// fits.
struct ReadingChoice {
    const ReadingSize* size = nullptr;
    int scale = 1;
};
ReadingChoice reading_size_for(int w, int h);

// The glyph of `ch` in a size, or null outside printable ASCII.
const ReadingGlyph* reading_glyph(const ReadingSize& size, uint8_t ch);
