// The window list: pushing, raising and removing overlapping windows, their coverage masks and
// cover flags, row and column repaints, hit testing, moves and the rectangle operations.
#include "tests/support.h"

#include "platform/pc.h"
#include "screen/video.h"
#include "window/window.h"

#include <array>
#include <vector>

namespace {

// A screen cell takes two bytes, the character and then its attribute, so the 40x25 page is 2000
// bytes.
constexpr int screen_bytes = 2 * 40 * 25;

// Both edges belong to the rectangle, so a width is right - left + 1. When a Rect is written in
// braces the order is left, right, top, bottom, unlike make and rect_set, which take left, top,
// right, bottom.
bool inside(int x, int y, const Rect& r) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// k is the column and j the row within the window, frame included, not on the screen. In a window
// 10 wide, cell (3, 2) starts at byte 2 * (2 * 10 + 3) = 46.
uint8_t cell_ch(const TextWindow& w, int k, int j) {
    return w.cells[2 * (j * w.width + k)];
}
uint8_t cell_attr(const TextWindow& w, int k, int j) {
    return w.cells[2 * (j * w.width + k) + 1];
}

// Copies exactly one byte per cell, so spare bytes after the mask stay out of the comparisons.
std::vector<uint8_t> mask_of(const TextWindow& w) {
    return {w.mask, w.mask + w.width * w.height};
}

// What w's mask should hold: per cell, the listed windows above w whose rect contains it.
std::vector<uint8_t> counted_mask(const TextWindow& w) {
    // Counts afresh from the links and rectangles, without the window code's own mask routines, so
    // it can serve as a check on them. It follows w.next, so a window that covers without being
    // listed is not counted.
    std::vector<uint8_t> m(size_t(w.width * w.height), 0);
    for (int j = 0; j < w.height; ++j)
        for (int k = 0; k < w.width; ++k)
            for (const TextWindow* v = w.next; v; v = v->next)
                if (inside(w.rect.left + k, w.rect.top + j, v->rect)) ++m[size_t(j * w.width + k)];
    return m;
}

// Every screen cell under a listed window shows that cell of the top-most window over it.
void expect_composed(const Machine& m) {
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x) {
            // The list runs from bottom to top, so the last match is the top-most window.
            const TextWindow* top = nullptr;
            for (const TextWindow* w = win_list_head; w; w = w->next)
                if (inside(x, y, w->rect)) top = w;
            // Cells under no window are skipped; tests that care about the background compare it
            // themselves.
            if (!top) continue;
            const int k = x - top->rect.left, j = y - top->rect.top;
            if (m.ch(x, y) != cell_ch(*top, k, j) || m.attr(x, y) != cell_attr(*top, k, j)) {
                ADD_FAILURE() << "screen cell (" << x << ", " << y << ") is not its top window's";
                // Stops at the first wrong cell, since one misplaced window could otherwise report
                // hundreds of failures.
                return;
            }
        }
}

std::vector<uint8_t> screen_copy() {
    return {video_mem, video_mem + screen_bytes};
}

// A pattern that differs from cell to cell, so that a misplaced copy shows.
void paint_screen_pattern() {
    // The letter moves on by 7 of 26 from one cell to the next, and by 40 * 7 % 26 = 20 from one
    // row to the next, so a copy that is off by one cell or one row does not match.
    for (int i = 0; i < 40 * 25; ++i) {
        video_mem[2 * i] = uint8_t('A' + (i * 7) % 26);
        video_mem[2 * i + 1] = uint8_t(0x01 + i % 7);
    }
}

// Writes to the screen behind the windows' backs and leaves their cells as they were. A marker
// that survives shows that a repaint left the cell alone; one that is gone shows that it was
// redrawn.
void poke(int x, int y, uint8_t ch) {
    video_mem[2 * (y * 40 + x)] = ch;
}

// Fills the inside of w with a run of letters from `first` on.
void fill(TextWindow& w, char first) {
    // Letters repeat after nine, so with an inner width of 10 the second row starts one letter
    // further on than the first. The cursor is set before each character, so the result does not
    // hang on how win_put_char moves it.
    const int iw = win_inner_width(w), ih = win_inner_height(w);
    for (int j = 0; j < ih; ++j)
        for (int k = 0; k < iw; ++k) {
            w.cur_col = int16_t(k);
            w.cur_row = int16_t(j);
            win_put_char(uint8_t(first + (j * iw + k) % 9), w);
        }
    w.cur_col = w.cur_row = 0;
}

// The window list is global and links the TextWindow objects themselves, so the fixture keeps them
// in a fixed array whose elements never move. Tests that run a table of cases call TearDown and
// set used to 0 before each case, to build their windows in the same slots again.
class WindowStack : public ::testing::Test {
  protected:
    void SetUp() override { video_setup(1, 40, 25); }
    void TearDown() override {
        // Goes over all four slots, so win_free also meets slots that were never created and
        // windows that win_remove has already emptied.
        for (TextWindow& w : wins) win_free(w);
    }
    // A created window (not yet listed) that never scrolls, so fills stay where they are put.
    TextWindow& make(int l, int t, int r, int b, int style = 0, int save = 0) {
        // Takes the next slot without a bounds check: a test may make at most four windows before
        // it resets used.
        TextWindow& w = wins[used++];
        EXPECT_EQ(win_create(int16_t(l), int16_t(t), int16_t(r), int16_t(b), int16_t(style),
                             int16_t(save), w),
                  0);
        w.flags &= uint16_t(~win_flag::scroll_enabled);
        // used has already been raised, so the windows get 0x18, 0x19, 0x1A and so on. Different
        // colours let expect_composed tell two windows apart even where both are blank.
        w.text_attr = uint16_t(0x17 + used);
        return w;
    }
    Machine m;
    std::array<TextWindow, 4> wins{};
    size_t used = 0;
};

// Picks out the three flags that depend on the windows above, so that comparisons ignore the
// others, such as scrolling.
constexpr uint16_t cover_flags =
    win_flag::partly_covered | win_flag::fully_covered | win_flag::use_mask;

TEST_F(WindowStack, EmptyListChangesNothing) {
    TextWindow& w = make(5, 5, 14, 9);
    // Painted after make, so any later write to the screen by the calls below would break the
    // pattern.
    paint_screen_pattern();
    const auto before = screen_copy();
    const uint16_t flags = w.flags;
    win_cover_others(&w);
    win_uncover_others(&w);
    win_refresh_rect_rows(w.rect);
    win_refresh_rect_rows(Rect{0, 39, 0, 24});
    win_repaint_all();
    masks_adjust_col(7, 0, 24, 1);
    masks_adjust_row(6, 0, 39, -1);
    win_update_cover_flags();
    win_rebuild_masks();
    win_mask_all_below();
    EXPECT_EQ(screen_copy(), before);
    // The window is 10 by 5 cells, hence 50 mask bytes. It is not listed, so the list-wide calls
    // must pass it by.
    EXPECT_EQ(mask_of(w), std::vector<uint8_t>(50, 0));
    EXPECT_EQ(w.flags, flags);
    EXPECT_EQ(win_hit_test(7, 7), nullptr);
    EXPECT_EQ(win_last(win_list_head), nullptr);
    EXPECT_EQ(win_count, 0);
}

TEST_F(WindowStack, PushLinksWindowsBottomToTop) {
    TextWindow& a = make(0, 0, 9, 4);
    TextWindow& b = make(20, 0, 29, 4);
    EXPECT_EQ(win_push(&a), &a);
    EXPECT_EQ(win_push(&b), &b);
    EXPECT_EQ(win_count, 2);
    EXPECT_EQ(win_list_head, &a);
    EXPECT_EQ(win_list_top, &b);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(win_last(&a), &b);
    // win_push opened it: the inside is blank in its text colour.
    EXPECT_EQ(m.ch(25, 2), ' ');
    EXPECT_EQ(m.attr(25, 2), b.text_attr);
}

TEST_F(WindowStack, WindowInsideAnotherMasksItsCells) {
    TextWindow& a = make(0, 0, 19, 9, 1);
    TextWindow& b = make(5, 3, 14, 6, 1);
    win_push(&a);
    win_push(&b);
    // Partly and fully covered exclude each other here, while use_mask goes with either.
    EXPECT_EQ(a.flags & cover_flags, win_flag::partly_covered | win_flag::use_mask);
    EXPECT_EQ(b.flags & cover_flags, 0);
    // a starts at screen cell (0, 0), so k and j are screen coordinates as well and can be tested
    // against b.rect directly.
    for (int j = 0; j < a.height; ++j)
        for (int k = 0; k < a.width; ++k)
            EXPECT_EQ(a.mask[j * a.width + k], inside(k, j, b.rect) ? 1 : 0) << k << "," << j;
    EXPECT_EQ(mask_of(b), std::vector<uint8_t>(40, 0));

    // Screen row 4, columns 1 to 5: the last letter falls on b's left edge.
    win_text_at(0, 3, "HELLO", a);
    EXPECT_EQ(m.row_text(4).substr(1, 4), "HELL");
    EXPECT_EQ(m.ch(5, 4), 0xB3);
    // The hidden letter still reaches a's own cells; the mask holds back just the write to the
    // screen. That is what lets a later raise or refresh bring the text back.
    EXPECT_EQ(cell_ch(a, 5, 4), 'O');
    expect_composed(m);
}

TEST_F(WindowStack, RaisingTheCoveredWindowRepaintsIt) {
    TextWindow& a = make(0, 0, 19, 9, 1);
    TextWindow& b = make(5, 3, 14, 6, 1);
    win_push(&a);
    win_push(&b);
    win_text_at(0, 3, "HELLO", a);
    // The result is 1 because covered cells had to be repainted. Raising a window that nothing
    // covers gives 0, as the next two tests show.
    EXPECT_EQ(win_raise(&a), 1);
    EXPECT_EQ(m.ch(5, 4), 'O');
    EXPECT_EQ(b.flags & cover_flags, win_flag::fully_covered | win_flag::use_mask);
    EXPECT_EQ(a.flags & cover_flags, 0);
    EXPECT_EQ(mask_of(a), std::vector<uint8_t>(200, 0));
    // b lies wholly within a, so each of its 40 cells now has one window above it, while a's
    // counts have dropped to 0.
    EXPECT_EQ(mask_of(b), std::vector<uint8_t>(40, 1));
    EXPECT_EQ(win_list_head, &b);
    EXPECT_EQ(win_list_top, &a);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.prev, &b);
    EXPECT_EQ(a.next, nullptr);
    expect_composed(m);

    // b now writes only into its cells.
    win_text_at(0, 0, "ZZ", b);
    EXPECT_EQ(cell_ch(b, 1, 1), 'Z');
    expect_composed(m);
}

TEST_F(WindowStack, RaisingAnUncoveredWindowRedrawsOnlyItsFrame) {
    TextWindow& a = make(0, 0, 9, 4, 1);
    TextWindow& b = make(20, 0, 29, 4, 1);
    win_push(&a);
    win_push(&b);
    // One marker sits on a's frame and one inside it. After the raise the corner is drawn again as
    // 0xDA, but the Y remains, because the inside was never covered and is not repainted.
    poke(0, 0, 'X');
    poke(2, 2, 'Y');
    EXPECT_EQ(win_raise(&a), 0);
    EXPECT_EQ(m.ch(0, 0), 0xDA);
    EXPECT_EQ(m.ch(2, 2), 'Y');
    EXPECT_EQ(win_list_top, &a);
    EXPECT_EQ(win_list_head, &b);
    EXPECT_EQ(a.flags & cover_flags, 0);
    EXPECT_EQ(b.flags & cover_flags, 0);
}

TEST_F(WindowStack, RaisingTheTopWindowChangesNothing) {
    TextWindow& a = make(0, 0, 19, 9, 1);
    TextWindow& b = make(5, 3, 14, 6, 1);
    win_push(&a);
    win_push(&b);
    // This marker lies within b, so any redraw of b would wipe it out and change the screen copy.
    poke(6, 4, 'X');
    const auto before = screen_copy();
    const uint16_t fa = a.flags, fb = b.flags;
    const auto ma = mask_of(a);
    EXPECT_EQ(win_raise(&b), 0);
    EXPECT_EQ(screen_copy(), before);
    EXPECT_EQ(a.flags, fa);
    EXPECT_EQ(b.flags, fb);
    EXPECT_EQ(mask_of(a), ma);
    EXPECT_EQ(win_list_top, &b);
    EXPECT_EQ(a.next, &b);
}

TEST_F(WindowStack, RemovingTheTopWindowRepaintsItsRowsFromTheWindowsLeft) {
    TextWindow& a = make(0, 0, 19, 9);
    TextWindow& b = make(10, 5, 29, 14);
    win_push(&a);
    // a is filled before b goes on top, and b afterwards, so the overlap holds different letters
    // in the two buffers and shows which one was painted.
    fill(a, 'a');
    win_push(&b);
    fill(b, 'b');
    const auto before = screen_copy();
    EXPECT_EQ(win_remove(&b), 1);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x) {
            const size_t i = size_t(2 * (y * 40 + x));
            if (inside(x, y, a.rect)) {
                EXPECT_EQ(m.ch(x, y), cell_ch(a, x, y)) << x << "," << y;
            } else {
                // Not saved, so what no window covers keeps showing b's last contents.
                EXPECT_EQ(m.ch(x, y), before[i]) << x << "," << y;
            }
        }
    EXPECT_EQ(win_count, 1);
    EXPECT_EQ(win_list_head, &a);
    EXPECT_EQ(win_list_top, &a);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.flags & cover_flags, 0);
    EXPECT_EQ(mask_of(a), std::vector<uint8_t>(200, 0));
    // win_remove also frees the window's buffers, so b cannot be pushed again without being
    // created anew.
    EXPECT_EQ(b.cells, nullptr);
    EXPECT_EQ(win_hit_test(25, 10), nullptr);
}

TEST_F(WindowStack, RemovingALowerWindowRaisesItAndPutsItsBackgroundBack) {
    paint_screen_pattern();
    // Taken before either push, so it is the background that a, made with save = 1, has to put
    // back.
    const auto pattern = screen_copy();
    TextWindow& a = make(2, 2, 21, 11, 1, 1);
    TextWindow& b = make(12, 6, 31, 15, 1, 1);
    win_push(&a);
    fill(a, 'a');
    win_push(&b);
    fill(b, 'b');
    // a is below b here, so its saved background may not simply be copied back over the whole
    // rectangle: the cells that b shares must end up showing b.
    EXPECT_EQ(win_remove(&a), 1);
    for (int y = a.rect.top; y <= a.rect.bottom; ++y)
        for (int x = a.rect.left; x <= a.rect.right; ++x) {
            const size_t i = size_t(2 * (y * 40 + x));
            if (inside(x, y, b.rect)) {
                // 12 and 6 are b's left and top, which turn screen coordinates into b's own.
                EXPECT_EQ(m.ch(x, y), cell_ch(b, x - 12, y - 6)) << x << "," << y;
            } else {
                EXPECT_EQ(m.ch(x, y), pattern[i]) << x << "," << y;
                EXPECT_EQ(m.attr(x, y), pattern[i + 1]) << x << "," << y;
            }
        }
    EXPECT_EQ(win_count, 1);
    EXPECT_EQ(win_list_head, &b);
    EXPECT_EQ(win_list_top, &b);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(b.flags & cover_flags, 0);
    EXPECT_EQ(mask_of(b), std::vector<uint8_t>(200, 0));

    // After the last removal just the list is checked, not what the screen shows.
    EXPECT_EQ(win_remove(&b), 1);
    EXPECT_EQ(win_count, 0);
    EXPECT_EQ(win_list_head, nullptr);
    EXPECT_EQ(win_list_top, nullptr);
}

TEST_F(WindowStack, CoverFlagsFollowTheRelationOfEachWindowAbove) {
    // The fourth row shares the single cell (19, 9), which is enough for partly covered. The last
    // row starts at column 20, right after the lower window's right edge at 19, so nothing is
    // covered and no flag is set.
    struct {
        Rect below, above;
        uint16_t flags;
    } cases[] = {
        {{10, 19, 5, 9}, {0, 39, 0, 24}, win_flag::fully_covered | win_flag::use_mask},
        {{10, 19, 5, 9}, {10, 19, 5, 9}, win_flag::fully_covered | win_flag::use_mask},
        {{0, 39, 0, 24}, {10, 19, 5, 9}, win_flag::partly_covered | win_flag::use_mask},
        {{10, 19, 5, 9}, {19, 25, 9, 12}, win_flag::partly_covered | win_flag::use_mask},
        {{10, 19, 5, 9}, {20, 25, 5, 9}, 0},
    };
    for (auto c : cases) {
        // Ends the previous case, so that its windows do not cover those of the next one.
        TearDown();
        used = 0;
        TextWindow& a = make(c.below.left, c.below.top, c.below.right, c.below.bottom);
        TextWindow& b = make(c.above.left, c.above.top, c.above.right, c.above.bottom);
        win_push(&a);
        win_push(&b);
        EXPECT_EQ(a.flags & cover_flags, c.flags) << c.above.left << "," << c.above.top;
        EXPECT_EQ(b.flags & cover_flags, 0);
        EXPECT_EQ(mask_of(a), counted_mask(a)) << c.above.left << "," << c.above.top;
    }
}

TEST_F(WindowStack, RectRelation) {
    // The relation is 0 for apart, 1 for a partial overlap, 2 when a lies within b and 3 when b
    // lies within a. The order of the arguments matters, and equal rectangles count as 2. The
    // cross row guards against testing corners alone, since there none of them lies in the other
    // rectangle.
    struct {
        Rect a, b;
        int16_t relation;
    } cases[] = {
        {{0, 9, 0, 4}, {9, 15, 4, 8}, 1},    // touch at one corner cell
        {{0, 9, 0, 4}, {10, 15, 0, 4}, 0},   // side by side
        {{0, 9, 0, 4}, {0, 9, 5, 8}, 0},     // one above the other
        {{0, 9, 0, 4}, {10, 15, 5, 8}, 0},   // diagonal neighbours
        {{0, 9, 0, 4}, {0, 9, 0, 4}, 2},     // equal
        {{2, 5, 1, 3}, {0, 9, 0, 4}, 2},     // a inside b
        {{0, 9, 0, 4}, {2, 5, 1, 3}, 3},     // b inside a
        {{0, 9, 0, 4}, {5, 15, 2, 8}, 1},    // overlap
        {{0, 20, 5, 6}, {8, 10, 0, 12}, 1},  // a cross: no corner of one lies in the other
        {{0, 20, 5, 6}, {8, 10, 7, 12}, 0},  // columns meet, rows do not
        {{5, 5, 5, 5}, {5, 5, 5, 5}, 2},     // one cell
        {{-3, 2, -1, 1}, {0, 39, 0, 24}, 1}, // partly off the screen
    };
    for (auto c : cases)
        EXPECT_EQ(rect_relation(c.a, c.b), c.relation)
            << c.a.left << "," << c.a.right << "," << c.a.top << "," << c.a.bottom << " / "
            << c.b.left << "," << c.b.right << "," << c.b.top << "," << c.b.bottom;
}

TEST_F(WindowStack, RectOperations) {
    Rect r{};
    rect_set(r, 1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    rect_offset(r, -2, 5);
    // The shift by (-2, 5) turns columns 1 to 3 into -1 to 1 and rows 2 to 4 into 7 to 9.
    // Coordinates may go negative and are not clipped.
    EXPECT_EQ(rect_equal(r, Rect{-1, 1, 7, 9}), 1);
    EXPECT_EQ(rect_equal(r, Rect{-1, 1, 7, 8}), 0);
    // Asks whether the first rectangle lies within the second; a shared edge still counts as
    // inside.
    EXPECT_EQ(rect_inside(Rect{0, 1, 7, 9}, r), 1);
    EXPECT_EQ(rect_inside(r, Rect{0, 1, 7, 9}), 0);
}

TEST_F(WindowStack, HitTestFindsTheTopMostWindowOverACell) {
    TextWindow& a = make(0, 0, 19, 9);
    TextWindow& b = make(10, 5, 29, 14);
    TextWindow& c = make(25, 0, 34, 7);
    win_push(&a);
    win_push(&b);
    win_push(&c);
    // (19, 9) lies in a and b, and (25, 5) in b and c; the higher window wins both times. (30, 8)
    // is one past b's right edge and one below c, so it hits nothing, although it lies close to
    // both.
    struct {
        int16_t x, y;
        TextWindow* hit;
    } cases[] = {{0, 0, &a},       {9, 4, &a},        {19, 9, &b},     {10, 5, &b},
                 {25, 5, &c},      {34, 7, &c},       {29, 14, &b},    {30, 8, nullptr},
                 {35, 7, nullptr}, {39, 24, nullptr}, {-1, 0, nullptr}};
    for (auto h : cases) EXPECT_EQ(win_hit_test(h.x, h.y), h.hit) << h.x << "," << h.y;
    win_raise(&a);
    EXPECT_EQ(win_hit_test(15, 7), &a);
    // Raising a leaves the order of the other two as it was, so c still beats b here.
    EXPECT_EQ(win_hit_test(25, 5), &c);
}

TEST_F(WindowStack, ToTopRelinksTheWindowAsTheNewTop) {
    TextWindow& a = make(0, 0, 9, 4);
    TextWindow& b = make(10, 0, 19, 4);
    TextWindow& c = make(20, 0, 29, 4);
    win_push(&a);
    win_push(&b);
    win_push(&c);
    // Takes the window from the head of the list, so the head has to move on to b. The second call
    // takes c from the middle, where both neighbours need relinking.
    win_to_top(&a);
    EXPECT_EQ(win_list_head, &b);
    EXPECT_EQ(win_list_top, &a);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.prev, &b);
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(a.prev, &c);
    EXPECT_EQ(a.next, nullptr);
    win_to_top(&c);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.prev, &b);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(win_list_top, &c);
}

TEST_F(WindowStack, UnlistedWindowCoversTheListedOnesWhileShown) {
    TextWindow& a = make(0, 0, 39, 24);
    win_push(&a);
    // menu is never pushed. win_cover_others adds it to the masks of the listed windows, so that
    // they write around it while it is shown.
    TextWindow& menu = make(5, 0, 20, 3);
    win_cover_others(&menu);
    std::vector<uint8_t> under_menu(1000, 0);
    for (int y = 0; y <= 3; ++y)
        for (int x = 5; x <= 20; ++x) under_menu[size_t(y * 40 + x)] = 1;
    EXPECT_EQ(mask_of(a), under_menu);
    EXPECT_TRUE(a.flags & win_flag::use_mask);
    poke(6, 1, '#');
    // a has no frame, so the text starts at screen column 4. The c is visible, but the letters
    // from column 5 on fall under the menu, and the marker at column 6 must survive.
    win_text_at(4, 1, "covered", a);
    EXPECT_EQ(m.ch(6, 1), '#');
    EXPECT_EQ(m.ch(4, 1), 'c');

    // Uncovering has to come before the refresh: while the mask still counts the menu, a repaint
    // would skip the very cells that need it.
    win_uncover_others(&menu);
    EXPECT_EQ(mask_of(a), std::vector<uint8_t>(1000, 0));
    win_refresh_rect_rows(menu.rect);
    EXPECT_EQ(m.row_text(1).substr(4, 7), "covered");
}

TEST_F(WindowStack, RowAndColumnRefreshHonourTheMaskAndKeepTheState) {
    TextWindow& a = make(0, 0, 19, 9, 1);
    TextWindow& b = make(5, 3, 14, 6);
    win_push(&a);
    win_push(&b);
    fill(a, 'a');
    // The markers run across the whole screen, so they show both what the refresh restores and
    // where it stops: under b, and beyond a's edges.
    for (int x = 0; x < 40; ++x) poke(x, 4, '#');
    for (int y = 0; y < 25; ++y) poke(7, y, '#');
    // A place away from the origin, so that a refresh that moves the cursor and does not put it
    // back is noticed.
    a.cur_col = 3;
    a.cur_row = 2;
    const uint16_t flags = a.flags;

    win_refresh_row(4, &a);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(m.ch(x, 4), inside(x, 4, b.rect) ? '#' : cell_ch(a, x, 4)) << x;
    EXPECT_EQ(m.ch(20, 4), '#');
    win_refresh_col(7, &a);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(m.ch(7, y), inside(7, y, b.rect) ? '#' : cell_ch(a, 7, y)) << y;
    EXPECT_EQ(m.ch(7, 10), '#');
    EXPECT_EQ(a.cur_col, 3);
    EXPECT_EQ(a.cur_row, 2);
    EXPECT_EQ(a.flags, flags);
    // The refresh must also leave the shared state stack balanced, with no entry left behind.
    EXPECT_EQ(win_state_depth, 0);

    // Out of the window: nothing.
    win_refresh_row(10, &a);
    win_refresh_col(-1, &a);

    // From every listed window that spans them.
    win_refresh_screen_row(4);
    win_refresh_screen_col(7);
    expect_composed(m);
    EXPECT_EQ(m.ch(20, 4), '#');
    EXPECT_EQ(m.ch(7, 10), '#');
}

TEST_F(WindowStack, RefreshOnAFullStateStackStillRestoresTheWindow) {
    TextWindow& a = make(0, 0, 19, 9, 1);
    win_push(&a);
    // The stack is full and holds known values, so a refresh that saves its state there would
    // either overwrite an entry or run past the end. The window must still get its cursor and
    // flags back, with the stack and its depth unchanged.
    for (int i = 0; i < win_state_capacity; ++i) win_state_stack[i] = uint16_t(0xA000 + i);
    win_state_depth = win_state_capacity;
    a.cur_col = 4;
    a.cur_row = 5;
    const uint16_t flags = a.flags;
    poke(3, 2, '#');
    win_refresh_row(2, &a);
    win_refresh_col(3, &a);
    EXPECT_EQ(m.ch(3, 2), cell_ch(a, 3, 2));
    EXPECT_EQ(a.cur_col, 4);
    EXPECT_EQ(a.cur_row, 5);
    EXPECT_EQ(a.flags, flags);
    EXPECT_EQ(win_state_depth, win_state_capacity);
    for (int i = 0; i < win_state_capacity; ++i) EXPECT_EQ(win_state_stack[i], 0xA000 + i);
}

TEST_F(WindowStack, MoveStopsAtTheScreenEdge) {
    // left and top are where the window should end up. Moving left by 3 from column 1 stops at 0,
    // and moving right by 3 from columns 28 to 37 stops at 30, with the right edge on 39. A count
    // of 0 or below moves nothing.
    struct Case {
        void (*move)(int16_t, TextWindow*);
        Rect from;
        int16_t n;
        int16_t left, top;
    } cases[] = {
        {win_move_left, {1, 10, 2, 6}, 3, 0, 2},    {win_move_left, {5, 14, 2, 6}, 3, 2, 2},
        {win_move_right, {28, 37, 2, 6}, 3, 30, 2}, {win_move_up, {4, 13, 2, 6}, 5, 4, 0},
        {win_move_down, {4, 13, 19, 22}, 4, 4, 21}, {win_move_down, {4, 13, 2, 6}, 0, 4, 2},
        {win_move_right, {4, 13, 2, 6}, -2, 4, 2},
    };
    // A window that is not listed moves as the top one does.
    for (bool listed : {true, false}) {
        int row = 0;
        for (Case c : cases) {
            SCOPED_TRACE(testing::Message() << "row " << row++ << (listed ? ", listed" : ""));
            TearDown();
            used = 0;
            TextWindow& w = make(c.from.left, c.from.top, c.from.right, c.from.bottom);
            if (listed) win_push(&w);
            c.move(c.n, &w);
            EXPECT_EQ(w.rect.left, c.left);
            EXPECT_EQ(w.rect.top, c.top);
            // Both edges have to move together, or the rectangle would no longer match the size of
            // the buffers.
            EXPECT_EQ(w.rect.right - w.rect.left + 1, w.width);
            EXPECT_EQ(w.rect.bottom - w.rect.top + 1, w.height);
        }
    }
}

TEST_F(WindowStack, MoveCarriesTheContents) {
    TextWindow& w = make(1, 2, 10, 6, 1);
    win_push(&w);
    fill(w, 'a');
    // Asks for three cells where just one is free, so the contents have to follow the distance
    // really moved, not the one asked for.
    win_move_left(3, &w);
    EXPECT_EQ(w.rect.left, 0);
    EXPECT_EQ(w.rect.right, 9);
    for (int y = 2; y <= 6; ++y)
        for (int x = 0; x <= 9; ++x) EXPECT_EQ(m.ch(x, y), cell_ch(w, x, y - 2)) << x << "," << y;
}

// The moved window's path crosses c and runs over a, so both masks below change at every step.
TEST_F(WindowStack, OneCellMovesKeepTheMasksBelowRight) {
    // Runs the same path without and with a saved background, since a move must give the same
    // picture either way.
    for (int save : {0, 1}) {
        TearDown();
        used = 0;
        TextWindow& a = make(0, 0, 39, 24);
        TextWindow& c = make(20, 10, 29, 14, 2);
        TextWindow& b = make(8, 4, 17, 9, 1, save);
        win_push(&a);
        fill(a, 'a');
        win_push(&c);
        fill(c, 'c');
        win_push(&b);
        fill(b, 'b');
        // b starts at left 8, top 4. The steps take it to top 7, left 14, top 6, left 23, top 11
        // and left 11, and the last one asks for 30 rows up but stops at 0. On the way it runs
        // onto c, over columns 20 to 29 and rows 10 to 14, and off it again.
        struct {
            void (*move)(int16_t, TextWindow*);
            int16_t n;
        } steps[] = {{win_move_down, 3}, {win_move_right, 6}, {win_move_up, 1}, {win_move_right, 9},
                     {win_move_down, 5}, {win_move_left, 12}, {win_move_up, 30}};
        int step = 0;
        for (auto s : steps) {
            s.move(s.n, &b);
            SCOPED_TRACE(testing::Message() << "save " << save << ", step " << step++);
            EXPECT_EQ(mask_of(a), counted_mask(a));
            EXPECT_EQ(mask_of(c), counted_mask(c));
            // b stays on top throughout, so nothing may ever count in its own mask.
            EXPECT_EQ(mask_of(b), std::vector<uint8_t>(60, 0));
            expect_composed(m);
        }
        EXPECT_EQ(b.rect.top, 0);
    }
}

TEST_F(WindowStack, OnlyTheTopWindowMovesByCells) {
    TextWindow& a = make(0, 0, 9, 4);
    TextWindow& b = make(20, 0, 29, 4);
    win_push(&a);
    win_push(&b);
    // a is listed but not on top, so the cell moves refuse it, even though the space beside it is
    // free. An unlisted window does move, as MoveStopsAtTheScreenEdge checks.
    win_move_right(2, &a);
    win_move_down(2, &a);
    EXPECT_EQ(a.rect.left, 0);
    EXPECT_EQ(a.rect.top, 0);
    EXPECT_EQ(mask_of(b), std::vector<uint8_t>(50, 0));
}

TEST_F(WindowStack, MovePartlyOffTheScreenWritesOnlyOnTheScreen) {
    TextWindow& w = make(0, 0, 4, 2);
    win_push(&w);
    fill(w, 'a');
    // Keeps the video memory behind the visible page, to show that the cells below the last row
    // are not written there.
    const std::vector<uint8_t> beyond(video_mem + screen_bytes, video_mem + video_segment_bytes);
    // Unlike the cell moves, win_move_to does not stop at the edge. The 5 by 3 window ends with
    // columns 40 and 41 and row 25 off the screen, and its rectangle keeps those values.
    win_move_to(37, 23, &w);
    EXPECT_EQ(w.rect.right, 41);
    EXPECT_EQ(w.rect.bottom, 25);
    for (int y = 23; y <= 24; ++y)
        for (int x = 37; x <= 39; ++x)
            EXPECT_EQ(m.ch(x, y), cell_ch(w, x - 37, y - 23)) << x << "," << y;
    // Cells past the right edge must not spill onto the next row.
    EXPECT_EQ(m.ch(0, 24), ' ');
    EXPECT_EQ(m.ch(1, 24), ' ');
    EXPECT_EQ(std::vector<uint8_t>(video_mem + screen_bytes, video_mem + video_segment_bytes),
              beyond);

    // With two columns and one row off at the top left, screen cell (0, 0) shows the window's cell
    // (2, 1).
    win_move_to(-2, -1, &w);
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x)
            EXPECT_EQ(m.ch(x, y), cell_ch(w, x + 2, y + 1)) << x << "," << y;
}

TEST_F(WindowStack, MaskAdjustersTouchOnlyCellsOfTheWindow) {
    TextWindow& w = make(10, 5, 19, 9);
    // Ranges are clipped to the window, which spans columns 10 to 19 and rows 5 to 9. Column 19
    // with rows 7 to 30 touches rows 7 to 9, and a range that runs backwards, 8 to 6, touches
    // nothing.
    struct {
        bool column;
        int16_t at, from, to;
        int8_t delta;
    } cases[] = {
        {true, 10, 0, 24, 1},  {true, 9, 0, 24, 1},    {true, 20, 0, 24, 1},  {true, 19, 7, 30, -1},
        {true, 12, 6, 6, 3},   {true, 12, 8, 6, 1},    {false, 5, -5, 12, 1}, {false, 4, 0, 39, 1},
        {false, 10, 0, 39, 1}, {false, 9, 15, 60, -2},
    };
    for (auto c : cases) {
        // The adjusters add to what is there, so each case has to start from an empty mask.
        mask_clear(&w);
        if (c.column)
            mask_adjust_col(c.at, c.from, c.to, c.delta, &w);
        else
            mask_adjust_row(c.at, c.from, c.to, c.delta, &w);
        std::vector<uint8_t> expected(50, 0);
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 10; ++k) {
                const int x = 10 + k, y = 5 + j;
                const bool hit = c.column ? x == c.at && c.from <= y && y <= c.to
                                          : y == c.at && c.from <= x && x <= c.to;
                // Counts are single bytes that wrap, so taking 1 from 0 leaves 0xFF and taking 2
                // leaves 0xFE.
                if (hit) expected[size_t(j * 10 + k)] = uint8_t(c.delta);
            }
        EXPECT_EQ(mask_of(w), expected) << (c.column ? "column " : "row ") << c.at;
        // Screen row 10 would be window row 5, which starts at mask byte 5 * 10 = 50. These ten
        // bytes are where an unclipped row would land. The mask buffer must be longer than its 50
        // cells for this read to be valid.
        for (int i = 50; i < 60; ++i) EXPECT_EQ(w.mask[i], 0) << "spare byte " << i;
    }
}

TEST_F(WindowStack, ListMaskAdjustersSkipTheTopWindow) {
    TextWindow& a = make(0, 0, 39, 24);
    TextWindow& c = make(0, 0, 39, 24);
    TextWindow& b = make(0, 0, 39, 24);
    win_push(&a);
    win_push(&c);
    win_push(&b);
    masks_adjust_col(3, 0, 24, 1);
    masks_adjust_row(2, 0, 39, 1);
    // Three windows of equal size give a a count of 2 and c a count of 1 throughout. Where the
    // column and the row cross, a has 2 + 1 + 1 = 4 and c has 3; one column further on, a has just
    // the row added, 3.
    EXPECT_EQ(a.mask[2 * 40 + 3], 4);
    EXPECT_EQ(a.mask[2 * 40 + 4], 3);
    EXPECT_EQ(c.mask[2 * 40 + 3], 3);
    EXPECT_EQ(c.mask[0], 1);
    EXPECT_EQ(mask_of(b), std::vector<uint8_t>(1000, 0));
}

TEST_F(WindowStack, MaskCoverWrapsAndMaskClearEmpties) {
    TextWindow& w = make(0, 0, 9, 4);
    TextWindow& other = make(8, 3, 20, 10);
    // A first argument of 0 takes the other window away and 1 adds it. Taking it away from an
    // empty mask wraps to 0xFF in the overlap, columns 8 and 9 of rows 3 and 4. The two additions
    // that follow bring it to 0 and then 1.
    mask_cover(0, &w, &other);
    EXPECT_TRUE(w.flags & win_flag::use_mask);
    for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(w.mask[j * 10 + k], (k >= 8 && j >= 3) ? 0xFF : 0) << k << "," << j;
    mask_cover(1, &w, &other);
    mask_cover(1, &w, &other);
    EXPECT_EQ(w.mask[3 * 10 + 8], 1);
    mask_clear(&w);
    EXPECT_EQ(mask_of(w), std::vector<uint8_t>(50, 0));
    EXPECT_FALSE(w.flags & win_flag::use_mask);
}

TEST_F(WindowStack, MaskAllBelowMarksEveryWindowButTheTop) {
    TextWindow& a = make(0, 0, 9, 4);
    TextWindow& b = make(10, 0, 19, 4);
    TextWindow& c = make(20, 0, 29, 4);
    win_push(&a);
    win_push(&b);
    win_push(&c);
    // The windows stand side by side, so pushing them gives no reason for a mask.
    // win_mask_all_below goes by the place in the list and not by overlap, so a and b get the flag
    // all the same.
    EXPECT_FALSE(a.flags & win_flag::use_mask);
    win_mask_all_below();
    EXPECT_TRUE(a.flags & win_flag::use_mask);
    EXPECT_TRUE(b.flags & win_flag::use_mask);
    EXPECT_FALSE(c.flags & win_flag::use_mask);
}

TEST_F(WindowStack, RebuildMatchesTheCountedMasks) {
    TextWindow& a = make(0, 0, 39, 24);
    TextWindow& b = make(5, 5, 20, 15, 1);
    TextWindow& c = make(15, 10, 30, 20, 1);
    win_push(&a);
    win_push(&b);
    win_push(&c);
    EXPECT_EQ(mask_of(a), counted_mask(a));
    EXPECT_EQ(mask_of(b), counted_mask(b));
    // Wrong counts on purpose: the rebuild has to start from zero, since adding to these would
    // leave 7 too many in each cell.
    std::fill_n(a.mask, 1000, uint8_t(7));
    win_rebuild_masks();
    EXPECT_EQ(mask_of(a), counted_mask(a));
    // Screen cell (17, 12) lies under both b and c, so it counts 2.
    EXPECT_EQ(a.mask[12 * 40 + 17], 2);
    EXPECT_EQ(mask_of(c), std::vector<uint8_t>(16 * 11, 0));
}

TEST_F(WindowStack, UnlistedOrBufferlessWindowsAreLeftAlone) {
    TextWindow& a = make(0, 0, 9, 4);
    TextWindow& b = make(5, 2, 19, 9);
    win_push(&a);
    // b is not listed: the list operations that take a listed window refuse it.
    EXPECT_EQ(win_raise(&b), 0);
    EXPECT_EQ(win_remove(&b), 0);
    win_to_top(&b);
    EXPECT_EQ(win_count, 1);
    EXPECT_EQ(win_list_head, &a);
    EXPECT_EQ(win_list_top, &a);
    // The refused win_remove must not free b either, as its owner still uses it.
    EXPECT_NE(b.cells, nullptr);
    // Pushing a listed window again does not link it twice.
    EXPECT_EQ(win_push(&a), &a);
    EXPECT_EQ(win_count, 1);
    EXPECT_EQ(a.next, nullptr);

    // One window that was never created and one that was freed. Neither has buffers, so each call
    // below has to return before it touches cells or mask, and push must return nullptr rather
    // than link the window.
    TextWindow none{};
    win_free(b);
    for (TextWindow* z : {&none, &b}) {
        const Rect r = z->rect;
        const uint16_t flags = z->flags;
        EXPECT_EQ(win_push(z), nullptr);
        mask_cover(1, z, &a);
        mask_clear(z);
        mask_adjust_col(0, 0, 24, 1, z);
        mask_adjust_row(0, 0, 39, 1, z);
        win_refresh_row(0, z);
        win_refresh_col(0, z);
        win_move_to(3, 3, z);
        EXPECT_EQ(z->flags, flags);
        EXPECT_TRUE(rect_equal(z->rect, r));
    }
    EXPECT_EQ(win_count, 1);
}

} // namespace
