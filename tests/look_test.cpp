// The looks the hosts share: the colours of an attribute with and without blinking, and the
// high-contrast look, whose texts must reach 4.5:1 and whose marks must stand out by lightness.
#include "hosts/common/look.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Checks the colour functions the hosts draw with, which turn plain values into plain values and
// so need no running program. Expected colours, queries and palette entries stand in tables, while
// the contrast look is tried on all 256 attributes, in colour and mono, with and without blinking.
// The helpers classify a raw attribute or a resolved colour pair for those last tests.
std::string hex(int v) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", v);
    return s;
}

// A glyph shows when its colours differ; the program hides one on purpose only by giving it
// the colour of its background.
bool hidden(uint8_t attr) {
    // The background is bits 4 to 6 alone, so the blink bit does not count: 0xF7 has 7 in both
    // places and is hidden, while 0x88 is 8 on 0 and is not.
    return (attr & 0x0F) == ((attr >> 4) & 7);
}

bool light_on_dark(const CellColours& c) {
    // The ratio against black grows with lightness, so the larger of the two belongs to the
    // lighter colour.
    return contrast_ratio(c.fg, 0) > contrast_ratio(c.bg, 0);
}

// Apart by something other than hue: light text on dark against dark on light, or grounds or
// texts of clearly different lightness.
bool apart_by_lightness(const CellColours& a, const CellColours& b) {
    // One of the three differences is enough; a ratio of 3 is what counts as clearly different.
    return light_on_dark(a) != light_on_dark(b) || contrast_ratio(a.bg, b.bg) >= 3 ||
           contrast_ratio(a.fg, b.fg) >= 3;
}

const Look contrast{.contrast = true};

} // namespace

TEST(Look, ContrastRatiosAsDefinedForTheWeb) {
    const struct {
        Pixel a, b;
        double ratio;
    } cases[] = {
        {0xFFFFFF, 0x000000, 21.0}, {0x000000, 0x000000, 1.0},  {0x777777, 0xFFFFFF, 4.48},
        {0xAA0000, 0x00AA00, 2.49}, {0xFFFFFF, 0x00AA00, 3.11},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(contrast_ratio(c.a, c.b), contrast_ratio(c.b, c.a));
    }
}

TEST(Look, TheNormalLookIsTheVgaWithOrWithoutBlinking) {
    // In 0xCE the low four bits are yellow, bits 4 to 6 are red and bit 7 blinks. With no_blink,
    // bit 7 joins the background instead, and 0xC is the bright red 0xFF5555.
    const Look normal, no_blink{.no_blink = true};
    const struct {
        uint8_t attr;
        Look look;
        CellColours colours; // fg, bg, blinks
    } cases[] = {
        {0x4E, normal, {0xFFFF55, 0xAA0000, false}},
        {0xCE, normal, {0xFFFF55, 0xAA0000, true}},
        {0xCE, no_blink, {0xFFFF55, 0xFF5555, false}},
        {0x8F, no_blink, {0xFFFFFF, 0x555555, false}},
        {0xF0, no_blink, {0x000000, 0xFFFFFF, false}},
        {0x70, no_blink, {0x000000, 0xAAAAAA, false}},
    };
    for (const auto& c : cases) {
        for (bool mono : {false, true}) {
            EXPECT_EQ(cell_colours(c.attr, mono, c.look), c.colours)
                << hex(c.attr) << (c.look.no_blink ? " without blinking" : "");
        }
    }
}

TEST(Look, ThePaletteNumbersArePixelsOfTheCubeAndTheGreyRamp) {
    EXPECT_EQ(palette_pixel(4), 0xAA0000u) << "below 16: the VGA colours";
    EXPECT_EQ(palette_pixel(16), 0x000000u);
    EXPECT_EQ(palette_pixel(231), 0xFFFFFFu);
    // The cube number is 16 + 36 * red + 6 * green + blue, with levels 0 to 5. Levels 5, 4, 4 give
    // 224 and the bytes FF, D7, D7.
    EXPECT_EQ(palette_pixel(16 + 36 * 5 + 6 * 4 + 4), 0xFFD7D7u);
    EXPECT_EQ(palette_pixel(16 + 6 * 1), 0x005F00u);
    EXPECT_EQ(palette_pixel(232), 0x080808u);
    // The 24 greys rise by 10 from 8: 8 + 23 * 10 = 238, which is 0xEE.
    EXPECT_EQ(palette_pixel(255), 0xEEEEEEu);
}

TEST(Look, EveryTextOfTheContrastLookReachesFourAndAHalfToOne) {
    for (bool mono : {false, true}) {
        for (int attr = 0; attr < 256; ++attr) {
            for (bool no_blink : {false, true}) {
                Look look = contrast;
                look.no_blink = no_blink;
                CellColours c = cell_colours(uint8_t(attr), mono, look);
                EXPECT_EQ(c.blinks, (attr & 0x80) && !no_blink) << hex(attr);
                // A hidden cell must keep equal colours, a ratio of 1, so it has to skip the 4.5
                // limit below.
                if (hidden(uint8_t(attr))) {
                    EXPECT_EQ(c.fg, c.bg) << hex(attr) << " stays hidden";
                    continue;
                }
                EXPECT_GE(contrast_ratio(c.fg, c.bg), 4.5)
                    << hex(attr) << (mono ? " on a monochrome display" : "");
            }
        }
    }
}

TEST(Look, TheContrastLookSetsEveryMarkApartByLightness) {
    const struct {
        const char* what;
        uint8_t mark, text;
        bool mono;
    } cases[] = {
        {"Learn's marked capital", 0x24, 0x20, false},
        {"Learn's cursor", 0x8F, 0x20, false},
        {"Practice's cursor", 0x8E, 0x1E, false},
        {"Apply's cursor", 0x8F, 0x4E, false},
        {"the correction pass's cursor", 0x0F, 0x4E, false},
        {"the correction pass's mark", 0xCE, 0x4E, false},
        {"Learn's picker bar", 0x2F, 0x27, false},
        {"Practice's picker bar", 0x1F, 0x17, false},
        {"Apply's picker bar", 0x4F, 0x47, false},
        {"the menu's chosen entry", 0x1F, 0x70, false},
        // The same screens on a monochrome display, in the attributes they map to there.
        {"Learn's marked capital in mono", 0x70, 0x07, true},
        {"Learn's cursor in mono", 0x8F, 0x07, true},
        {"Practice's and Apply's cursor in mono", 0x8F, 0x70, true},
        {"the correction pass's cursor in mono", 0x0F, 0x70, true},
        {"the correction pass's mark in mono", 0xF0, 0x70, true},
        {"a picker bar in mono", 0x0F, 0x07, true},
    };
    for (const auto& c : cases) {
        for (bool no_blink : {false, true}) {
            Look look = contrast;
            look.no_blink = no_blink;
            // Both attributes go through the same look. Some pairs, such as 0x24 and 0x20, share a
            // background, so there the text colours alone must make the difference.
            CellColours mark = cell_colours(c.mark, c.mono, look);
            CellColours text = cell_colours(c.text, c.mono, look);
            EXPECT_TRUE(apart_by_lightness(mark, text)) << c.what;
        }
    }
}
