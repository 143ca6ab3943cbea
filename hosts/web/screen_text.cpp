#include "hosts/web/screen_text.h"

#include "base/ascii.h"
#include "base/cp437.h"

#include <array>
#include <optional>

namespace {

struct Box {
    int left, top, right, bottom; // the frame's cells, inclusive
    int area() const { return (right - left + 1) * (bottom - top + 1); }
    bool inside(int col, int row) const {
        return col > left && col < right && row > top && row < bottom;
    }
};

uint8_t ch_at(const Screen& s, int col, int row) {
    return s.cells[2 * (row * s.cols + col)];
}

bool graphic_at(const Screen& s, int col, int row) {
    return screen_text_graphic(ch_at(s, col, row));
}

// The rows from `top` down that hold graphics in column `col`: the last of them.
int run_end(const Screen& s, int col, int top) {
    int row = top;
    while (row + 1 < s.rows && graphic_at(s, col, row + 1)) ++row;
    return row;
}

// A frame from (left, top) to (right, bottom): both sides and the bottom edge all graphics,
// the top edge graphics at both ends (a title may stand between), and a letter or a digit
// inside, which a picture drawn in blocks (the title's) does not have.
bool is_box(const Screen& s, const Box& b) {
    for (int col = b.left; col <= b.right; ++col)
        if (!graphic_at(s, col, b.bottom)) return false;
    if (!graphic_at(s, b.left + 1, b.top) || !graphic_at(s, b.right - 1, b.top)) return false;
    for (int row = b.top; row <= b.bottom; ++row)
        if (!graphic_at(s, b.right, row)) return false;
    for (int row = b.top + 1; row < b.bottom; ++row)
        for (int col = b.left + 1; col < b.right; ++col)
            if (ascii_is_alnum(char(ch_at(s, col, row)))) return true;
    return false;
}

// The framed box on top: its left side is a column of graphics three rows or more, its right
// side one as long, at least three columns further. A box drawn over part of another breaks
// that one's frame; of a box and one inside it, the inner one was drawn last.
std::optional<Box> find_box(const Screen& s) {
    std::optional<Box> best;
    for (int top = 0; top + 2 < s.rows; ++top) {
        for (int left = 0; left + 3 < s.cols; ++left) {
            if (!graphic_at(s, left, top)) continue;
            const int end = run_end(s, left, top);
            for (int bottom = top + 2; bottom <= end; ++bottom) {
                for (int right = left + 3; right < s.cols; ++right) {
                    const Box b{left, top, right, bottom};
                    if ((!best || b.area() < best->area()) && is_box(s, b)) best = b;
                }
            }
        }
    }
    return best;
}

// The cells from `from` to `to` of a row as UTF-8, graphics as blanks, with the blanks at its
// end left out, and with `trim`, those at its start too.
std::string row_text(const Screen& s, int row, int from, int to, bool trim) {
    std::string line;
    size_t kept = 0; // the line up to its last character that is not a blank
    for (int col = from; col <= to; ++col) {
        uint8_t ch = ch_at(s, col, row);
        if (ch == 0 || screen_text_graphic(ch)) ch = ' ';
        if (trim && ch == ' ' && line.empty()) continue;
        line += cp437_to_utf8(ch);
        if (ch != ' ') kept = line.size();
    }
    line.resize(kept);
    return line;
}

std::string box_text(const Screen& s, const Box& b) {
    std::string out;
    // From the top edge, which holds the box's title if it has one.
    for (int row = b.top; row < b.bottom; ++row) {
        std::string line = row_text(s, row, b.left + 1, b.right - 1, true);
        if (!line.empty()) out += line + "\n";
    }
    return out;
}

// The one cell that `pick` takes among those `where` allows, or -1 when none or more than one.
template <typename Pick, typename Where> int only_cell(const Screen& s, Pick pick, Where where) {
    int found = -1;
    for (int i = 0; i < s.rows * s.cols; ++i) {
        if (!where(i) || !pick(s.cells[2 * i + 1])) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

template <typename Where> int cursor_cell(const Screen& s, Where where) {
    const int blinking = only_cell(
        s, [](uint8_t attr) { return (attr & 0x80) != 0; }, where);
    if (blinking >= 0) return blinking;
    std::array<int, 256> uses{};
    for (int i = 0; i < s.rows * s.cols; ++i)
        if (where(i)) ++uses[s.cells[2 * i + 1]];
    return only_cell(
        s, [&](uint8_t attr) { return uses[attr] == 1; }, where);
}

} // namespace

bool screen_text_graphic(uint8_t ch) {
    return ch >= 0xB0 && ch <= 0xDF;
}

ScreenText screen_text(const Screen& s) {
    ScreenText out;
    if (!s.cells) return out;
    const std::optional<Box> box = find_box(s);
    int cell = -1;
    if (box) {
        out.box = true;
        out.text = box_text(s, *box);
        // The box has the keys while it is up: a cursor behind it is not where they go.
        cell = cursor_cell(s, [&](int i) { return box->inside(i % s.cols, i / s.cols); });
    } else {
        for (int row = 0; row < s.rows; ++row)
            out.text += row_text(s, row, 0, s.cols - 1, false) + "\n";
        cell = cursor_cell(s, [](int) { return true; });
    }
    if (cell >= 0) {
        out.cursor_col = cell % s.cols;
        out.cursor_row = cell / s.cols;
        out.cursor_char = cp437_to_utf8(s.cells[2 * cell]);
    }
    return out;
}
