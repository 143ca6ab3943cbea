// Screen set-up, colours for monochrome displays and the hardware cursor.
#include "tests/support.h"

#include "platform/pc.h"
#include "screen/video.h"

TEST(Video, ColourStartUpUsesB800AndKeepsAttributes) {
    Machine m;
    video_setup(1, 40, 25);
    EXPECT_EQ(startup_mode, 3);
    EXPECT_EQ(video_segment, 0xB800);
    EXPECT_EQ(video_offset, 0);
    EXPECT_EQ(video_mem, pc_video_memory(0xB800));
    EXPECT_EQ(bios_get_mode(), 1);
    EXPECT_EQ(screen_cols, 40);
    EXPECT_EQ(screen_rows, 25);
    for (int a : {0x1F, 0x74, 0x8E, 0x01}) {
        EXPECT_EQ(attr_for_display(Attr(a)), a);
        EXPECT_EQ(attr_reversed_on_mono(Attr(a)), a);
    }
    video_restore();
    EXPECT_EQ(bios_get_mode(), 3);
}

TEST(Video, MonochromeStartUpMapsEveryAttribute) {
    Machine m("", /*mono=*/true);
    video_setup(1, 40, 25);
    EXPECT_EQ(startup_mode, 7);
    EXPECT_EQ(video_segment, 0xB000);
    struct {
        int in, out;
    } cases[] = {{0x70, 0x70}, {0x1F, 0x0F}, {0x74, 0x70}, {0x8E, 0x8F}, {0x01, 0x07}, {0x7F, 0x78},
                 {0xF0, 0xF0}, {0x00, 0x07}, {0x2F, 0x0F}, {0x5E, 0x0F}, {0x1E, 0x0F}, {0x4E, 0x0F},
                 {0xCE, 0x8F}, {0x8F, 0x8F}, {0x24, 0x07}, {0x2E, 0x0F}};
    for (auto c : cases) EXPECT_EQ(attr_for_display(Attr(c.in)), c.out) << std::hex << c.in;
    // What stands apart by colour alone: the paragraphs, their marks, Learn's marked capitals.
    struct {
        int in, out;
    } reversed[] = {{0x1E, 0x70}, {0x4E, 0x70}, {0xCE, 0xF0}, {0x24, 0x70}};
    for (auto c : reversed) {
        EXPECT_EQ(attr_for_display(attr_reversed_on_mono(Attr(c.in))), c.out) << std::hex << c.in;
    }
    video_restore();
    EXPECT_EQ(bios_get_mode(), 7);
}

// What the colour screen sets apart, the monochrome one shows apart too: each cursor in a
// look that does not depend on blinking, each mark apart from the text beside it.
TEST(Video, MonochromeScreensKeepCursorMarksAndTextApart) {
    struct {
        const char* what;
        const char* lessons;
        const char* keys;
        int col, row;           // the cursor or the mark
        int text_col, text_row; // the text beside it
        bool steady;            // apart even in the blink's off phase
    } cases[] = {
        {"Learn's marked capital", "lesson_set", "l Enter", 0, 7, 1, 7, true},
        {"Practice's cursor", "practice", "p Enter", 0, 8, 1, 8, true},
        {"Apply's cursor", "apply", "a Enter", 0, 1, 1, 1, true},
        {"the correction pass's cursor", "apply", "a Enter Space x Space x", 0, 1, 1, 1, true},
        // On the colour screen too the marks differ from the text only by blinking.
        {"the correction pass's mark", "apply", "a Enter Space x Space x", 2, 1, 1, 1, false},
    };
    for (auto c : cases) {
        for (bool mono : {false, true}) {
            std::vector<std::string> args = {"--lessons", fixture_path(c.lessons)};
            if (mono) args.push_back("--mono");
            RunResult r = run_quillby(c.keys, args);
            ASSERT_TRUE(r.dump.valid) << c.what << r.err;
            int mark = r.dump.attr(c.col, c.row), text = r.dump.attr(c.text_col, c.text_row);
            EXPECT_NE(mark, text) << c.what << (mono ? " in mono" : " in colour");
            bool steady_apart = (mark & 0x7F) != (text & 0x7F);
            EXPECT_TRUE(steady_apart || !c.steady) << c.what << (mono ? " in mono" : " in colour");
        }
    }
}

// The boxes show as every colour maps on a display without colour, whatever colour the
// paragraph under them has: the score line and the notice's text as bright as the rest.
TEST(Video, MonochromeBoxesKeepTheMappedLook) {
    struct {
        const char* what;
        const char* lessons;
        const char* keys;
        int row; // a row of text inside the box
    } cases[] = {
        {"Practice's score line", "practice", "p Enter Space", 7},
        {"Apply's score line", "apply", "a Enter Space", 7},
        {"the notice of a missing lesson", "lesson_set", "l End Up Enter", 10},
    };
    for (auto c : cases) {
        RunResult r = run_quillby(c.keys, {"--lessons", fixture_path(c.lessons), "--mono"});
        ASSERT_TRUE(r.dump.valid) << c.what << r.err;
        for (int col = 3; col <= 36; ++col)
            EXPECT_EQ(r.dump.attr(col, c.row), 0x0F) << c.what << ", column " << col;
    }
}

TEST(Video, ModeFoundAtStartUpDecidesTheModeRestored) {
    struct {
        uint8_t found;
        uint16_t startup, restored, segment;
        bool mapped;
    } cases[] = {{2, 2, 2, 0xB800, true},
                 {3, 3, 3, 0xB800, false},
                 {1, 3, 3, 0xB800, false},
                 {0, 3, 3, 0xB800, false},
                 {0x13, 3, 3, 0xB800, false}};
    for (auto c : cases) {
        Machine m;
        bios_set_mode(c.found);
        video_setup(1, 40, 25);
        EXPECT_EQ(startup_mode, c.startup) << int(c.found);
        EXPECT_EQ(video_segment, c.segment) << int(c.found);
        EXPECT_EQ(attr_for_display(0x1F) != 0x1F, c.mapped) << int(c.found);
        video_restore();
        EXPECT_EQ(bios_get_mode(), c.restored) << int(c.found);
    }
}

TEST(Video, SetupParksTheCursorBelowTheScreen) {
    Machine m;
    bios_set_cursor(5, 7);
    video_setup(1, 40, 25);
    uint8_t col = 99, row = 99;
    bios_get_cursor(col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 40);             // the row number is the column count
    EXPECT_EQ(saved_cursor_col, 0); // the position right after the mode set
    EXPECT_EQ(saved_cursor_row, 0);
    EXPECT_FALSE(pc_screen().cursor_visible);
    cursor_restore();
    EXPECT_TRUE(pc_screen().cursor_visible);
}

TEST(Video, SetupClearsTheScreenToGreyBlanks) {
    Machine m;
    video_setup(1, 40, 25);
    Screen s = pc_screen();
    ASSERT_EQ(s.cols, 40);
    ASSERT_EQ(s.rows, 25);
    for (int i = 0; i < 40 * 25; ++i) {
        ASSERT_EQ(s.cells[2 * i], ' ');
        ASSERT_EQ(s.cells[2 * i + 1], 0x07);
    }
}

TEST(Video, RowQueryFollowsTheFont) {
    Machine m;
    EXPECT_EQ(video_query_rows(), 25);
    video_setup_rows(80, 50);
    EXPECT_EQ(screen_rows, 50);
    EXPECT_EQ(pc_screen().rows, 50);
    EXPECT_EQ(bios_data_word(0x87) & 1, 0); // the control byte is put back after the load
    video_setup_rows(80, 25);
    EXPECT_EQ(screen_rows, 25);
    EXPECT_EQ(bios_get_mode(), 3);
}

TEST(Video, RowSetupLeavesAMonochromeDisplayAlone) {
    Machine m("", /*mono=*/true);
    video_setup_rows(80, 50);
    EXPECT_EQ(screen_rows, 25);
    EXPECT_EQ(bios_get_mode(), 7);
}

TEST(Video, AttrSwapGivesInverseVideo) {
    EXPECT_EQ(attr_swap(0x1F), 0x71);
    EXPECT_EQ(attr_swap(0x8E), 0x68);
    EXPECT_EQ(attr_swap(0x07), 0x70);
}

TEST(Video, CursorShapesFollowTheDisplay) {
    struct {
        bool mono;
        int16_t index;
        uint16_t shape;
    } cases[] = {{false, 0, 0x0607}, {false, 1, 0x0407}, {false, 2, 0x0107},
                 {true, 0, 0x090A},  {true, 1, 0x060A},  {true, 2, 0x010A}};
    for (auto c : cases) {
        Machine m("", c.mono);
        video_setup(1, 40, 25);
        cursor_shape(c.index);
        EXPECT_EQ(bios_cursor_shape(), c.shape) << c.mono << " " << c.index;
    }
}
