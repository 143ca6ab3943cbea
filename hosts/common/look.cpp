#include "hosts/common/look.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<Pixel, 16> vga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A colour of the 6x6x6 cube, each level 0 to 5, and a step of the grey ramp (0 to 23).
constexpr uint8_t cube(int r, int g, int b) {
    return uint8_t(16 + 36 * r + 6 * g + b);
}
constexpr uint8_t grey(int step) {
    return uint8_t(232 + step);
}

constexpr uint8_t black = cube(0, 0, 0), white = cube(5, 5, 5);

// The high-contrast look has two kinds of cell. Light grounds, pale forms of the program's
// coloured backgrounds, carry dark text; dark grounds (black, the menus' grey, and marked
// cells) carry light text. A mark is drawn in the other kind from the text around it, so it
// stands out by lightness whatever colours a child can tell apart. Every dark text colour
// reaches 4.5:1 on every light ground and every light one on every dark ground.
constexpr std::array<uint8_t, 16> dark_text = {
    black,         cube(0, 0, 1), cube(0, 1, 0), cube(0, 1, 1), cube(1, 0, 0), cube(1, 0, 1),
    cube(1, 1, 0), cube(1, 1, 1), grey(6),       cube(0, 0, 2), cube(0, 1, 0), cube(0, 1, 1),
    cube(2, 0, 0), cube(2, 0, 2), cube(1, 1, 0), black,
};
constexpr std::array<uint8_t, 16> light_text = {
    grey(23),      cube(4, 4, 5), cube(4, 5, 4), cube(4, 5, 5), cube(5, 4, 4), cube(5, 4, 5),
    cube(5, 4, 3), grey(22),      grey(21),      cube(4, 4, 5), cube(4, 5, 4), cube(4, 5, 5),
    cube(5, 4, 4), cube(5, 4, 5), cube(5, 5, 2), white,
};
// By background (0-7): the light ground of a coloured background (black and grey are always
// dark grounds), and the dark ground of a marked cell on it.
constexpr std::array<uint8_t, 8> light_ground = {
    black,         cube(4, 4, 5), cube(4, 5, 4), cube(4, 5, 5),
    cube(5, 4, 4), cube(5, 4, 5), cube(5, 4, 3), grey(22),
};
constexpr std::array<uint8_t, 8> dark_ground = {
    black,         cube(0, 0, 1), cube(0, 1, 0), cube(0, 1, 1),
    cube(1, 0, 0), cube(1, 0, 1), cube(1, 1, 0), grey(4),
};

PaletteColours colour_contrast(uint8_t attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    bool blink = attr & 0x80;
    // What the program marks: a blinking cell (the cursors, the letters to correct) and a dark
    // colour on a coloured background (the capitals of Learn's examples).
    bool marked = blink || attr_marks_by_colour(attr);
    bool dark = bg == 0 || bg == 7 || marked;
    PaletteColours c;
    c.bg = dark ? dark_ground[size_t(bg)] : light_ground[size_t(bg)];
    c.fg = attr_hides_glyph(attr) ? c.bg : dark ? light_text[size_t(fg)] : dark_text[size_t(fg)];
    return c;
}

// A monochrome display's attributes are normal, bright, reverse and blinking ones: reverse on a
// light ground, the rest on black, a blinking cell on a middle grey that differs from both.
// Normal text is a grey dark enough for bright text to stand out from it by lightness.
PaletteColours mono_contrast(uint8_t attr) {
    bool bright = attr & 0x08, reverse = ((attr >> 4) & 7) == 7;
    PaletteColours c;
    if (attr & 0x80)
        c = {white, cube(1, 1, 1)};
    else if (reverse)
        c = {black, bright ? white : grey(22)};
    else
        c = {bright ? white : grey(14), black};
    if (attr_hides_glyph(attr)) c.fg = c.bg;
    return c;
}

double luminance(Pixel p) {
    auto channel = [](int v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(int(p >> 16) & 0xFF) + 0.7152 * channel(int(p >> 8) & 0xFF) +
           0.0722 * channel(int(p) & 0xFF);
}

} // namespace

bool attr_hides_glyph(uint8_t attr) {
    return (attr & 0x0F) == ((attr >> 4) & 7);
}

bool attr_marks_by_colour(uint8_t attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    return fg >= 1 && fg <= 6 && bg >= 1 && bg <= 6 && fg != bg;
}

PaletteColours contrast_colours(uint8_t attr, bool mono) {
    return mono ? mono_contrast(attr) : colour_contrast(attr);
}

Pixel palette_pixel(uint8_t index) {
    if (index < 16) return vga[index];
    if (index >= 232) {
        Pixel v = Pixel(8 + 10 * (index - 232));
        return v << 16 | v << 8 | v;
    }
    static constexpr Pixel level[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
    int i = index - 16;
    return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
}

CellColours cell_colours(uint8_t attr, bool mono, const Look& look) {
    CellColours c;
    c.blinks = (attr & 0x80) && !look.no_blink;
    if (look.contrast) {
        PaletteColours p = contrast_colours(attr, mono);
        c.fg = palette_pixel(p.fg);
        c.bg = palette_pixel(p.bg);
        return c;
    }
    c.fg = vga[attr & 0x0F];
    c.bg = vga[look.no_blink ? attr >> 4 : (attr >> 4) & 7];
    return c;
}

double contrast_ratio(Pixel a, Pixel b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
