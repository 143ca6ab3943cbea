// The text screen as a picture: every cell drawn with the 8x16 font in the colours of the look
// (the 16 VGA colours unless another is chosen) into 640x400 pixels, as a VGA shows its text
// modes. The window host shows these pixels and the picture writer saves them, so both look
// the same.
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
};
// 16x16 pixels in 40 columns, 8x16 in 80; 8 lines high with 50 rows.
CellSize cell_size(int cols, int rows);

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

// What the frame shows, so that only what changed is drawn again.
struct FrameState {
    bool drawn = false;
    int cols = 0, rows = 0;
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

// Draws into `frame` what differs from `state` and returns the area drawn (empty when the
// frame already showed this screen in this phase). A host keeps one look for its `state`.
PixelRect render_update(const Screen& screen, BlinkPhase phase, FrameState& state, Frame& frame,
                        const Look& look = {});
// Draws the whole screen.
void render_screen(const Screen& screen, BlinkPhase phase, Frame& frame, const Look& look = {});
