// Text windows: creation and clamping, inner coordinates, clearing, background save and
// restore, text output, scrolling, and the safety rules for cursors and windows without buffers.
#include "tests/support.h"

#include "platform/pc.h"
#include "screen/video.h"
#include "window/window.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Drives the text window functions against a simulated machine and checks the result in two
// places: the bytes of video memory and the window's own cell, mask and save buffers. The fixture
// sets a 40 x 25 screen before a test, hands out windows through create() and open(), and
// afterwards frees them and checks that the window state stack is empty. A window must pass
// through win_create before win_open can show it, and text calls then write to its cells and to
// the screen together. Helpers outside the class turn both copies into strings or byte vectors, so
// whole areas compare in one step.
class Windows : public ::testing::Test {
  protected:
    Machine m;
    // Owns the windows made by create(). It holds pointers, so the references handed to a test
    // stay valid when the vector grows.
    std::vector<TextWindow*> made;

    void SetUp() override { video_setup(1, 40, 25); }
    // win_free comes before delete because the buffers hang off the record and deleting the record
    // alone would leak them. The depth check then catches a push that was left without its pop in
    // whatever the test called.
    void TearDown() override {
        for (TextWindow* w : made) {
            win_free(*w);
            delete w;
        }
        EXPECT_EQ(win_state_depth, 0) << "window state left on the stack";
    }
    // Makes a window without showing it, for tests that change flags or the mask, or paint the
    // screen, before win_open.
    TextWindow& create(int l, int t, int r, int b, int style = 0, int save = 0) {
        auto* w = new TextWindow{};
        win_create(int16_t(l), int16_t(t), int16_t(r), int16_t(b), int16_t(style), int16_t(save),
                   *w);
        made.push_back(w);
        return *w;
    }
    TextWindow& open(int l, int t, int r, int b, int style = 0, int save = 0) {
        TextWindow& w = create(l, t, r, b, style, save);
        win_open(w);
        return w;
    }
};

// A screen cell is two bytes, character then attribute, stored row by row. Column 3 of row 6 on 40
// columns is cell 243, so its character is at byte 486 and its attribute at 487.
uint8_t screen_ch(int c, int r) {
    return video_mem[2 * (r * screen_cols + c)];
}
uint8_t screen_attr(int c, int r) {
    return video_mem[2 * (r * screen_cols + c) + 1];
}

// The characters of screen row r from column c, n cells.
std::string screen_text(int c, int r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(screen_ch(c + i, r));
    return s;
}

// The characters of inner row r of a window's cell buffer.
std::string cells_text(const TextWindow& w, int r) {
    // The cell buffer includes the frame, so inner positions shift by one row and one column. In a
    // framed window 36 wide, inner row 0 starts at cell 37.
    const int f = (w.flags & win_flag::has_frame) ? 1 : 0;
    std::string s;
    for (int c = 0; c < win_inner_width(w); ++c)
        s += char(w.cells[2 * ((r + f) * w.width + c + f)]);
    return s;
}

// Fills the whole screen with cells that differ by row and column.
void paint_pattern() {
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_cols; ++c) {
            video_mem[2 * (r * screen_cols + c)] = uint8_t('A' + (r * 7 + c) % 26);
            video_mem[2 * (r * screen_cols + c) + 1] = uint8_t((r * 16 + c * 3) & 0x7F);
        }
    }
}

std::vector<uint8_t> screen_bytes() {
    return {video_mem, video_mem + 2 * screen_cols * screen_rows};
}

// The whole 32 KiB video segment, to see that nothing beyond the screen was written.
std::vector<uint8_t> segment_bytes() {
    // Starts at the segment itself rather than at video_mem, so the copy does not depend on where
    // the current screen buffer begins.
    uint8_t* base = pc_video_memory(0xB800);
    return {base, base + video_segment_bytes};
}

std::string s(int n, char c) {
    return std::string(size_t(n), c);
}

} // namespace

// Each row gives the requested edges, then the rect, inner height and flags expected after
// clamping. For {38, 24, 50, 50} with a frame, the far edges come in to 39 and 24, and left and
// top move back to 37 and 22 to leave room for 3 x 3, which gives one inner row.
TEST_F(Windows, CreationClampsToTheScreen) {
    struct Case {
        int l, t, r, b, style, save;
        Rect rect;
        int sb;
        bool frame, saves;
    } cases[] = {
        {0, 0, 39, 24, 0, 0, {0, 39, 0, 24}, 25, false, false},
        {2, 5, 37, 19, 3, 1, {2, 37, 5, 19}, 13, true, true},
        {-4, -1, 10, 5, 0, 1, {0, 10, 0, 5}, 6, false, true},
        {39, 3, 45, 10, 1, 0, {37, 39, 3, 10}, 6, true, false},   // left 39 gets 3 columns
        {10, 10, 11, 9, 2, 0, {10, 12, 10, 12}, 1, true, false},  // never below 3 x 3
        {5, 5, 8, 8, 0, 2, {5, 8, 5, 8}, 4, false, false},        // only 1 saves
        {0, 0, 100, 100, 4, -1, {0, 39, 0, 24}, 23, true, false}, // far edges come in
        {10, 3, 5, 1, 0, 0, {10, 10, 3, 3}, 1, false, false},     // frameless: one cell
        {38, 24, 50, 50, 5, 1, {37, 39, 22, 24}, 1, true, true},
        {39, 24, 39, 24, 0, 0, {39, 39, 24, 24}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "win_create(" << c.l << ", " << c.t << ", " << c.r
                                        << ", " << c.b << ", " << c.style << ", " << c.save << ")");
        TextWindow& w = create(c.l, c.t, c.r, c.b, c.style, c.save);
        EXPECT_EQ(w.rect.left, c.rect.left);
        EXPECT_EQ(w.rect.right, c.rect.right);
        EXPECT_EQ(w.rect.top, c.rect.top);
        EXPECT_EQ(w.rect.bottom, c.rect.bottom);
        EXPECT_EQ(w.width, c.rect.right - c.rect.left + 1);
        EXPECT_EQ(w.height, c.rect.bottom - c.rect.top + 1);
        EXPECT_EQ(w.scroll_top, 0);
        // The scroll region is counted in inner rows and its bottom is one past the last: 25 for
        // the frameless full screen, 13 for the framed window of height 15.
        EXPECT_EQ(w.scroll_bottom, c.sb);
        EXPECT_EQ(w.scroll_bottom, win_inner_height(w));
        EXPECT_EQ(win_inner_width(w), w.width - (c.frame ? 2 : 0));
        // A nonzero style gives a frame, and the frame takes two columns and two rows from the
        // inside.
        EXPECT_EQ((w.flags & win_flag::has_frame) != 0, c.frame);
        EXPECT_EQ((w.flags & win_flag::save_background) != 0, c.saves);
        EXPECT_EQ(w.frame_style, c.style);
    }
}

TEST_F(Windows, CreationResetsTheWholeRecord) {
    TextWindow w;
    // Junk in the whole record exposes a field that win_create leaves unset. It also means
    // win_create cannot use the old pointers, since they lead nowhere.
    std::memset(&w, 0x5A, sizeof w);
    ASSERT_EQ(win_create(2, 5, 37, 19, 3, 1, w), 0);
    EXPECT_EQ(w.next, nullptr);
    EXPECT_EQ(w.prev, nullptr);
    EXPECT_EQ(w.title, nullptr);
    EXPECT_EQ(w.cur_col, 0);
    EXPECT_EQ(w.cur_row, 0);
    EXPECT_EQ(w.title_col, -1);
    EXPECT_EQ(w.text_attr, 0x4E);
    EXPECT_EQ(w.frame_attr, 0x4F);
    EXPECT_EQ(w.flags, win_flag::auto_advance | win_flag::scroll_enabled | win_flag::has_frame |
                           win_flag::save_background);
    ASSERT_TRUE(win_has_buffers(w));
    // Zero-filled, spare row included.
    const size_t n = size_t(w.width) * size_t(w.height);
    for (size_t i = 0; i < 2 * n + size_t(w.width); ++i) {
        ASSERT_EQ(w.cells[i], 0) << i;
        ASSERT_EQ(w.save_buf[i], 0) << i;
    }
    for (size_t i = 0; i < n + size_t(w.width); ++i) ASSERT_EQ(w.mask[i], 0) << i;
    // This window was not made through create(), so TearDown does not know it and the test must
    // free it.
    win_free(w);
}

TEST_F(Windows, InnerCoordinatesCountFromInsideTheFrame) {
    TextWindow& framed = open(2, 5, 37, 19, 3);
    TextWindow& plain = open(20, 21, 30, 23, 0);
    win_text_at(0, 0, "F", framed);
    win_text_at(0, 0, "P", plain);
    EXPECT_EQ(screen_ch(3, 6), 'F');
    // Cell 37 of the buffer is row 1, column 1, just inside the frame. The factor 2 turns the cell
    // number into a byte offset.
    EXPECT_EQ(framed.cells[2 * (framed.width + 1)], 'F');
    EXPECT_EQ(screen_ch(20, 21), 'P');
    EXPECT_EQ(plain.cells[0], 'P');

    framed.cur_col = 4;
    framed.cur_row = 2;
    // The same cursor gives three addresses. Inner (4, 2) is screen column 7, row 8, and in the
    // buffers it is row 3, column 5, or cell 113. The mask address has no factor 2 because the
    // mask holds one byte per cell.
    CursorCells p = win_cursor_cells(framed);
    EXPECT_EQ(p.screen, video_mem + 2 * (40 * (5 + 2 + 1) + 2 + 4 + 1));
    EXPECT_EQ(p.cell, framed.cells + 2 * (36 * 3 + 5));
    EXPECT_EQ(p.mask, framed.mask + 36 * 3 + 5);
}

TEST_F(Windows, RectContainsPointIsInclusive) {
    // Rect lists left, right, top, bottom, so this one covers columns 5 to 10 and rows 2 to 4. The
    // cases take two opposite corners, an inner point and a point just past each edge.
    const Rect r{5, 10, 2, 4};
    struct {
        int x, y, inside;
    } cases[] = {{5, 2, 1},  {10, 4, 1}, {7, 3, 1}, {4, 3, 0},
                 {11, 3, 0}, {7, 1, 0},  {7, 5, 0}, {-1, -1, 0}};
    for (auto c : cases) {
        EXPECT_EQ(rect_contains_point(int16_t(c.x), int16_t(c.y), r), c.inside)
            << c.x << "," << c.y;
    }
}

TEST_F(Windows, ClearBlanksTheInsideOnlyAndKeepsAutoAdvance) {
    for (bool advance : {true, false}) {
        SCOPED_TRACE(advance ? "auto_advance set" : "auto_advance clear");
        TextWindow& w = open(1, 1, 10, 6, 1);
        win_text_at(0, 0, "xxxxxxxx", w);
        // Eight characters fill the last of the four inner rows, so with auto_advance on the
        // window scrolls here and the text ends up on row 2. The clear still has something to
        // remove.
        win_text_at(0, 3, "yyyyyyyy", w);
        w.text_attr = 0x1E;
        if (!advance) w.flags &= uint16_t(~win_flag::auto_advance);
        w.cur_col = 5;
        w.cur_row = 2;
        win_clear(w);
        EXPECT_EQ(w.cur_col, 0);
        EXPECT_EQ(w.cur_row, 0);
        // win_clear must leave this flag as it found it in both states, and not simply switch it
        // on at the end.
        EXPECT_EQ((w.flags & win_flag::auto_advance) != 0, advance);
        // The window spans columns 1 to 10 and rows 1 to 6, so its inside is columns 2 to 9 and
        // rows 2 to 5. Attributes are checked too, because blanks take the current text_attr.
        for (int r = 2; r <= 5; ++r) {
            EXPECT_EQ(screen_text(2, r, 8), s(8, ' ')) << r;
            for (int c = 2; c <= 9; ++c) EXPECT_EQ(screen_attr(c, r), 0x1E) << c << "," << r;
            EXPECT_EQ(cells_text(w, r - 2), s(8, ' '));
        }
        EXPECT_EQ(screen_ch(1, 1), 0xDA) << "the frame stays";
        EXPECT_EQ(screen_attr(1, 1), 0x4F);
    }
}

TEST_F(Windows, SavedBackgroundComesBackByteForByte) {
    paint_pattern();
    const std::vector<uint8_t> before = screen_bytes();
    // A local record, because the test looks at its fields after win_free.
    TextWindow w;
    ASSERT_EQ(win_create(3, 4, 30, 15, 3, 1, w), 0);
    win_open(w);
    // Column code -1 centres the text: 20 characters in 26 inner columns start at column 3.
    win_text_at(-1, 2, "covering the pattern", w);
    EXPECT_NE(screen_bytes(), before);
    win_free(w);
    EXPECT_EQ(screen_bytes(), before);
    EXPECT_EQ(w.cells, nullptr);
    EXPECT_EQ(w.save_buf, nullptr);
    EXPECT_EQ(w.mask, nullptr);
    EXPECT_EQ(w.rect.left, 3) << "the record keeps its rect";
    // win_free clears the buffer pointers but leaves the flags alone, so a set save_background
    // does not prove that save_buf exists.
    EXPECT_NE(w.flags & win_flag::save_background, 0);
}

TEST_F(Windows, EachOpenSavesTheScreenAnew) {
    TextWindow& w = create(5, 5, 20, 10, 2, 1);
    paint_pattern();
    win_open(w);
    // The first argument is the direction, 1 for buffer to screen and 0 for screen to buffer. The
    // second picks the buffer, 1 for save_buf and 0 for cells. This call therefore puts the saved
    // background back.
    win_copy_area(1, 1, w); // hide it again
    // Column 6 of row 6 lies under the window. If the second win_open kept the first save,
    // win_free would bring back the old letter instead of the '#'.
    video_mem[2 * (6 * 40 + 6)] = '#';
    const std::vector<uint8_t> second = screen_bytes();
    win_open(w);
    win_free(w);
    EXPECT_EQ(screen_bytes(), second);
}

TEST_F(Windows, FreeWithoutSaveLeavesTheWindowShown) {
    paint_pattern();
    TextWindow w;
    win_create(5, 5, 20, 10, 0, 0, w);
    win_open(w);
    win_text_at(0, 0, "stays", w);
    const std::vector<uint8_t> shown = screen_bytes();
    win_free(w);
    EXPECT_EQ(screen_bytes(), shown);
    EXPECT_FALSE(win_has_buffers(w));
    // The first free has set the pointers to null, which makes a repeat harmless. TearDown relies
    // on this for windows that a test has already freed itself.
    win_free(w); // a second free finds nothing to release
    EXPECT_EQ(screen_bytes(), shown);
}

TEST_F(Windows, MaskedCopyLeavesCoveredCellsAlone) {
    paint_pattern();
    const std::vector<uint8_t> before = screen_bytes();
    TextWindow& w = create(0, 0, 9, 1, 0, 1);
    // The mask is indexed by the window's width of 10, so entry 12 is row 1, column 2. The values
    // 1 and 2 both cover a cell: what counts is that the entry is not zero.
    w.mask[3] = 1;  // row 0, column 3
    w.mask[12] = 2; // row 1, column 2
    w.flags |= win_flag::use_mask;
    win_copy_area(0, 1, w);
    // win_create zero-filled save_buf, so a zero here means the copy skipped the cell. The
    // neighbour at index 4 shows that the copy did run.
    EXPECT_EQ(w.save_buf[2 * 3], 0) << "not saved";
    EXPECT_EQ(w.save_buf[2 * 12], 0);
    EXPECT_EQ(w.save_buf[2 * 4], before[2 * 4]);
    // Dots replace the saved bytes so that the copy back can be told from what the screen already
    // shows.
    std::memset(w.save_buf, '.', size_t(2 * w.width * w.height));
    win_copy_area(1, 1, w);
    EXPECT_EQ(screen_ch(3, 0), before[2 * 3]) << "not restored";
    // The screen offset counts rows of 40 cells, while the same cell in the buffer is number 12 in
    // rows of 10.
    EXPECT_EQ(screen_ch(2, 1), before[2 * (40 + 2)]);
    EXPECT_EQ(screen_ch(4, 0), '.');
    EXPECT_EQ(screen_ch(2, 0), '.');
}

// What each operation saves, in push order. Flags are pushed as their bits.
TEST_F(Windows, StatePushOrders) {
    using Op = void (*)(TextWindow&);
    constexpr uint16_t adv = win_flag::auto_advance, frame = win_flag::has_frame;
    const struct {
        const char* name;
        Op op;
        std::vector<uint16_t> pushed;
    } cases[] = {
        {"copy_area", [](TextWindow& w) { win_copy_area(1, 0, w); }, {adv, frame, 3, 4}},
        {"clear", win_clear, {adv}},
        {"draw_frame", win_draw_frame, {0x1E, adv, frame, 3, 4}},
        {"hdivider", [](TextWindow& w) { win_hdivider(1, 1, w); }, {frame, 0x1E, 3, 4}},
        {"vdivider", [](TextWindow& w) { win_vdivider(1, 2, w); }, {frame, 0x1E, 3, 4}},
        {"refresh_row", [](TextWindow& w) { win_refresh_row(2, &w); }, {adv, frame, 3, 4}},
        {"refresh_col", [](TextWindow& w) { win_refresh_col(2, &w); }, {adv, frame, 4, 3}},
    };
    TextWindow& w = open(2, 2, 20, 10, 1);
    w.text_attr = 0x1E;
    for (const auto& c : cases) {
        // Column and row get different values so their order shows. Only refresh_col is expected
        // to push the row, 4, before the column, 3.
        w.cur_col = 3;
        w.cur_row = 4;
        // A pop leaves the value in the array, so the order can be read after the operation has
        // finished. The filler marks slots that were not used, and the one just past the expected
        // values must still hold it.
        std::fill(win_state_stack, win_state_stack + win_state_capacity, uint16_t(0xEEEE));
        c.op(w);
        const size_t n = c.pushed.size();
        EXPECT_EQ(std::vector<uint16_t>(win_state_stack, win_state_stack + n), c.pushed) << c.name;
        EXPECT_EQ(win_state_stack[n], 0xEEEE) << c.name << " pushed more";
        EXPECT_EQ(win_state_depth, 0) << c.name;
        EXPECT_EQ(w.flags & (adv | frame), adv | frame) << c.name;
        EXPECT_EQ(w.text_attr, 0x1E) << c.name;
    }
    // The last case left the auto_advance bit in slot 0, so a zero there now shows that win_clear
    // pushed the flag in its cleared state and did not skip the push.
    w.flags &= uint16_t(~adv);
    win_clear(w);
    EXPECT_EQ(win_state_stack[0], 0);
    EXPECT_EQ(w.flags & adv, 0);
}

TEST_F(Windows, StateStackRefusesPushesBeyondItsCapacity) {
    for (int i = 0; i < win_state_capacity; ++i) ASSERT_TRUE(win_state_push(uint16_t(100 + i)));
    // Refused pushes are counted. After two of them the next two pops fail as well, which keeps
    // pushes and pops paired, and only the third pop reaches the real top entry. A failed pop
    // leaves its argument unchanged.
    EXPECT_FALSE(win_state_push(7));
    EXPECT_FALSE(win_state_push(8));
    EXPECT_EQ(win_state_depth, win_state_capacity);
    uint16_t v = 42;
    EXPECT_FALSE(win_state_pop(v)) << "the pop of a refused push";
    EXPECT_EQ(v, 42);
    int16_t signed_v = -5;
    EXPECT_FALSE(win_state_pop(signed_v));
    EXPECT_EQ(signed_v, -5);
    for (int i = win_state_capacity - 1; i >= 0; --i) {
        ASSERT_TRUE(win_state_pop(v));
        EXPECT_EQ(v, 100 + i);
    }
    // The stack is empty now, so v keeps 100, the value from the bottom entry popped last.
    EXPECT_FALSE(win_state_pop(v)) << "nothing left";
    EXPECT_EQ(v, 100);
}

TEST_F(Windows, OperationsOnAFullStackStillRestoreTheirWindow) {
    TextWindow& w = open(2, 2, 20, 10, 2);
    // With the stack full, the pushes inside the operations below are refused. Cursor, colour and
    // flags must still come back, so the operations cannot depend on the stack alone to restore
    // them.
    for (int i = 0; i < win_state_capacity; ++i) win_state_push(uint16_t(i));
    w.cur_col = 6;
    w.cur_row = 3;
    w.text_attr = 0x1A;
    const uint16_t flags = w.flags;
    win_clear(w);
    // win_clear has moved the cursor home, so it is set again before the calls that must preserve
    // it.
    w.cur_col = 6;
    w.cur_row = 3;
    win_copy_area(1, 0, w);
    win_draw_frame(w);
    EXPECT_EQ(w.cur_col, 6);
    EXPECT_EQ(w.cur_row, 3);
    EXPECT_EQ(w.text_attr, 0x1A);
    EXPECT_EQ(w.flags, flags);
    EXPECT_EQ(screen_ch(2, 2), 0xC9) << "the frame was drawn";
    EXPECT_EQ(win_state_depth, win_state_capacity);
    // Empties the stack in reverse order, both to check the old entries and because TearDown
    // expects a depth of 0.
    for (int i = win_state_capacity - 1; i >= 0; --i) {
        uint16_t v = 0;
        ASSERT_TRUE(win_state_pop(v));
        ASSERT_EQ(v, i) << "the entries below were not disturbed";
    }
}

TEST_F(Windows, TextAtColumnCodes) {
    // A framed window 36 wide: iw = 34.
    TextWindow& w = open(2, 5, 37, 19, 3);
    // Without auto_advance the cursor stays on the start column, so cur_col shows directly where
    // the text was placed.
    w.flags &= uint16_t(~win_flag::auto_advance);
    struct {
        int code, len, col;
    } cases[] = {
        {0, 5, 0},   {7, 5, 7},   {-1, 34, 0}, {-1, 33, 0},    {-1, 30, 2}, {-1, 40, 0},
        {-1, 5, 14}, {-1, 0, 17}, {-2, 5, 0},  {-3, 5, 29},    {-3, 34, 0}, {-3, 35, 0},
        {-3, 1, 33}, {-7, 5, 0},  {-4, 5, 0},  {-32768, 5, 0},
    };
    for (auto c : cases) {
        const std::string text = s(c.len, 'x');
        win_text_at(int16_t(c.code), 1, text.c_str(), w);
        EXPECT_EQ(w.cur_col, c.col) << "code " << c.code << ", length " << c.len;
    }
}

TEST_F(Windows, TextAtFillsTheRowAndWrapsToTheNext) {
    TextWindow& w = open(0, 0, 39, 24);
    // Five characters fit in columns 35 to 39 and the rest go on at column 0 of row 1. The wrap
    // flag is not set here: text output moves to the next row without it, unlike win_put_char.
    win_text_at(35, 0, "0123456789", w);
    EXPECT_EQ(screen_text(35, 0, 5), "01234");
    EXPECT_EQ(screen_text(0, 1, 5), "56789");
    EXPECT_EQ(w.cur_col, 5);
    EXPECT_EQ(w.cur_row, 1);
    EXPECT_EQ(cells_text(w, 1).substr(0, 5), "56789");
    EXPECT_EQ(screen_attr(0, 1), 0x4E);
}

TEST_F(Windows, EveryByteIsAGlyph) {
    TextWindow& w = open(0, 0, 39, 24);
    // Newline, carriage return and the other control bytes take one cell each and do not move the
    // cursor specially, so six bytes leave it at column 6 of the same row.
    win_text_at(0, 3, "a\nb\r\x01\xff", w);
    EXPECT_EQ(screen_text(0, 3, 6), "a\nb\r\x01\xff");
    EXPECT_EQ(w.cur_row, 3);
    EXPECT_EQ(w.cur_col, 6);
}

TEST_F(Windows, PutCharStopsOnTheLastColumnWithoutWrap) {
    TextWindow& w = open(5, 5, 14, 8, 1); // iw 8
    w.cur_col = 7;
    w.cur_row = 1;
    win_put_char('a', w);
    // Without the wrap flag the cursor stays on the last column, so 'b' replaces 'a' in the same
    // cell. Inner (7, 1) is screen (13, 7), right beside the frame at column 14.
    EXPECT_EQ(w.cur_col, 7);
    EXPECT_EQ(w.cur_row, 1);
    win_put_char('b', w);
    EXPECT_EQ(screen_ch(13, 7), 'b');
    EXPECT_EQ(screen_ch(14, 7), 0xB3) << "the frame is not written";
    EXPECT_EQ(win_advance(w), 0);
    EXPECT_EQ(w.cur_col, 7);
}

TEST_F(Windows, PutCharWithWrapGoesToTheNextLine) {
    TextWindow& w = open(5, 5, 14, 8, 1); // iw 8, ih 2
    w.flags |= win_flag::wrap;
    w.cur_col = 7;
    win_put_char('a', w);
    EXPECT_EQ(w.cur_col, 0);
    EXPECT_EQ(w.cur_row, 1);
    // win_advance returns 1 only when the move scrolled the window. Here it steps one column to
    // the right and returns 0.
    EXPECT_EQ(win_advance(w), 0);
    EXPECT_EQ(w.cur_col, 1);
}

TEST_F(Windows, WrapOnTheLastCellScrollsTheRegion) {
    TextWindow& w = open(5, 5, 14, 8, 1); // iw 8, ih 2
    w.flags |= win_flag::wrap;
    win_text_at(0, 0, "top", w);
    w.cur_col = 0;
    w.cur_row = 1;
    for (char c : std::string("bottom!")) win_put_char(uint8_t(c), w);
    // The eighth character fills the last cell, so the wrap scrolls at once: row 1 moves up to row
    // 0, "top" is lost, and the cursor waits on a blank row 1.
    win_put_char('?', w);
    EXPECT_EQ(cells_text(w, 0), "bottom!?");
    EXPECT_EQ(cells_text(w, 1), s(8, ' '));
    EXPECT_EQ(screen_text(6, 6, 8), "bottom!?");
    EXPECT_EQ(w.cur_col, 0);
    EXPECT_EQ(w.cur_row, 1);
    w.cur_col = 7;
    EXPECT_EQ(win_advance(w), 1);
    EXPECT_EQ(w.cur_row, 1);
}

TEST_F(Windows, TextPastTheEndScrollsUp) {
    TextWindow& w = open(0, 10, 9, 12); // 10 x 3
    win_text_at(0, 0, "first", w);
    win_text_at(0, 1, "second", w);
    w.text_attr = 0x17;
    // "third" fills columns 5 to 9 of the last row. The window then scrolls, "first" drops off the
    // top, and "XYZ" starts the new blank row.
    win_text_at(5, 2, "thirdXYZ", w);
    EXPECT_EQ(screen_text(0, 10, 10), "second    ");
    EXPECT_EQ(screen_text(0, 11, 10), "     third");
    EXPECT_EQ(screen_text(0, 12, 10), "XYZ       ");
    EXPECT_EQ(screen_attr(9, 12), 0x17) << "the new line is blank in text_attr";
    EXPECT_EQ(w.cur_col, 3);
    EXPECT_EQ(w.cur_row, 2);
}

TEST_F(Windows, FillingTheLastLineExactlyScrollsAtOnce) {
    TextWindow& w = open(0, 10, 9, 12);
    win_text_at(0, 1, "middle", w);
    // The scroll happens when the last cell is filled, not when a further character arrives, so a
    // full last line moves up and a blank one takes its place.
    win_text_at(0, 2, "0123456789", w);
    EXPECT_EQ(cells_text(w, 0), "middle    ");
    EXPECT_EQ(cells_text(w, 1), "0123456789");
    EXPECT_EQ(cells_text(w, 2), s(10, ' '));
    EXPECT_EQ(screen_text(0, 11, 10), "0123456789");
    EXPECT_EQ(screen_text(0, 12, 10), s(10, ' '));
    EXPECT_EQ(w.cur_col, 0);
    EXPECT_EQ(w.cur_row, 2);
}

TEST_F(Windows, WithoutScrollingTheLastLineIsOverwritten) {
    TextWindow& w = create(0, 10, 9, 12);
    w.flags &= uint16_t(~win_flag::scroll_enabled);
    win_open(w);
    win_text_at(0, 1, "middle", w);
    win_text_at(0, 2, "0123456789", w);
    // With scrolling off, the cursor returns to the start of the same last row, and the next text
    // overwrites what is there.
    EXPECT_EQ(w.cur_col, 0);
    EXPECT_EQ(w.cur_row, 2);
    win_put_text("ab", w);
    EXPECT_EQ(screen_text(0, 11, 10), "middle    ");
    EXPECT_EQ(screen_text(0, 12, 10), "ab23456789");
    EXPECT_EQ(cells_text(w, 2), "ab23456789");
}

TEST_F(Windows, ScrollWithScrollingOffChangesNothing) {
    TextWindow& w = open(0, 10, 9, 12);
    win_text_at(0, 0, "one", w);
    win_text_at(0, 1, "two", w);
    w.flags &= uint16_t(~win_flag::scroll_enabled);
    // This cell is the bottom left one of the window. If win_scroll repainted from cells even
    // though scrolling is off, the '!' would vanish.
    video_mem[2 * (12 * 40)] = '!'; // a screen cell unlike the window's own
    const std::vector<uint8_t> screen = screen_bytes();
    const std::vector<uint8_t> cells(w.cells, w.cells + 2 * w.width * w.height);
    win_scroll(0, w);
    win_scroll(1, w);
    EXPECT_EQ(screen_bytes(), screen);
    EXPECT_EQ(std::vector<uint8_t>(w.cells, w.cells + 2 * w.width * w.height), cells);
}

TEST_F(Windows, ScrollDownOpensABlankTopLine) {
    TextWindow& w = open(4, 4, 9, 8, 2); // 4 x 3 inside
    win_text_at(0, 0, "aaaa", w);
    win_text_at(0, 1, "bbbb", w);
    // "cccc" fills the last inner row, and with auto_advance on that alone would scroll the window
    // up before the scroll under test.
    w.flags &= uint16_t(~win_flag::auto_advance);
    win_text_at(0, 2, "cccc", w);
    w.text_attr = 0x30;
    // Direction 1 moves the rows down, so "cccc" is pushed out at the bottom. Direction 0 moves
    // them up.
    win_scroll(1, w);
    EXPECT_EQ(screen_text(5, 5, 4), "    ");
    EXPECT_EQ(screen_attr(5, 5), 0x30);
    EXPECT_EQ(screen_text(5, 6, 4), "aaaa");
    EXPECT_EQ(screen_text(5, 7, 4), "bbbb");
    EXPECT_EQ(screen_ch(4, 5), 0xBA) << "the frame is repainted from cells";
    EXPECT_EQ(w.cur_col, 0);
    EXPECT_EQ(w.cur_row, 2) << "the cursor does not move";
}

TEST_F(Windows, ReadCharReadsTheCellsNotTheScreen) {
    TextWindow& w = open(0, 0, 39, 24);
    win_text_at(4, 2, "Q", w);
    video_mem[2 * (2 * 40 + 4)] = 'Z'; // something else painted over it
    w.cur_col = 4;
    w.cur_row = 2;
    EXPECT_EQ(win_read_char(w), 'Q');
}

TEST_F(Windows, CountedTextStopsAtTheCountOrTheEnd) {
    struct {
        const char* text;
        int count;
        const char* shown;
    } cases[] = {{"abcdef", 3, "abc"}, {"abcdef", 0, ""}, {"abcdef", -4, ""},
                 {"ab", 10, "ab"},     {"", 5, ""},       {"abcdef", 6, "abcdef"}};
    for (auto c : cases) {
        // Each case opens another window over the same row and clears it, so text from the case
        // before cannot pass for new output.
        TextWindow& w = open(0, 0, 39, 0);
        w.text_attr = 0x07;
        win_clear(w);
        win_put_text_n(c.text, int16_t(c.count), w);
        // Padding to eight characters also proves that nothing was written after the expected
        // text.
        EXPECT_EQ(screen_text(0, 0, 8), (c.shown + s(8, ' ')).substr(0, 8))
            << '"' << c.text << "\", " << c.count;
        EXPECT_EQ(w.cur_col, int(std::strlen(c.shown)));
    }
}

TEST_F(Windows, RepeatAndVerticalRuns) {
    TextWindow& w = open(0, 0, 39, 24);
    w.cur_col = 2;
    w.cur_row = 1;
    win_repeat_char(4, '=', w);
    EXPECT_EQ(screen_text(0, 1, 8), "  ====  ");
    EXPECT_EQ(w.cur_col, 6);
    win_repeat_char(0, '#', w);
    win_repeat_char(-3, '#', w);
    EXPECT_EQ(w.cur_col, 6);
    w.cur_col = 10;
    w.cur_row = 5;
    w.flags &= uint16_t(~win_flag::auto_advance);
    // A vertical run leaves the cursor on the last cell it wrote, row 7 here, not on the row
    // below. The loop looks one row further at both ends to check the length.
    win_vertical_run(3, '|', w);
    for (int r = 4; r <= 8; ++r) EXPECT_EQ(screen_ch(10, r), r >= 5 && r <= 7 ? '|' : ' ') << r;
    EXPECT_EQ(w.cur_col, 10);
    EXPECT_EQ(w.cur_row, 7);
}

TEST_F(Windows, PrintfFormatsIntoTheWindow) {
    TextWindow& w = open(0, 0, 39, 24);
    EXPECT_EQ(win_printf(w, "%d Left %c%s", 7, '!', "?"), 9);
    EXPECT_EQ(screen_text(0, 0, 9), "7 Left !?");
    // An empty string writes nothing and serves only to move the cursor to row 2.
    win_text_at(0, 2, "", w);
    const std::string wide = s(300, 'w');
    // The return value is the length after the cut. 255 characters on 40 columns fill six rows and
    // 15 cells, so the cursor ends at row 8, column 15.
    EXPECT_EQ(win_printf(w, "%s", wide.c_str()), 255) << "cut to the buffer";
    EXPECT_EQ(w.cur_row, 2 + 255 / 40);
    EXPECT_EQ(w.cur_col, 255 % 40);
}

TEST(WindowColours, AttributesAreMappedForDisplay) {
    Machine mono("", /*mono=*/true);
    video_setup(1, 40, 25);
    TextWindow w;
    win_create(0, 0, 39, 24, 0, 0, w);
    win_open(w); // text_attr 0x4E shows as 0x0F
    win_put_char('m', w);
    EXPECT_EQ(screen_attr(0, 0), 0x0F);
    // The mapped attribute is what goes into the cells too, so a later repaint from them needs no
    // second mapping.
    EXPECT_EQ(w.cells[1], 0x0F);
    EXPECT_EQ(screen_attr(5, 5), 0x0F) << "cleared in the mapped colour";
    win_free(w);
}

TEST_F(Windows, MaskedCellsKeepTheScreenButNotTheCells) {
    TextWindow& w = open(0, 0, 9, 0);
    // The mask is set after win_open has blanked the row, so the covered cell shows a space on the
    // screen while the buffer takes the new character.
    w.mask[1] = 1;
    w.flags |= win_flag::use_mask;
    win_put_text("abc", w);
    w.cur_col = 1;
    win_put_char('X', w);
    EXPECT_EQ(screen_text(0, 0, 3), "a c");
    EXPECT_EQ(w.cells[2], 'X');
}

TEST_F(Windows, CursorCellsOutsideTheWindowAreNull) {
    TextWindow& w = open(5, 5, 14, 8, 1); // inner 8 x 2; the frame is part of the window
    struct {
        // Inner coordinates run from -1 to 8 and from -1 to 2 once the frame is counted. Column 9
        // of row 0 would give buffer index 20, a real cell two rows below the top, so column and
        // row must be checked separately and not only the final index.
        int col, row;
        bool inside;
    } cases[] = {{0, 0, true},    {7, 1, true},          {-1, -1, true}, {8, 2, true},
                 {9, 0, false},   {0, 3, false},         {-2, 0, false}, {0, -2, false},
                 {500, 3, false}, {-30000, 30000, false}};
    for (auto c : cases) {
        w.cur_col = int16_t(c.col);
        w.cur_row = int16_t(c.row);
        CursorCells p = win_cursor_cells(w);
        EXPECT_EQ(p.screen != nullptr, c.inside) << c.col << "," << c.row;
        EXPECT_EQ(p.cell != nullptr, c.inside) << c.col << "," << c.row;
        EXPECT_EQ(p.mask != nullptr, c.inside) << c.col << "," << c.row;
        if (!c.inside) {
            // Reading where there is no cell gives a space, so callers get a usable character
            // without a test for null.
            EXPECT_EQ(win_read_char(w), ' ') << c.col << "," << c.row;
        }
    }
}

TEST_F(Windows, WritesOutsideTheWindowAreDropped) {
    TextWindow& w = open(5, 5, 14, 7); // 10 x 3, no frame
    win_put_text("inside", w);
    w.flags &= uint16_t(~win_flag::auto_advance);
    const std::vector<uint8_t> segment = segment_bytes();
    // The extra width bytes take in part of the spare row, so a write just past the last visible
    // row is noticed as well.
    const std::vector<uint8_t> cells(w.cells, w.cells + 2 * w.width * w.height + w.width);
    struct {
        int col, row;
    } places[] = {{50, 1}, {10, 0}, {0, -1}, {3, 3}, {-20000, 20000}, {20000, 2}, {3, -9}};
    for (auto p : places) {
        // A negative column is a placement code for win_text_at, so -20000 becomes column 0 and
        // only the row is outside. The cursor is set directly below to try the real negative
        // column.
        win_text_at(int16_t(p.col), int16_t(p.row), "oops", w);
        w.cur_col = int16_t(p.col);
        w.cur_row = int16_t(p.row);
        win_put_char('!', w);
        win_repeat_char(20, '#', w);
        // A run down from above the window would come into it.
        if (p.row > 0) win_vertical_run(5, '|', w);
    }
    // One column left of the window, a run must not wrap into it: (-1, 1) would otherwise be index
    // 9, the last cell of row 0.
    w.cur_col = -1;
    w.cur_row = 0;
    win_vertical_run(5, '|', w);
    EXPECT_EQ(segment_bytes(), segment);
    EXPECT_EQ(std::vector<uint8_t>(w.cells, w.cells + 2 * w.width * w.height + w.width), cells);
}

TEST_F(Windows, ARunWithoutAdvanceStopsAtTheRowEnd) {
    paint_pattern();
    TextWindow& w = open(5, 5, 14, 7);
    w.flags &= uint16_t(~win_flag::auto_advance);
    // Taken after the window is open, so later differences come from the text alone.
    const std::vector<uint8_t> screen = screen_bytes();
    win_text_at(7, 0, "ABCDEFGH", w);
    // Right alignment of text wider than the row falls back to column 0, and only the first ten
    // characters fit.
    win_text_at(-3, 1, "long enough to run far past the edge", w);
    EXPECT_EQ(screen_text(12, 5, 3), "ABC");
    EXPECT_EQ(screen_text(5, 6, 10), "long enoug");
    std::vector<uint8_t> now = screen_bytes();
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 40; ++c) {
            if (c >= 5 && c <= 14 && r >= 5 && r <= 7) continue;
            const int i = 2 * (r * 40 + c);
            ASSERT_EQ(now[size_t(i)], screen[size_t(i)]) << c << "," << r;
        }
    }
    EXPECT_EQ(cells_text(w, 2), s(10, ' ')) << "nothing ran on into the next row";

    // A run that starts left of the window comes into it at column 0.
    w.cur_col = -3;
    w.cur_row = 2;
    win_repeat_char(5, '<', w);
    EXPECT_EQ(screen_text(4, 7, 4), std::string(1, char(screen[2 * (7 * 40 + 4)])) + "<< ");
}

TEST_F(Windows, CellsOffTheScreenAreDropped) {
    TextWindow& w = open(30, 20, 39, 24); // 10 x 5
    // Moved so that its right half and bottom rows lie beyond the screen.
    w.rect = Rect{35, 44, 22, 26};
    const std::vector<uint8_t> before = segment_bytes();
    w.flags &= uint16_t(~win_flag::auto_advance);
    for (int16_t r = 0; r < 5; ++r) win_text_at(0, r, "0123456789", w);
    win_copy_area(1, 0, w);
    // The scroll moves the digits of row 4 up to row 3, which is why row 3 still holds text
    // although it lies below the screen.
    win_scroll(0, w);
    std::vector<uint8_t> after = segment_bytes();
    for (int r = 22; r <= 24; ++r) EXPECT_EQ(screen_text(35, r, 5), "01234") << r;
    for (size_t i = 0; i < after.size(); ++i) {
        const int cell = int(i / 2), c = cell % 40, r = cell / 40;
        // Only the visible part of the window may change. A cell written past column 39 would show
        // up at the start of the next screen row, and the whole segment is compared to catch that.
        if (c >= 35 && r >= 22 && r <= 24) continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(cells_text(w, 3), "0123456789") << "the window keeps its own copy";
}

TEST_F(Windows, TheScreenEndsWithTheVideoSegment) {
    // A buffer that starts so late in the segment that only two rows fit.
    video_set_buffer(0xB800, uint16_t(video_segment_bytes - 2 * 40 * 2));
    TextWindow& w = create(0, 0, 39, 24);
    w.cur_row = 1;
    w.cur_col = 39;
    EXPECT_NE(win_cursor_cells(w).screen, nullptr);
    w.cur_row = 2;
    w.cur_col = 0;
    // Screen and cell addresses are judged apart: a row that has no video memory still has its
    // place in the window's buffer, so text written there is kept.
    EXPECT_EQ(win_cursor_cells(w).screen, nullptr);
    EXPECT_NE(win_cursor_cells(w).cell, nullptr);
    win_open(w);
    win_text_at(0, 24, "last row", w);
    EXPECT_EQ(cells_text(w, 24).substr(0, 8), "last row");
    // Column 39 of row 1 is the last cell that still fits in the segment. win_open blanked it, and
    // the text on row 24 did not reach it.
    EXPECT_EQ(screen_ch(39, 1), ' ');
}

TEST_F(Windows, AWindowWithoutBuffersIgnoresEverything) {
    TextWindow freed;
    win_create(2, 2, 20, 10, 3, 1, freed);
    win_open(freed);
    win_free(freed);
    // Painted after the free, because releasing a window that saved its background writes to the
    // screen.
    paint_pattern();
    const std::vector<uint8_t> screen = screen_bytes();
    // A zeroed record has null buffer pointers and a size of zero. The freed one keeps its rect
    // and flags, so the calls must look at the buffers to know that there is nothing to draw.
    TextWindow never{};
    for (TextWindow* w : {&freed, &never}) {
        win_open(*w);
        win_clear(*w);
        win_put_char('x', *w);
        win_put_text("text", *w);
        win_text_at(-1, 0, "centred", *w);
        win_printf(*w, "%d", 12);
        win_repeat_char(5, '-', *w);
        win_vertical_run(5, '|', *w);
        win_scroll(0, *w);
        win_scroll(1, *w);
        win_copy_area(1, 0, *w);
        win_copy_area(0, 1, *w);
        win_draw_frame(*w);
        EXPECT_EQ(win_advance(*w), 0);
        EXPECT_EQ(win_read_char(*w), ' ');
        CursorCells p = win_cursor_cells(*w);
        EXPECT_EQ(p.screen, nullptr);
        EXPECT_EQ(p.cell, nullptr);
        EXPECT_EQ(p.mask, nullptr);
        win_free(*w);
    }
    EXPECT_EQ(screen_bytes(), screen);
}

TEST_F(Windows, InvalidScrollDirectionsChangeNothing) {
    TextWindow& w = open(0, 0, 9, 2);
    win_text_at(0, 0, "keep", w);
    const std::vector<uint8_t> cells(w.cells, w.cells + 2 * w.width * w.height);
    // Only 0 and 1 are directions. Other values must not be taken for "not 0, so down".
    for (int16_t d : std::initializer_list<int16_t>{2, -1, 0x7FFF}) win_scroll(d, w);
    EXPECT_EQ(std::vector<uint8_t>(w.cells, w.cells + 2 * w.width * w.height), cells);
}
