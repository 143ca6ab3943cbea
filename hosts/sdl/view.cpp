#include "hosts/sdl/view.h"

#include <algorithm>
#include <cstring>

namespace {

int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

CellPos unclamped_cell(const Viewport& view, int x, int y, int cols, int rows) {
    CellSize cell = cell_size(cols, rows);
    return {floor_div(x - view.x, cell.w * view.scale), floor_div(y - view.y, cell.h * view.scale)};
}

} // namespace

Viewport fit_picture(int w, int h) {
    int scale = std::max(1, std::min(w / frame_width, h / frame_height));
    return {(w - frame_width * scale) / 2, (h - frame_height * scale) / 2, scale};
}

int initial_scale(int usable_w, int usable_h) {
    int scale = std::min(usable_w * 9 / 10 / frame_width, usable_h * 9 / 10 / frame_height);
    return std::max(1, scale);
}

std::optional<CellPos> cell_at(const Viewport& view, int x, int y, int cols, int rows) {
    CellPos c = unclamped_cell(view, x, y, cols, rows);
    if (c.col < 0 || c.col >= cols || c.row < 0 || c.row >= rows) return std::nullopt;
    return c;
}

CellPos nearest_cell(const Viewport& view, int x, int y, int cols, int rows) {
    CellPos c = unclamped_cell(view, x, y, cols, rows);
    return {std::clamp(c.col, 0, std::max(cols, 1) - 1),
            std::clamp(c.row, 0, std::max(rows, 1) - 1)};
}

PixelRect output_area(const Viewport& view, PixelRect area) {
    return {view.x + area.x * view.scale, view.y + area.y * view.scale, area.w * view.scale,
            area.h * view.scale};
}

PixelRect clipped(PixelRect r, int w, int h) {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, w), bottom = std::min(r.y + r.h, h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The first output row of each picture row is drawn pixel by pixel, the others copied from it.
void scale_area(const Frame& frame, PixelRect area, const Viewport& view, PixelOutput out) {
    const PixelRect to = clipped(output_area(view, area), out.w, out.h);
    const int s = view.scale;
    for (int y = to.y; y < to.y + to.h; ++y) {
        Pixel* row = out.pixels + ptrdiff_t(y) * out.pitch + to.x;
        if (y > to.y && (y - view.y) % s != 0) {
            std::memcpy(row, row - out.pitch, size_t(to.w) * sizeof(Pixel));
            continue;
        }
        const Pixel* from = &frame[size_t((y - view.y) / s * frame_width)];
        int x = (to.x - view.x) / s, phase = (to.x - view.x) % s;
        for (int i = 0; i < to.w; ++i) {
            row[i] = from[x];
            if (++phase == s) {
                phase = 0;
                ++x;
            }
        }
    }
}
