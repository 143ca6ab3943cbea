// The text screen as a picture: every cell drawn with the 8x16 font in the colours of the look
// (the 16 VGA colours unless another is chosen). The picture writer saves 640x400 pixels, as a
// VGA shows its text modes; the window and the page draw it at the size of their room, each
// cell a whole number of pixels and each column and line of the font at least one, so letters
// stay sharp and whole at any size.
#pragma once

#include "hosts/common/look.h"
#include "platform/host.h"

#include <array>
#include <cstdint>

inline constexpr int frame_width = 640;
inline constexpr int frame_height = 400;
inline constexpr int max_screen_cols = 80;
inline constexpr int max_screen_rows = 50;

using Frame = std::array<Pixel, frame_width * frame_height>;

// A VGA toggles the cursor every 8 frames and blinking text every 16, at 70 frames a second:
// the cursor blinks at about 4.4 Hz, blinking text at about 2.2 Hz.
inline constexpr uint64_t cursor_blink_ns = 8 * 1000000000ull / 70;
inline constexpr uint64_t text_blink_ns = 2 * cursor_blink_ns;

struct BlinkPhase {
    bool text_on = true;   // the foreground of blinking cells shows
    bool cursor_on = true; // the hardware cursor shows
    bool operator==(const BlinkPhase&) const = default;
};

// The phases `ns` nanoseconds after the display came on (both start on).
BlinkPhase blink_phase(uint64_t ns);
// The next moment after `ns` at which the text phase, or with `cursor` either phase, turns.
uint64_t next_blink_change(uint64_t ns, bool cursor);

struct CellSize {
    int w, h;
    bool operator==(const CellSize&) const = default;
};
// 16x16 pixels in 40 columns, 8x16 in 80; 8 lines high with 50 rows: the VGA's.
CellSize cell_size(int cols, int rows);

// The largest cell, in whole pixels, that puts a screen of cols x rows into w x h pixels: the
// picture keeps the VGA's proportions, or is taller by up to a fifth, as the 4:3 monitors
// showed the same picture, whichever fills more. Each cell has at least one pixel for each
// column of the font and each line of the character where the room allows, even at other
// proportions (a phone held upright); in less room it is what fits, at least 1x1.
CellSize fit_cell(int w, int h, int cols, int rows);

// The scan lines the cursor covers in a character `height` lines high, from the shape's first
// and last line as the BIOS was given them; `first > last` when no line shows.
struct CursorLines {
    int first = 1, last = 0;
    bool empty() const { return first > last; }
    bool operator==(const CursorLines&) const = default;
};
CursorLines cursor_lines(uint8_t first, uint8_t last, int height);

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Where a picture is drawn: cols x rows cells of `cell` pixels from the top-left corner of
// `pixels`, rows of `pitch` pixels apart. `rgba` gives each pixel's bytes in the order red,
// green, blue, alpha (a canvas's) instead of the value 0x00RRGGBB.
struct Picture {
    Pixel* pixels = nullptr;
    int pitch = 0;
    CellSize cell{16, 16};
    bool rgba = false;
};

// What the picture shows, so that only what changed is drawn again.
struct FrameState {
    bool drawn = false;
    int cols = 0, rows = 0;
    CellSize cell{};
    std::array<uint8_t, 2 * max_screen_cols * max_screen_rows> cells{};
    BlinkPhase phase{};
    bool cursor_drawn = false;
    int cursor_col = 0, cursor_row = 0;
    CursorLines cursor{};
    bool text_blinks = false;   // a blinking cell is on the screen
    bool cursor_blinks = false; // the cursor is on the screen
};

// When a host that waits until `until` (it is `now`) must wake to show the next phase: the
// next turn of one while something on the screen blinks, its phases counted from `epoch`, the
// moment the display came on; else `until`.
uint64_t blink_wake_time(const FrameState& state, uint64_t epoch, uint64_t until, uint64_t now);

// Draws into `picture` what differs from `state` and returns the area drawn (empty when the
// picture already showed this screen in this phase). A host keeps one look for its `state`; a
// new cell size draws everything.
PixelRect render_update(const Screen& screen, BlinkPhase phase, FrameState& state,
                        const Picture& picture, const Look& look = {});
// The same into the 640x400 frame, in the VGA's cells.
PixelRect render_update(const Screen& screen, BlinkPhase phase, FrameState& state, Frame& frame,
                        const Look& look = {});
// Draws the whole screen.
void render_screen(const Screen& screen, BlinkPhase phase, Frame& frame, const Look& look = {});
