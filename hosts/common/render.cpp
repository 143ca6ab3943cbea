#include "hosts/common/render.h"

#include "hosts/common/font.h"

#include <algorithm>
#include <cstring>

namespace {

struct Geometry {
    int cols, rows;
    CellSize cell;
};

Geometry geometry_of(const Screen& screen) {
    int cols = std::clamp(screen.cols, 1, max_screen_cols);
    int rows = std::clamp(screen.rows, 1, max_screen_rows);
    return {cols, rows, cell_size(cols, rows)};
}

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
    c.lines = cursor_lines(screen.cursor_first, screen.cursor_last, g.cell.h);
    bool on_screen = c.col >= 0 && c.col < g.cols && c.row >= 0 && c.row < g.rows;
    c.drawn = screen.cursor_visible && on_screen && !c.lines.empty() && phase.cursor_on;
    return c;
}

bool cursor_present(const Screen& screen, const Geometry& g) {
    BlinkPhase on;
    Cursor c = cursor_of(screen, g, on);
    return c.drawn;
}

// Row y of a glyph drawn `height` lines high. A shorter cell (50 rows) merges the font rows it
// covers, so that no line of a box or a letter is lost.
uint8_t glyph_row(const uint8_t* glyph, int y, int height) {
    int from = y * font_height / height;
    int to = std::max(from + 1, (y + 1) * font_height / height);
    uint8_t bits = 0;
    for (int r = from; r < to; ++r) bits |= glyph[r];
    return bits;
}

// One cell: the glyph's pixels in the foreground colour, the rest in the background. A
// blinking cell hides its foreground in the off phase. The cursor covers its scan lines in the
// foreground colour, as the VGA draws it.
void draw_cell(Frame& frame, const Geometry& g, int col, int row, uint8_t ch, uint8_t attr,
               BlinkPhase phase, const CursorLines* cursor, bool mono, const Look& look) {
    CellColours colours = cell_colours(attr, mono, look);
    Pixel bg = colours.bg;
    Pixel cursor_colour = colours.fg;
    Pixel fg = colours.blinks && !phase.text_on ? bg : cursor_colour;
    const uint8_t* glyph = &font_8x16[size_t(ch) * font_height];
    for (int y = 0; y < g.cell.h; ++y) {
        Pixel* out = &frame[size_t((row * g.cell.h + y) * frame_width + col * g.cell.w)];
        if (cursor && y >= cursor->first && y <= cursor->last) {
            std::fill_n(out, g.cell.w, cursor_colour);
            continue;
        }
        uint8_t bits = glyph_row(glyph, y, g.cell.h);
        for (int x = 0; x < g.cell.w; ++x) out[x] = (bits & (0x80 >> (x * 8 / g.cell.w))) ? fg : bg;
    }
}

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
    if (!screen.cells || cursor != cursor_in(state)) return false;
    if (state.text_blinks && phase.text_on != state.phase.text_on) return false;
    return std::memcmp(screen.cells, state.cells.data(), size_t(2 * g.cols * g.rows)) == 0;
}

} // namespace

BlinkPhase blink_phase(uint64_t ns) {
    return {(ns / text_blink_ns) % 2 == 0, (ns / cursor_blink_ns) % 2 == 0};
}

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

// With cursor emulation (the VGA BIOS default) a shape given for an 8-line character, last
// line below 8, is scaled to the real character height; 06-07 becomes the bottom two lines.
CursorLines cursor_lines(uint8_t first, uint8_t last, int height) {
    int start = first & 0x1F, end = last & 0x1F;
    if (height > 8 && end < 8) {
        start = end == start + 1 ? (end + 1) * height / 8 - 2 : (start + 1) * height / 8 - 1;
        end = (end + 1) * height / 8 - 1;
    }
    // Lines below the character are not drawn; a start after the end shows nothing.
    return {start, std::min(end, height - 1)};
}

PixelRect render_update(const Screen& screen, BlinkPhase phase, FrameState& state, Frame& frame,
                        const Look& look) {
    Geometry g = geometry_of(screen);
    Cursor cursor = cursor_of(screen, g, phase);
    bool full = !state.drawn || state.cols != g.cols || state.rows != g.rows;
    if (!full && unchanged(screen, g, phase, cursor, state)) {
        state.phase = phase;
        return {};
    }
    if (full) frame.fill(0);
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
            draw_cell(frame, g, col, row, char_at(screen, i), attr_at(screen, i), phase,
                      at_cursor ? &cursor.lines : nullptr, screen.mono, look);
            grow(drawn, g, col, row);
        }
    }
    if (full) drawn = {0, 0, frame_width, frame_height};
    remember(screen, g, phase, cursor, state, look);
    return drawn;
}

void render_screen(const Screen& screen, BlinkPhase phase, Frame& frame, const Look& look) {
    FrameState fresh;
    render_update(screen, phase, fresh, frame, look);
}
