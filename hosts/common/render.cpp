#include "hosts/common/render.h"

#include "hosts/common/font.h"
#include "hosts/common/reading_font.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr int max_cell = 256; // pixels a cell across or down, at most
constexpr int font_width = 8;

struct Geometry {
    int cols, rows;
    CellSize cell; // in the picture's pixels
    int lines;     // the character's scan lines: 16, or 8 with 50 rows
};

Geometry geometry_of(const Screen& screen, CellSize cell) {
    int cols = std::clamp(screen.cols, 1, max_screen_cols);
    int rows = std::clamp(screen.rows, 1, max_screen_rows);
    cell = {std::clamp(cell.w, 1, max_cell), std::clamp(cell.h, 1, max_cell)};
    return {cols, rows, cell, cell_size(cols, rows).h};
}

// What each pixel of a cell shows of a glyph: the font's columns under each pixel across, and
// the font's rows and the character's scan lines under each pixel down, first and one past the
// last. A pixel shows the one under its centre, so that a cell at least as large as the font
// shows each column and line on one pixel or more; a cell smaller than the font merges those
// each pixel covers, so that no line of a box or a letter is lost.
struct CellMap {
    std::array<uint8_t, max_cell> columns{};              // font column bits
    std::array<uint8_t, max_cell> row_from{}, row_to{};   // font rows
    std::array<uint8_t, max_cell> line_from{}, line_to{}; // scan lines
    ReadingChoice reading{};                              // with the reading font
};

// Pixel i of n over `of` columns or lines: the one under its centre, (i + 1/2) * of / n, the
// lower one where the centre falls on a boundary.
void span(int i, int n, int of, uint8_t& from, uint8_t& to) {
    int a = n >= of ? ((2 * i + 1) * of - 1) / (2 * n) : i * of / n;
    from = uint8_t(a);
    to = uint8_t(n >= of ? a + 1 : std::max(a + 1, (i + 1) * of / n));
}

CellMap cell_map(const Geometry& g, const Look& look) {
    CellMap m;
    if (look.reading_font) m.reading = reading_size_for(g.cell.w, g.cell.h);
    for (int x = 0; x < g.cell.w; ++x) {
        uint8_t from = 0, to = 0;
        span(x, g.cell.w, font_width, from, to);
        for (int c = from; c < to; ++c) m.columns[size_t(x)] |= uint8_t(0x80 >> c);
    }
    for (int y = 0; y < g.cell.h; ++y) {
        span(y, g.cell.h, font_height, m.row_from[size_t(y)], m.row_to[size_t(y)]);
        span(y, g.cell.h, g.lines, m.line_from[size_t(y)], m.line_to[size_t(y)]);
    }
    return m;
}

// Cells are pairs of character and attribute bytes; a screen without cells reads as zeros.
uint8_t char_at(const Screen& screen, int i) {
    return screen.cells ? screen.cells[2 * i] : 0;
}
uint8_t attr_at(const Screen& screen, int i) {
    return screen.cells ? screen.cells[2 * i + 1] : 0;
}

struct Cursor {
    bool drawn = false;
    int col = 0, row = 0;
    CursorLines lines{};
    bool operator==(const Cursor&) const = default;
};

Cursor cursor_of(const Screen& screen, const Geometry& g, BlinkPhase phase) {
    Cursor c;
    c.col = screen.cursor_col;
    c.row = screen.cursor_row;
    c.lines = cursor_lines(screen.cursor_first, screen.cursor_last, g.lines);
    bool on_screen = c.col >= 0 && c.col < g.cols && c.row >= 0 && c.row < g.rows;
    c.drawn = screen.cursor_visible && on_screen && !c.lines.empty() && phase.cursor_on;
    return c;
}

// Asks with the phase on, so the answer does not depend on whether the cursor is in its dark half.
bool cursor_present(const Screen& screen, const Geometry& g) {
    BlinkPhase on;
    Cursor c = cursor_of(screen, g, on);
    return c.drawn;
}

// The glyph's bits over the font rows from `from` to one before `to`.
uint8_t glyph_bits(const uint8_t* glyph, int from, int to) {
    uint8_t bits = 0;
    for (int r = from; r < to; ++r) bits |= glyph[r];
    return bits;
}

// The pixels of row y of a cell that a reading glyph covers, from the left: the glyph centred
// in the cell on a baseline that puts its lines in the middle of the cell's height.
void reading_row(Pixel* out, const Geometry& g, const ReadingChoice& r, const ReadingGlyph& glyph,
                 int y, Pixel fg) {
    const ReadingSize& size = *r.size;
    const int k = r.scale;
    const int baseline = (g.cell.h - (size.ascent + size.descent) * k) / 2 + size.ascent * k;
    const int top = baseline - glyph.top * k;
    if (y < top || y >= top + glyph.h * k) return;
    const uint8_t* row =
        &reading_font().bits[glyph.bits + size_t((y - top) / k) * size_t((glyph.w + 7) / 8)];
    const int left = (g.cell.w - glyph.advance * k) / 2 + glyph.left * k;
    for (int c = 0; c < glyph.w; ++c) {
        if (!(row[c / 8] & (0x80 >> (c % 8)))) continue;
        for (int x = std::max(0, left + c * k); x < std::min(g.cell.w, left + (c + 1) * k); ++x)
            out[x] = fg;
    }
}

// A colour as the picture keeps it.
Pixel stored(Pixel p, bool rgba) {
    if (!rgba) return p;
    return 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}

// One cell: the glyph's pixels in the foreground colour, the rest in the background. A
// blinking cell hides its foreground in the off phase. The cursor covers its scan lines in the
// foreground colour, as the VGA draws it.
void draw_cell(const Picture& picture, const Geometry& g, const CellMap& map, int col, int row,
               uint8_t ch, uint8_t attr, BlinkPhase phase, const CursorLines* cursor, bool mono,
               const Look& look) {
    CellColours colours = cell_colours(attr, mono, look);
    Pixel bg = stored(colours.bg, picture.rgba);
    Pixel cursor_colour = stored(colours.fg, picture.rgba);
    Pixel fg = colours.blinks && !phase.text_on ? bg : cursor_colour;
    const uint8_t* glyph = &font_8x16[size_t(ch) * font_height];
    const ReadingGlyph* reading = map.reading.size ? reading_glyph(*map.reading.size, ch) : nullptr;
    // A letter marked by colour alone is underlined on the character's last eighth, below the
    // capitals' feet.
    const int underline =
        attr_marks_by_colour(attr) && !attr_hides_glyph(attr) && ch != ' ' && ch != 0
            ? g.lines - std::max(1, g.lines / 8)
            : g.lines;
    for (int y = 0; y < g.cell.h; ++y) {
        Pixel* out = picture.pixels + std::ptrdiff_t(row * g.cell.h + y) * picture.pitch +
                     std::ptrdiff_t(col) * g.cell.w;
        const size_t i = size_t(y);
        if (cursor && map.line_to[i] > cursor->first && map.line_from[i] <= cursor->last) {
            std::fill_n(out, g.cell.w, cursor_colour);
            continue;
        }
        if (map.line_to[i] > underline) {
            std::fill_n(out, g.cell.w, fg);
            continue;
        }
        if (reading) {
            std::fill_n(out, g.cell.w, bg);
            reading_row(out, g, map.reading, *reading, y, fg);
            continue;
        }
        uint8_t bits = glyph_bits(glyph, map.row_from[i], map.row_to[i]);
        for (int x = 0; x < g.cell.w; ++x) out[x] = (bits & map.columns[size_t(x)]) ? fg : bg;
    }
}

// Widens r to the bounding box of itself and the cell. An empty r is replaced, since its origin at
// 0,0 would otherwise pull the box to the corner.
void grow(PixelRect& r, const Geometry& g, int col, int row) {
    PixelRect cell{col * g.cell.w, row * g.cell.h, g.cell.w, g.cell.h};
    if (r.empty()) {
        r = cell;
        return;
    }
    int right = std::max(r.x + r.w, cell.x + cell.w);
    int bottom = std::max(r.y + r.h, cell.y + cell.h);
    r.x = std::min(r.x, cell.x);
    r.y = std::min(r.y, cell.y);
    r.w = right - r.x;
    r.h = bottom - r.y;
}

bool cell_changed(const Screen& screen, int i, BlinkPhase phase, const FrameState& state,
                  const Look& look) {
    uint8_t ch = char_at(screen, i), attr = attr_at(screen, i);
    if (ch != state.cells[size_t(2 * i)] || attr != state.cells[size_t(2 * i + 1)]) return true;
    // A blinking cell with the same bytes still needs drawing when the text phase has turned.
    return (attr & 0x80) && !look.no_blink && phase.text_on != state.phase.text_on;
}

bool any_blinking_cell(const Screen& screen, const Geometry& g, const Look& look) {
    if (look.no_blink) return false;
    for (int i = 0; i < g.cols * g.rows; ++i)
        if (attr_at(screen, i) & 0x80) return true;
    return false;
}

void remember(const Screen& screen, const Geometry& g, BlinkPhase phase, const Cursor& cursor,
              FrameState& state, const Look& look) {
    state.drawn = true;
    state.cols = g.cols;
    state.rows = g.rows;
    state.cell = g.cell;
    for (int i = 0; i < 2 * g.cols * g.rows; ++i)
        state.cells[size_t(i)] = screen.cells ? screen.cells[i] : 0;
    state.phase = phase;
    state.cursor_drawn = cursor.drawn;
    state.cursor_col = cursor.col;
    state.cursor_row = cursor.row;
    state.cursor = cursor.lines;
    state.text_blinks = any_blinking_cell(screen, g, look);
    state.cursor_blinks = cursor_present(screen, g);
}

Cursor cursor_in(const FrameState& state) {
    return {state.cursor_drawn, state.cursor_col, state.cursor_row, state.cursor};
}

// The quick look made on every halt: nothing to draw.
bool unchanged(const Screen& screen, const Geometry& g, BlinkPhase phase, const Cursor& cursor,
               const FrameState& state) {
    // memcmp needs real cells; without them the slower pass by cell compares zeros instead.
    if (!screen.cells || cursor != cursor_in(state)) return false;
    if (state.text_blinks && phase.text_on != state.phase.text_on) return false;
    return std::memcmp(screen.cells, state.cells.data(), size_t(2 * g.cols * g.rows)) == 0;
}

} // namespace

// Even periods are on, odd ones off: at 300,000,000 ns the text is in period 1, off, and the
// cursor in period 2, on.
BlinkPhase blink_phase(uint64_t ns) {
    return {(ns / text_blink_ns) % 2 == 0, (ns / cursor_blink_ns) % 2 == 0};
}

// The text period is twice the cursor's, so each text change falls on a cursor change and the
// shorter period covers both. The result is later than ns even when ns is itself a change.
uint64_t next_blink_change(uint64_t ns, bool cursor) {
    uint64_t period = cursor ? cursor_blink_ns : text_blink_ns;
    return (ns / period + 1) * period;
}

uint64_t blink_wake_time(const FrameState& state, uint64_t epoch, uint64_t until, uint64_t now) {
    if (!state.text_blinks && !state.cursor_blinks) return until;
    return std::min(until, epoch + next_blink_change(now - epoch, state.cursor_blinks));
}

CellSize cell_size(int cols, int rows) {
    return {frame_width / std::clamp(cols, 1, max_screen_cols),
            frame_height / std::clamp(rows, 1, max_screen_rows)};
}

CellSize fit_cell(int w, int h, int cols, int rows) {
    cols = std::clamp(cols, 1, max_screen_cols);
    rows = std::clamp(rows, 1, max_screen_rows);
    const CellSize vga = cell_size(cols, rows);
    const int most_w = std::max(w, 0) / cols, most_h = std::max(h, 0) / rows;
    // As wide as the VGA's proportions allow in the height, then as tall as a fifth more.
    int cw = std::min(most_w, most_h * vga.w / vga.h);
    int ch = std::min(most_h, cw * vga.h * 6 / (vga.w * 5));
    // A whole letter needs a pixel for each column of the font and each scan line.
    if (cw < font_width) cw = std::min(font_width, most_w);
    if (ch < vga.h) ch = std::min(vga.h, most_h);
    return {std::clamp(cw, 1, max_cell), std::clamp(ch, 1, max_cell)};
}

// With cursor emulation (the VGA BIOS default) a shape given for an 8-line character, last
// line below 8, is scaled to the real character height; 06-07 becomes the bottom two lines.
CursorLines cursor_lines(uint8_t first, uint8_t last, int height) {
    int start = first & 0x1F, end = last & 0x1F;
    if (height > 8 && end < 8) {
        // For 6 and 7 at height 16, start is 8 * 16 / 8 - 2 = 14 and end is 15. Other shapes scale
        // directly: 0 to 7 becomes 1 to 15.
        start = end == start + 1 ? (end + 1) * height / 8 - 2 : (start + 1) * height / 8 - 1;
        end = (end + 1) * height / 8 - 1;
    }
    // Lines below the character are not drawn; a start after the end shows nothing.
    return {start, std::min(end, height - 1)};
}

PixelRect render_update(const Screen& screen, BlinkPhase phase, FrameState& state,
                        const Picture& picture, const Look& look) {
    Geometry g = geometry_of(screen, picture.cell);
    Cursor cursor = cursor_of(screen, g, phase);
    bool full =
        !state.drawn || state.cols != g.cols || state.rows != g.rows || state.cell != g.cell;
    if (!full && unchanged(screen, g, phase, cursor, state)) {
        state.phase = phase;
        return {};
    }
    const CellMap map = cell_map(g, look);
    Cursor before = cursor_in(state);
    bool cursor_moved = cursor != before;
    PixelRect drawn;
    for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.cols; ++col) {
            int i = row * g.cols + col;
            bool at_cursor = cursor.drawn && cursor.col == col && cursor.row == row;
            bool was_cursor = before.drawn && before.col == col && before.row == row;
            bool dirty = full || cell_changed(screen, i, phase, state, look) ||
                         (cursor_moved && (at_cursor || was_cursor));
            if (!dirty) continue;
            draw_cell(picture, g, map, col, row, char_at(screen, i), attr_at(screen, i), phase,
                      at_cursor ? &cursor.lines : nullptr, screen.mono, look);
            grow(drawn, g, col, row);
        }
    }
    remember(screen, g, phase, cursor, state, look);
    return drawn;
}

PixelRect render_update(const Screen& screen, BlinkPhase phase, FrameState& state, Frame& frame,
                        const Look& look) {
    const Geometry g = geometry_of(screen, {});
    const CellSize cell = cell_size(g.cols, g.rows);
    const bool full =
        !state.drawn || state.cols != g.cols || state.rows != g.rows || state.cell != cell;
    if (full) frame.fill(0); // what the cells leave over stays black
    PixelRect r =
        render_update(screen, phase, state, Picture{frame.data(), frame_width, cell}, look);
    if (full) r = {0, 0, frame_width, frame_height};
    return r;
}

void render_screen(const Screen& screen, BlinkPhase phase, Frame& frame, const Look& look) {
    FrameState fresh;
    render_update(screen, phase, fresh, frame, look);
}
