// The reading font's own file, which cmake/reading_font.cmake writes beside the tables it builds
// into the program: the served page fetches it only when a pupil turns the font on. It holds
// the mark "QRF1", the sizes (a count, then six bytes each: pixels, ascent, descent, widest,
// first glyph), the glyphs (a count of two bytes, then seven bytes each: left, top, width,
// height, advance, first byte of the rows) and the bits (a count of four bytes, then the
// rows), each number with its lowest byte first.
#pragma once

#include "hosts/common/reading_font.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ReadingFontFile {
    std::vector<uint8_t> bits;
    std::vector<ReadingGlyph> glyphs;
    std::vector<ReadingSize> sizes;
};

// The tables of `data`, or false with `out` untouched when it is not a whole font file: cut
// short or longer, a size without its 95 glyphs, a glyph whose rows are past the bits.
bool reading_font_file_read(const uint8_t* data, size_t size, ReadingFontFile& out);

// The renderer's view of the tables read.
ReadingFont reading_font_of(const ReadingFontFile& file);
