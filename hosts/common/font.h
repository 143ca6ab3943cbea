// The 8x16 text-mode font: 256 glyphs in code page 437 order, 16 rows of 8 pixels each, the
// leftmost pixel in the top bit. The table is made from a console font at build time.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int font_glyphs = 256;
inline constexpr int font_height = 16;

extern const std::array<uint8_t, font_glyphs * font_height> font_8x16;
