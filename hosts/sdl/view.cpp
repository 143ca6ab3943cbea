/*
 * Maps window pixels to screen cells: fit_picture places the scaled picture, and cell_at and
 * nearest_cell undo that placement through unclamped_cell, differing in how they treat points
 * outside.
 */
#include "hosts/sdl/view.h"

#include "hosts/common/render.h"

#include <algorithm>

namespace {

// Rounds down for positive b; plain division would make -1 / 16 zero and put a point left of the
// picture in column 0.
int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

CellPos unclamped_cell(const Viewport& view, int x, int y, int cols, int rows) {
    CellSize cell = cell_size(cols, rows);
    return {floor_div(x - view.x, cell.w * view.scale), floor_div(y - view.y, cell.h * view.scale)};
}

} // namespace

Viewport fit_picture(int w, int h) {
    // An output smaller than the picture keeps scale 1 and gets negative offsets, which crop it
    // evenly.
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
    // With no columns or rows, the range for clamp is still valid: 0 to 0.
    return {std::clamp(c.col, 0, std::max(cols, 1) - 1),
            std::clamp(c.row, 0, std::max(rows, 1) - 1)};
}
