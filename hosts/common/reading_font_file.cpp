#include "hosts/common/reading_font_file.h"

#include <cstring>
#include <utility>

namespace {

// The file's bytes from the front, each number lowest byte first; `ok` turns false once a read
// would pass the end, and stays so.
struct Reader {
    const uint8_t* at;
    size_t left;
    bool ok = true;

    uint32_t number(int bytes) {
        if (left < size_t(bytes)) ok = false;
        if (!ok) return 0;
        uint32_t n = 0;
        for (int i = 0; i < bytes; ++i) n |= uint32_t(at[i]) << (8 * i);
        at += bytes;
        left -= size_t(bytes);
        return n;
    }
    uint8_t byte() { return uint8_t(number(1)); }
};

constexpr size_t glyphs_a_size = reading_last - reading_first + 1;

bool glyph_within(const ReadingGlyph& g, size_t bits) {
    return size_t(g.bits) + size_t(g.h) * size_t((g.w + 7) / 8) <= bits;
}

} // namespace

bool reading_font_file_read(const uint8_t* data, size_t size, ReadingFontFile& out) {
    if (size < 4 || std::memcmp(data, "QRF1", 4) != 0) return false;
    Reader r{data + 4, size - 4};
    ReadingFontFile file;
    file.sizes.resize(r.byte());
    for (ReadingSize& s : file.sizes)
        s = {r.byte(), r.byte(), r.byte(), r.byte(), uint16_t(r.number(2))};
    file.glyphs.resize(r.ok ? r.number(2) : 0);
    for (ReadingGlyph& g : file.glyphs)
        g = {int8_t(r.byte()), int8_t(r.byte()), r.byte(),
             r.byte(),         r.byte(),         uint16_t(r.number(2))};
    const uint32_t bits = r.number(4);
    if (!r.ok || r.left != bits) return false;
    file.bits.assign(r.at, r.at + bits);
    for (const ReadingSize& s : file.sizes)
        if (s.first_glyph + glyphs_a_size > file.glyphs.size()) return false;
    for (const ReadingGlyph& g : file.glyphs)
        if (!glyph_within(g, bits)) return false;
    out = std::move(file);
    return true;
}

ReadingFont reading_font_of(const ReadingFontFile& file) {
    return {file.bits.data(), file.glyphs.data(), file.sizes.data(), int(file.sizes.size())};
}
