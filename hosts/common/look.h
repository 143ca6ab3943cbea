// How the hosts show an attribute: the colours of a VGA, or a look a child may need. The
// program writes the same attributes whatever the look; only the hosts' colours change.
#pragma once

#include <cstdint>

using Pixel = uint32_t; // 0x00RRGGBB

// The choices of look, the same for every host (command-line options, a page's address).
struct Look {
    bool no_blink = false;     // bit 7 of an attribute shows a bright background, as a VGA can be
                               // switched to do, instead of blinking
    bool contrast = false;     // every text reaches 4.5:1, and every mark stands out by lightness
    bool reading_font = false; // letters of clearer shapes, lines further apart (the pixel
                               // hosts; a terminal shows its own font)
    bool operator==(const Look&) const = default;
};

struct CellColours {
    Pixel fg = 0, bg = 0;
    bool blinks = false; // the foreground hides in the off phase
    bool operator==(const CellColours&) const = default;
};

// Foreground and background the same (the blink bit aside): the program hides the glyph on
// purpose, in a wipe or the first step of a fade.
bool attr_hides_glyph(uint8_t attr);

// A letter that the program marks by its colour alone: a dark colour on a coloured background
// (the capitals of Learn's examples, dark red on green, 2.49:1 against it). Every host draws
// it apart by more than colour too, underlined, so that a child who cannot tell red from green
// still sees which letters are marked.
bool attr_marks_by_colour(uint8_t attr);

// The colours of a cell with attribute `attr`; `mono` when the display has no colour.
CellColours cell_colours(uint8_t attr, bool mono, const Look& look);

// The high-contrast colours as numbers of the 256-colour palette (16-255: the colour cube and
// the grey ramp, the same in every terminal that has them), and those numbers as pixels.
struct PaletteColours {
    uint8_t fg = 0, bg = 0;
};
PaletteColours contrast_colours(uint8_t attr, bool mono);
Pixel palette_pixel(uint8_t index);

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrast_ratio(Pixel a, Pixel b);
