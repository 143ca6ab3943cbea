// Where the picture of the screen sits in the window: its cells a whole number of pixels each,
// as large as the window holds (fit_cell), centred with black bars around it, and which cell
// lies under a point of the window.
#pragma once

#include "hosts/common/render.h"

#include <cstdint>
#include <optional>

struct Viewport {
    int x = 0, y = 0;         // top-left corner of the picture, in output pixels
    CellSize cell{16, 16};    // the picture's cells, in output pixels
    int cols = 40, rows = 25; // the screen's
    int w() const { return cols * cell.w; }
    int h() const { return rows * cell.h; }
    bool operator==(const Viewport&) const = default;
};

// The picture of a screen of cols x rows in an output of w x h pixels.
Viewport fit_picture(int w, int h, int cols = 40, int rows = 25);

// The scale for a new window on a display with this much usable room: the largest at which
// the window takes no more than nine tenths of it, and at least 1.
int initial_scale(int usable_w, int usable_h);

struct CellPos {
    int col = 0, row = 0;
    bool operator==(const CellPos&) const = default;
};

// The cell under output pixel (x, y); none in the bars around the picture.
std::optional<CellPos> cell_at(const Viewport& view, int x, int y);
// The same, but a point in the bars gives the nearest cell.
CellPos nearest_cell(const Viewport& view, int x, int y);

// Where an area of the picture lands in the window.
PixelRect output_area(const Viewport& view, PixelRect area);
// The part of `r` inside an output of w x h pixels.
PixelRect clipped(PixelRect r, int w, int h);

// Copies the pixels of `area` of the picture (`view.w()` pixels a row) to an output of w x h
// pixels, in rows of `pitch` pixels in the picture's format, at output_area(view, area): only
// what of that lies inside the output.
struct PixelOutput {
    Pixel* pixels;
    int pitch, w, h;
};
void copy_area(const Pixel* picture, PixelRect area, const Viewport& view, PixelOutput out);
