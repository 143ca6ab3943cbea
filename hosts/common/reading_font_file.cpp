/*
 * Parses a font file into tables of its own, checking counts and offsets against the bytes
 * present, then lends those tables out as plain pointers.
 */
#include "hosts/common/reading_font_file.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t size_record = 6, glyph_record = 7;
constexpr size_t glyphs_a_size = reading_last - reading_first + 1;

// The number of `bytes` bytes at `at`, its lowest byte first.
uint32_t number_at(const uint8_t* at, size_t bytes) {
    uint32_t n = 0;
    for (size_t i = 0; i < bytes; ++i) n |= uint32_t(at[i]) << (8 * i);
    return n;
}

// Rows take whole bytes: a glyph 9 wide and 10 high needs 2 * 10 = 20 bytes from its offset on.
bool glyph_within(const ReadingGlyph& g, size_t bits) {
    return size_t(g.bits) + size_t(g.h) * size_t((g.w + 7) / 8) <= bits;
}

} // namespace

bool reading_font_file_read(const uint8_t* data, size_t size, ReadingFontFile& out) {
    // Where each part begins, each count read only once the bytes before it are there.
    if (size < 5 || std::memcmp(data, "QRF1", 4) != 0) return false;
    const size_t size_count = data[4], sizes_at = 5;
    const size_t glyph_count_at = sizes_at + size_count * size_record;
    if (size < glyph_count_at + 2) return false;
    const size_t glyph_count = number_at(data + glyph_count_at, 2), glyphs_at = glyph_count_at + 2;
    const size_t bit_count_at = glyphs_at + glyph_count * glyph_record;
    if (size < bit_count_at + 4) return false;
    const size_t bits_at = bit_count_at + 4;
    // The check above keeps this subtraction from wrapping.
    if (size - bits_at != number_at(data + bit_count_at, 4)) return false;

    // Filled apart from `out`, since the checks in the loops below can still fail halfway.
    ReadingFontFile file;
    file.sizes.resize(size_count);
    for (size_t i = 0; i < size_count; ++i) {
        const uint8_t* r = data + sizes_at + i * size_record;
        file.sizes[i] = {r[0], r[1], r[2], r[3], uint16_t(number_at(r + 4, 2))};
        // reading_glyph adds up to 94 to first_glyph with no check against the table's end, so the
        // whole run must exist here.
        if (file.sizes[i].first_glyph + glyphs_a_size > glyph_count) return false;
    }
    file.glyphs.resize(glyph_count);
    for (size_t i = 0; i < glyph_count; ++i) {
        const uint8_t* r = data + glyphs_at + i * glyph_record;
        file.glyphs[i] = {int8_t(r[0]), int8_t(r[1]), r[2],
                          r[3],         r[4],         uint16_t(number_at(r + 5, 2))};
        if (!glyph_within(file.glyphs[i], size - bits_at)) return false;
    }
    file.bits.assign(data + bits_at, data + size);
    out = std::move(file);
    return true;
}

// The view borrows the vectors' storage: `file` must outlive it and not be resized meanwhile.
ReadingFont reading_font_of(const ReadingFontFile& file) {
    return {file.bits.data(), file.glyphs.data(), file.sizes.data(), int(file.sizes.size())};
}
