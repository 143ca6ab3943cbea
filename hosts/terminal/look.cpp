#include "hosts/terminal/look.h"

#include "base/cp437.h"

#include <algorithm>
#include <array>

namespace {

constexpr bool in(uint8_t ch, std::initializer_list<uint8_t> set) {
    return std::find(set.begin(), set.end(), ch) != set.end();
}

// Blocks and shades are drawn twice so that bars and fills stay solid.
constexpr bool is_block(uint8_t ch) {
    return in(ch, {0xDB, 0xDC, 0xDF, 0xDD, 0xDE}) || (ch >= 0xB0 && ch <= 0xB2);
}

// Lines and junctions with a single horizontal arm to the right.
constexpr bool single_right(uint8_t ch) {
    return in(ch, {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC7, 0xD0, 0xD2, 0xD3, 0xD6, 0xD7, 0xDA});
}

// ... and with a double one.
constexpr bool double_right(uint8_t ch) {
    return in(ch, {0xC6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD1, 0xD4, 0xD5, 0xD8});
}

// ASCII stand-ins for code page 437 outside printable ASCII: line drawing as + - = |, blocks
// as #, accented letters without their accents.
constexpr char ascii_low[] = " oov*****oomfdd*><|!PS-|^v><L-^v";
// Indexed by ch - 0x80, sixteen to a row: 0xC4 is '-' and 0xCD is '='.
constexpr char ascii_high[] = "CueaaaaceeeiiiAA"
                              "EaAooouuyOUcLYPf"
                              "aiounNao?--24!<>"
                              "###|++++++|+++++"
                              "++++-++++++++=++"
                              "+++++++++++#####"
                              "aBgpSsutFTOd8fen"
                              "=+><()/~o..vn2# ";

// The extra one is the terminating zero; a character too many or too few would shift every later
// glyph.
static_assert(sizeof ascii_low == 0x20 + 1 && sizeof ascii_high == 0x80 + 1);

constexpr short ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace

ColourModel colour_model(bool has_colours, int colours, int pairs, const Look& look) {
    // Each pair limit is the highest number look_of makes for that model, which must be below
    // `pairs`: 256 here, since attributes are shifted up by one.
    if (look.contrast && has_colours && colours >= 256 && pairs > 256) return ColourModel::palette;
    if (look.no_blink && has_colours && colours >= 16 && pairs > 255) return ColourModel::bright;
    if (has_colours && colours >= 16 && pairs > 127) return ColourModel::sixteen;
    if (has_colours && colours >= 8 && pairs > 63) return ColourModel::eight;
    return ColourModel::mono;
}

CellLook look_of(uint8_t attr, ColourModel model, bool no_blink) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    CellLook look;
    look.blink = (attr & 0x80) && !no_blink;
    // Without bright backgrounds a mark that may not blink is underlined instead; a letter
    // marked by colour alone is underlined in every look, as the pixels draw it.
    look.underline = ((attr & 0x80) && no_blink) || attr_marks_by_colour(attr);
    switch (model) {
    case ColourModel::palette: {
        PaletteColours c = contrast_colours(attr, false);
        look.underline = attr_marks_by_colour(attr);
        look.blank = c.fg == c.bg;
        look.pair = short(attr + 1);
        break;
    }
    case ColourModel::bright:
        look.underline = attr_marks_by_colour(attr);
        bg = attr >> 4;
        look.blank = fg == bg;
        if (look.blank) fg = bg == 7 || bg == 15 ? 0 : 7;
        look.pair = short(bg * 16 + fg);
        break;
    case ColourModel::sixteen:
        look.blank = fg == bg;
        if (look.blank) fg = bg == 7 ? 0 : 7; // any pair with this background will do
        look.pair = short(bg * 16 + fg);
        break;
    case ColourModel::eight:
        look.bold = fg >= 8;
        fg &= 7;
        look.blank = fg == bg && !look.bold;
        if (fg == bg && (look.blank || bg == 0)) {
            // No pair is left for dark grey on black: grey on black is the nearest.
            fg = bg == 7 ? 0 : 7;
            look.bold = false;
        }
        look.pair = short(bg * 8 + fg);
        break;
    case ColourModel::mono:
        look.bold = fg >= 8;
        look.reverse = bg != 0;
        look.blank = (fg & 7) == bg && !look.bold;
        break;
    }
    return look;
}

short last_pair(ColourModel model) {
    switch (model) {
    case ColourModel::palette: return 256;
    case ColourModel::bright: return 255;
    case ColourModel::sixteen: return 127;
    case ColourModel::eight: return 63;
    case ColourModel::mono: break;
    }
    return 0;
}

short curses_colour(int pc_colour) {
    // Red and blue swap bits while the brightness bit carries over: PC 12 becomes 4's entry, 1,
    // plus 8, so 9.
    return short(ansi_of_pc[pc_colour & 7] + (pc_colour & 8));
}

// For example, attribute 0x1E packs to pair 30 with sixteen colours, and here splits into 14 and
// 1, giving 11 on 4. Palette pairs start at 1, and their colours are used unconverted.
void pair_colours(short pair, ColourModel model, short& fg, short& bg) {
    if (model == ColourModel::palette) {
        PaletteColours c = contrast_colours(uint8_t(pair - 1), false);
        fg = c.fg;
        bg = c.bg;
        return;
    }
    int per_background = model == ColourModel::eight ? 8 : 16;
    fg = curses_colour(pair % per_background);
    bg = curses_colour(pair / per_background);
}

// A corner such as 0xC0 is followed by 0xC4 so the line stays joined; a vertical bar, 0xB3, gets a
// space.
uint8_t second_column(uint8_t ch) {
    if (is_block(ch)) return ch;
    if (single_right(ch)) return 0xC4;
    if (double_right(ch)) return 0xCD;
    return ' ';
}

char32_t cell_glyph(uint8_t ch, bool unicode) {
    if (ch == 0) return U' ';
    if (unicode) return cp437_to_unicode(ch);
    if (ch < 0x20) return char32_t(ascii_low[ch]);
    if (ch < 0x7F) return char32_t(ch);
    if (ch == 0x7F) return U'^';
    return char32_t(ascii_high[ch - 0x80]);
}
