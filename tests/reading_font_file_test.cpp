#include "hosts/common/reading_font.h"
#include "hosts/common/reading_font_file.h"
#include "tests/support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The font's own file as the build wrote it, from its hex digits.
std::vector<uint8_t> font_file() {
    const std::string hex = read_text(QUILLBY_READING_HEX);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Where the glyphs' records and the bits begin in the file.
size_t glyphs_at(const std::vector<uint8_t>& f) {
    return 4 + 1 + size_t(f[4]) * 6 + 2;
}
size_t glyph_count(const std::vector<uint8_t>& f) {
    const size_t at = glyphs_at(f) - 2;
    return size_t(f[at]) | size_t(f[at + 1]) << 8;
}
size_t bits_at(const std::vector<uint8_t>& f) {
    return glyphs_at(f) + glyph_count(f) * 7 + 4;
}

} // namespace

// The file the page fetches holds the tables built into the native program, record for record
// and row for row, so the page draws the letters as the window and --png do.
TEST(ReadingFontFile, HoldsTheBuiltInTables) {
    const std::vector<uint8_t> bytes = font_file();
    ReadingFontFile file;
    ASSERT_TRUE(reading_font_file_read(bytes.data(), bytes.size(), file));
    const ReadingFont read = reading_font_of(file), built = reading_font();
    ASSERT_EQ(read.size_count, built.size_count);
    for (int i = 0; i < built.size_count; ++i) {
        const ReadingSize &a = read.sizes[i], &b = built.sizes[i];
        SCOPED_TRACE(int(b.pixels));
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        for (int ch = reading_first; ch <= reading_last; ++ch) {
            const ReadingGlyph &g = *reading_glyph(b, uint8_t(ch)),
                               &h = read.glyphs[&g - built.glyphs];
            EXPECT_TRUE(g.left == h.left && g.top == h.top && g.w == h.w && g.h == h.h &&
                        g.advance == h.advance && g.bits == h.bits)
                << char(ch);
            const size_t row_bytes = size_t(g.h) * size_t((g.w + 7) / 8);
            EXPECT_EQ(std::memcmp(&read.bits[g.bits], &built.bits[g.bits], row_bytes), 0)
                << char(ch);
        }
    }
}

// A file that is not whole, or whose records reach past it, is refused and what was read
// before stays: the page then keeps the PC's glyphs instead of drawing from stray memory.
TEST(ReadingFontFile, RefusesFilesThatAreNotWhole) {
    const std::vector<uint8_t> good = font_file();
    ASSERT_GT(good.size(), bits_at(good));
    const auto put16 = [](std::vector<uint8_t>& f, size_t at, size_t n) {
        f[at] = uint8_t(n);
        f[at + 1] = uint8_t(n >> 8);
    };
    const struct {
        const char* label;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](auto& f) { f.clear(); }},
        {"another file", [](auto& f) { f[0] = '<'; }},
        {"cut short in the sizes", [](auto& f) { f.resize(8); }},
        {"cut short in the glyphs", [](auto& f) { f.resize(glyphs_at(f) + 10); }},
        {"cut short in the bits", [](auto& f) { f.pop_back(); }},
        {"a byte too many", [](auto& f) { f.push_back(0); }},
        {"a size's glyphs past the last glyph",
         [&](auto& f) { put16(f, 4 + 1 + 6 * (size_t(f[4]) - 1) + 4, glyph_count(f) - 94); }},
        {"a glyph's rows past the bits",
         [&](auto& f) { put16(f, glyphs_at(f) + 7 * (glyph_count(f) - 1) + 5, 0xFFFF); }},
        {"more glyphs than the file holds", [&](auto& f) { put16(f, glyphs_at(f) - 2, 0xFFFF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        ReadingFontFile file;
        ASSERT_TRUE(reading_font_file_read(good.data(), good.size(), file));
        EXPECT_FALSE(reading_font_file_read(bad.data(), bad.size(), file));
        EXPECT_EQ(reading_font_of(file).size_count, reading_font().size_count)
            << "the font read before is kept";
    }
}
