/*
 * Maps between output pixels and the cells of a picture centred in the output. fit_picture makes
 * the Viewport. cell_at and nearest_cell take a point through it to a cell; copy_area goes the
 * other way, through output_area and clipped, to place pixels.
 */
#include "hosts/sdl/view.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Rounds down for b > 0: with b = 16, a = -1 gives -1, where plain division gives 0 and would put
// a point just left of the picture in column 0.
int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

CellPos unclamped_cell(const Viewport& view, int x, int y) {
    return {floor_div(x - view.x, view.cell.w), floor_div(y - view.y, view.cell.h)};
}

} // namespace

Viewport fit_picture(int w, int h, int cols, int rows) {
    Viewport v;
    // At least one cell each way, or the clamp in nearest_cell would have its upper bound below
    // its lower.
    v.cols = std::max(cols, 1);
    v.rows = std::max(rows, 1);
    v.cell = fit_cell(w, h, v.cols, v.rows);
    v.x = (w - v.w()) / 2;
    v.y = (h - v.h()) / 2;
    return v;
}

int initial_scale(int usable_w, int usable_h) {
    int scale = std::min(usable_w * 9 / 10 / frame_width, usable_h * 9 / 10 / frame_height);
    return std::max(1, scale);
}

std::optional<CellPos> cell_at(const Viewport& view, int x, int y) {
    CellPos c = unclamped_cell(view, x, y);
    if (c.col < 0 || c.col >= view.cols || c.row < 0 || c.row >= view.rows) return std::nullopt;
    return c;
}

CellPos nearest_cell(const Viewport& view, int x, int y) {
    CellPos c = unclamped_cell(view, x, y);
    return {std::clamp(c.col, 0, view.cols - 1), std::clamp(c.row, 0, view.rows - 1)};
}

PixelRect output_area(const Viewport& view, PixelRect area) {
    return {view.x + area.x, view.y + area.y, area.w, area.h};
}

PixelRect clipped(PixelRect r, int w, int h) {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, w), bottom = std::min(r.y + r.h, h);
    // No overlap gives size 0, never a negative one that copy_area would turn into a huge size_t.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void copy_area(const Pixel* picture, PixelRect area, const Viewport& view, PixelOutput out) {
    const PixelRect to = clipped(output_area(view, area), out.w, out.h);
    for (int y = to.y; y < to.y + to.h; ++y) {
        // Counted back from the clipped corner, so pixels cut off at the left or top are skipped
        // in the picture too.
        const Pixel* from = picture + std::ptrdiff_t(y - view.y) * view.w() + (to.x - view.x);
        std::memcpy(out.pixels + std::ptrdiff_t(y) * out.pitch + to.x, from,
                    size_t(to.w) * sizeof(Pixel));
    }
}
