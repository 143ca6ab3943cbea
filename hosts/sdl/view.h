// Where the 640x400 picture of the screen sits in the window: scaled by a whole number and
// centred, with black bars around it, and which cell lies under a point of the window.
#pragma once

#include "hosts/common/render.h"

#include <cstdint>
#include <optional>

struct Viewport {
    int x = 0, y = 0; // top-left corner of the picture, in output pixels
    int scale = 1;
    bool operator==(const Viewport&) const = default;
};

// The largest whole scale (at least 1) at which the picture fits an output of w x h pixels.
Viewport fit_picture(int w, int h);

// The scale for a new window on a display with this much usable room: the largest at which
// the window takes no more than nine tenths of it, and at least 1.
int initial_scale(int usable_w, int usable_h);

struct CellPos {
    int col = 0, row = 0;
    bool operator==(const CellPos&) const = default;
};

// The cell under output pixel (x, y) of a screen of cols x rows; none in the bars around it.
std::optional<CellPos> cell_at(const Viewport& view, int x, int y, int cols, int rows);
// The same, but a point in the bars gives the nearest cell.
CellPos nearest_cell(const Viewport& view, int x, int y, int cols, int rows);

// Where an area of the picture lands in the window: scaled, and moved to the viewport.
PixelRect output_area(const Viewport& view, PixelRect area);
// The part of `r` inside an output of w x h pixels.
PixelRect clipped(PixelRect r, int w, int h);

// Copies the pixels of `area` of the picture to an output of w x h pixels, in rows of `pitch`
// pixels in the picture's format: each made `view.scale` pixels square, at
// output_area(view, area), and only what of that lies inside the output.
struct PixelOutput {
    Pixel* pixels;
    int pitch, w, h;
};
void scale_area(const Frame& frame, PixelRect area, const Viewport& view, PixelOutput out);
