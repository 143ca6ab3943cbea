/*
 * Runs the lesson picker and the article picker on scripted keys and mouse events, then checks the
 * cells on the screen, the value returned and the text loaded. Where finishes() is expected to be
 * false, the picker must still be waiting when the script runs out, so its page can be read; where
 * true, it must have returned. Positions are worked out from the entry's index, and the bar is
 * found by its colour, since its blocks are drawn beside the other entries too. The lesson, the
 * article and the screen are shared state, so start() comes before the picker in each scripted
 * case.
 */
#include "tests/activity_support.h"
#include "tests/lessons_support.h"

#include "lessons/picker.h"

#include <string>

namespace {

// Screen cells counted from 0: where the four-block bar begins, where the label begins, and the
// row both stand on.
struct Place {
    int bar_col, label_col, row;
};

// Entries 0-9 fill the left column and 10-19 the right, on every second row from 3; entry 20, Main
// Menu, stands below the right column. Entry 12 gives {22, 27, 3 + 2 * 2}, so "Lesson 13" covers
// columns 27-35 of row 7. The mouse scripts below rely on these numbers.
Place lesson_entry(int i) {
    if (i < 10) return {2, 7, 3 + 2 * i};
    if (i < 20) return {22, 27, 3 + 2 * (i - 10)};
    return {22, 27, 23};
}

// Entries count from 0 and lesson names from 1, so entry 12 is "Lesson 13". Values returned by the
// picker are entries, not lesson numbers.
std::string lesson_label(int i) {
    return i < 20 ? "Lesson " + std::to_string(i + 1) : "Main Menu";
}

TEST(LessonCaptions, SubjectsWithTheirBlanksFillFortyColumns) {
    struct Case {
        const char* subject;
        // Leading blanks, listed and not computed, because the captions are not all centred by one
        // rounding: "The pronoun I" has 13 letters and blanks and stands after 12, while half of
        // the 27 left over would be 13.
        size_t blanks;
    } cases[] = {
        {"The first word of a sentence", 5},
        {"The pronoun I", 12},
        {"The names of people", 9},
        {"The days of the week", 9},
        {"The months of the year", 8},
        {"Holidays", 15},
        {"Names of streets", 11},
        {"Names of cities and states", 6},
        {"Names of countries and continents", 2},
        {"Names of buildings", 10},
        {"First word of greetings and closings", 1},
        {"First and important words in titles", 2},
        {"The first word in quotations", 5},
        {"First word of each line in most poems", 1},
        {"The titles of people", 10},
        {"Names of organizations", 9},
        {"Names of mountains, rivers, and lakes", 1},
        {"Product brand names", 10},
        {"Sacred names", 13},
        {"Languages and nationalities", 7},
        {"Return to main menu", 11},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string expected = std::string(cases[i].blanks, ' ') + cases[i].subject;
        // Adds the trailing blanks: "Holidays" is 15 + 8 = 23 characters long and gets 17 more.
        // The comparison is therefore of whole 40-column rows, blanks included.
        expected.resize(40, ' ');
        EXPECT_EQ(std::string(lesson_captions[i]), expected) << "entry " << i;
    }
}

// A teacher's own lesson names itself in its heading; other headings keep the built-in caption.
TEST(LessonCaptions, ComeFromAHeadingThatNamesTheLesson) {
    struct Case {
        const char* heading;
        std::string caption; // trimmed; "" for the built-in one
    } cases[] = {
        {"Lesson 3: Pets and their names", "Pets and their names"},
        {"Lesson 3:   Pets  ", "Pets"},
        {"Lesson 3: The names of people", ""},
        {"Lesson 3: The Names of People", ""}, // the same caption written as a title
        {"Lesson 3: The Names of Pets", "The Names of Pets"},
        {"Lesson 3", ""},
        {"Lesson 3:", ""},
        {"Lesson 4: Pets", ""},
        {"lesson 3: Pets", ""},
        {"", ""},
        {"Lesson 3: A caption far too long to fit on the top row of the screen",
         "A caption far too long to fit on the top"},
    };
    for (const Case& c : cases) {
        std::string dir = temp_dir();
        // LEARN.3 is Lesson 3, which is entry 2 in the caption calls below. The directory is new
        // for each case, so no heading from the case before can be picked up.
        write_text(dir + "/LEARN.3", std::string(c.heading) + "\nRule\n");
        lessons_set_dir(dir);
        lesson_captions_load();
        std::string caption = lesson_caption(2);
        EXPECT_EQ(caption.size(), 40u) << c.heading;
        if (c.caption.empty()) {
            EXPECT_EQ(caption, lesson_captions[2]) << c.heading;
        } else {
            EXPECT_EQ(lesson_caption_trimmed(2), c.caption) << c.heading;
            size_t left = caption.find_first_not_of(' ');
            // Right margin less left margin: "Pets" leaves 36 blanks, 18 on either side, and an
            // odd remainder may put one more on the right. Both are cast to int first, as an
            // unsigned difference would wrap round when the left margin is the larger.
            EXPECT_LE(int(caption.size() - c.caption.size() - left) - int(left), 1) << "centred";
        }
        EXPECT_EQ(std::string(lesson_caption(3)), lesson_captions[3]) << "no LEARN.4 there";
    }
}

TEST(SelectBar, FourFullBlocks) {
    EXPECT_STREQ(select_bar, "\xDB\xDB\xDB\xDB");
}

// Finds the bar in the lesson list by colour alone, so the tests need not know how the picker
// keeps its position.
class LessonPicker : public LessonPages {
  protected:
    // The entry whose bar is bright; -1 unless exactly one is.
    int bright_entry(int bg) const {
        // Holds -1 while no bright bar has been seen, an entry once one has, and 99 after a
        // second. 99 lies outside 0-20, so it cannot be taken for an entry, and a third bright bar
        // leaves it at 99.
        int found = -1;
        for (int i = 0; i <= 20; ++i) {
            Place p = lesson_entry(i);
            int a = m->attr(p.bar_col, p.row);
            // An attribute is background * 16 + foreground: on background 2 the bright bar is 0x2F
            // and the others 0x27. A bar cell of another colour means the page is not the intact
            // picker, and the search gives up with -1.
            if (a == bg * 16 + 0x0F)
                found = found < 0 ? i : 99;
            else if (a != bg * 16 + 0x07)
                return -1;
        }
        return found == 99 ? -1 : found;
    }
};

TEST_F(LessonPicker, PageLayoutInTheCallersColours) {
    struct Colours {
        int16_t fg, bg;
    } callers[] = {{15, 2}, {15, 1}};
    for (Colours c : callers) {
        SCOPED_TRACE("background " + std::to_string(c.bg));
        start("");
        EXPECT_FALSE(finishes([&] { pick_lesson(c.fg, c.bg); }));
        const int label = c.bg * 16 + c.fg;
        for (int i = 0; i <= 20; ++i) {
            Place p = lesson_entry(i);
            std::string name = lesson_label(i);
            // Reads one cell past the label, so that "Lesson 1" followed by a stray digit would
            // not pass.
            EXPECT_EQ(text(p.label_col, p.row, int(name.size()) + 1), name + " ") << i;
            EXPECT_EQ(m->attr(p.label_col, p.row), label) << i;
            EXPECT_EQ(text(p.bar_col, p.row, 4), select_bar) << i;
        }
        EXPECT_EQ(bright_entry(c.bg), 0);
        EXPECT_EQ(m->row_text(0), lesson_captions[0]);
        for (int col = 0; col < 40; ++col) EXPECT_EQ(m->attr(col, 0), label);
        // Row 24 must be blank, and its last cell below must have the label colour, which shows
        // that the clearing reached the bottom right corner.
        EXPECT_EQ(m->row_text(24), std::string(40, ' '));
        EXPECT_EQ(m->attr(39, 24), label) << "the page is cleared in the label colour";
    }
}

TEST_F(LessonPicker, KeysMoveTheBar) {
    struct Case {
        const char* keys;
        int entry;
    } cases[] = {
        {"", 0},
        {"Up", 0},
        {"Down", 1},
        {"Down Down Up", 1},
        {"Left", 0},
        {"Right", 10},
        {"Right Right", 10},
        {"Right Left", 0},
        {"End", 20},
        {"End Down", 20},
        {"End Up", 19},
        {"End Left", 10}, // from Main Menu to Lesson 11
        {"End Right", 20},
        {"End Home", 0},
        {"Right Down Down Down Down", 14},
        {"Right Down Down Down Down Right", 14}, // Right on Lesson 15 does nothing
        {"Down Down Down Down Down Down Down Down Down Down", 10},
        {"Right Down Down Down Down Down Down Down Down Down Down", 20},
        {"Down x Space Tab F1 PgDn C-Left Backspace click:7,4 dclick:37,23", 1},
    };
    // The bar stops at both ends and does not wrap, but Down runs on from the foot of the left
    // column to the head of the right: ten Downs from entry 0 reach entry 10. In the last case
    // click:7,4 falls on the blank row between entries and dclick:37,23 beyond "Main Menu", which
    // ends in column 35.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        start(c.keys);
        EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
        EXPECT_EQ(bright_entry(2), c.entry);
        EXPECT_EQ(m->row_text(0), lesson_captions[c.entry]);
    }
}

TEST_F(LessonPicker, OtherKeysAndTheMouseChangeNothingOnScreen) {
    start("Down");
    EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
    std::vector<uint8_t> before = cells();
    // The same first key as the reference run, then input that must have no effect. Column 20 of
    // row 3 lies between "Lesson 1", ending in column 14, and the right bar at 22; column 1 of row
    // 5 is left of the bar. C-Right must not act as Right.
    start("Down x Space Tab F1 PgDn C-Right Ins Del click:20,3 rclick:1,5");
    EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
    EXPECT_EQ(cells(), before);
}

TEST_F(LessonPicker, EscOrMainMenuReturnsTwenty) {
    const char* scripts[] = {"Esc", "Down Down Right Esc", "End Enter", "End Left Esc"};
    for (const char* keys : scripts) {
        SCOPED_TRACE(keys);
        start(keys);
        int16_t result = -1;
        EXPECT_TRUE(finishes([&] { result = pick_lesson(15, 2); }));
        // ESC and Main Menu give the same value, so a caller needs one test for leaving: 20 is no
        // lesson.
        EXPECT_EQ(result, 20);
        EXPECT_EQ(lesson.rule.line_count, 0) << "nothing was loaded";
    }
}

TEST_F(LessonPicker, EnterLoadsTheLessonAndReopeningStartsAtLessonOne) {
    start("Down Enter");
    int16_t result = -1;
    EXPECT_TRUE(finishes([&] { result = pick_lesson(15, 2); }));
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(lesson.rule.lines[0], "The word I is a capital.");
    // The script was used up by the first call, so this second one shows its opening state. The
    // bar must be on entry 0, not on the entry 1 just taken.
    EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
    EXPECT_EQ(bright_entry(2), 0);
}

TEST_F(LessonPicker, MissingLessonShowsTheNoticeThenThePickerAsItWas) {
    start("Down Down Down Down Down Down");
    EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
    std::vector<uint8_t> before = cells();

    // Six Downs reach entry 6, whose lesson the fixture lacks. Enter brings up the notice and x
    // closes it, so the page can be compared with the one taken before.
    start("Down Down Down Down Down Down Enter x");
    watch_input_wait();
    EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(bright_entry(2), 6);

    // While it waited, the box stood over the middle of the page and nothing else changed.
    ASSERT_FALSE(screen_at_input_wait.empty());
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 40; ++c) {
            // Two bytes a cell, the character and then its attribute, row by row. Column 2 of row
            // 8 is cell 322, so its character is byte 644 and its attribute byte 645.
            size_t i = size_t(2 * (r * 40 + c));
            bool in_box = r >= 8 && r <= 16 && c >= 2 && c <= 37;
            if (in_box) {
                int frame = r == 8 || r == 16 || c == 2 || c == 37;
                // Black on red for the frame and for columns 7-31 of row 14, yellow on red for the
                // rest of the box.
                EXPECT_EQ(screen_at_input_wait[i + 1],
                          frame || (r == 14 && c >= 7 && c <= 31) ? 0x40 : 0x4E)
                    << "cell " << c << "," << r;
            } else {
                ASSERT_EQ(screen_at_input_wait[i], before[i]) << "cell " << c << "," << r;
                ASSERT_EQ(screen_at_input_wait[i + 1], before[i + 1]) << "cell " << c << "," << r;
            }
        }
    }
}

TEST_F(LessonPicker, AfterTheNoticeThePickerGoesOn) {
    // The Esc closes the notice and must not also leave the picker. The bar is still on entry 6,
    // so Down Enter takes entry 7.
    start("Down Down Down Down Down Down Enter Esc Down Enter");
    int16_t result = -1;
    EXPECT_TRUE(finishes([&] { result = pick_lesson(15, 2); }));
    EXPECT_EQ(result, 7);
    EXPECT_STREQ(lesson.examples[0].lines[0], "~Closed group.");
}

// The article list has one column, with entry i on row 4 + 2 * i and its bar in column 2. The
// colours are fixed at red because these tests pass 15 and 4 to the picker.
class ArticlePicker : public LessonPages {
  protected:
    void start_with(const std::string& keys, const std::string& fixture = "articles") {
        start(keys, fixture);
    }
    // count is the number of articles and also the index of Main Menu, which follows them; hence
    // the loop includes it. Results are as in the lesson list: -1 unless exactly one bar is
    // bright.
    int bright_entry(int count) const {
        int found = -1;
        for (int i = 0; i <= count; ++i) {
            int a = m->attr(2, 4 + 2 * i);
            if (a == 0x4F)
                found = found < 0 ? i : 99;
            else if (a != 0x47)
                return -1;
        }
        return found == 99 ? -1 : found;
    }
};

TEST_F(ArticlePicker, PageLayout) {
    start_with("");
    EXPECT_FALSE(finishes([] { pick_article(15, 4); }));
    EXPECT_EQ(m->row_text(0), std::string(40, ' ')) << "no caption row";
    EXPECT_EQ(m->row_text(1), "   Please select an article to apply    ");
    EXPECT_EQ(m->attr(3, 1), 0x4E);
    EXPECT_EQ(m->attr(39, 24), 0x4E) << "the page is cleared in yellow on red";
    const char* labels[] = {"Three blanks before the title",
                            "Title two",
                            "",
                            "One line only",
                            "A title much longer than thirty-",
                            "Line 0.",
                            "CR LF title",
                            "Main Menu"};
    for (int i = 0; i < 8; ++i) {
        std::string label = labels[i];
        EXPECT_EQ(text(7, 4 + 2 * i, int(label.size())), label) << i;
        // An empty title still has its bar and its place in the list, but no label cell whose
        // colour could be checked.
        if (!label.empty()) {
            EXPECT_EQ(m->attr(7, 4 + 2 * i), 0x4F) << i;
        }
        EXPECT_EQ(text(2, 4 + 2 * i, 4), select_bar) << i;
    }
    EXPECT_EQ(bright_entry(7), 0);
    // From column 7 to the right edge there are 33 cells, and the title fills them all. Its row is
    // 4 + 2 * 4 = 12, and row 13 must stay blank.
    EXPECT_EQ(text(7, 12, 33), "A title much longer than thirty-t");
    EXPECT_EQ(m->row_text(13), std::string(40, ' ')) << "the rest of a long title is cut";
    // Main Menu is entry 7, on row 18; row 20 is where a further entry would stand.
    EXPECT_EQ(m->row_text(20), std::string(40, ' '));
}

TEST_F(ArticlePicker, KeysMoveTheBar) {
    struct Case {
        const char* keys;
        int entry;
    } cases[] = {
        {"Up", 0},
        {"Down", 1},
        {"Down Down Up", 1},
        {"End", 7},
        {"End Down", 7},
        {"End Up", 6},
        {"End Home", 0},
        {"Down Right", 1},
        {"Down Left", 1},
        {"x Space F2", 0},
        {"Down click:7,11 PgUp", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        start_with(c.keys);
        EXPECT_FALSE(finishes([] { pick_article(15, 4); }));
        EXPECT_EQ(bright_entry(7), c.entry);
    }
}

TEST_F(ArticlePicker, EnterLoadsTheArticle) {
    start_with("Down Enter");
    int16_t result = -1;
    EXPECT_TRUE(finishes([&] { result = pick_article(15, 4); }));
    EXPECT_EQ(result, 1);
    ASSERT_EQ(article_text.line_count, 2);
    EXPECT_STREQ(article_text.lines[1], "Last line without a line end");
}

TEST_F(ArticlePicker, EscOrMainMenuReturnsTheCount) {
    const char* scripts[] = {"Esc", "Down Down Esc", "End Enter"};
    for (const char* keys : scripts) {
        SCOPED_TRACE(keys);
        start_with(keys);
        int16_t result = -1;
        EXPECT_TRUE(finishes([&] { result = pick_article(15, 4); }));
        // Seven articles are entries 0-6, so 7 means leaving, whether by ESC or by Main Menu.
        EXPECT_EQ(result, 7);
        EXPECT_EQ(article_text.line_count, 0);
    }
}

TEST_F(ArticlePicker, ArticleGoneSinceStartUpKeepsThePicker) {
    start_with("Down");
    EXPECT_FALSE(finishes([] { pick_article(15, 4); }));
    std::vector<uint8_t> before = cells();
    start_with("Down Enter");
    // Changed after the start and before the picker runs, so the titles are still listed while the
    // files behind them cannot be found. The script ends with Enter: a notice waiting for a key
    // would still be on the screen and make the cells differ.
    lessons_set_dir(fixture_path("lesson_set")); // no article files there
    EXPECT_FALSE(finishes([] { pick_article(15, 4); }));
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(article_text.line_count, 0);
}

TEST_F(ArticlePicker, NoArticlesOnlyMainMenu) {
    const char* scripts[] = {"Enter", "Esc", "Down Up Enter"};
    for (const char* keys : scripts) {
        SCOPED_TRACE(keys);
        start_with(keys, "lesson_set");
        int16_t result = -1;
        EXPECT_TRUE(finishes([&] { result = pick_article(15, 4); }));
        // With no articles Main Menu is entry 0, so 0 here means leaving and not the first
        // article. The value must be read against the count.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(text(7, 4, 10), "Main Menu ");
        EXPECT_EQ(m->attr(2, 4), 0x4F);
        EXPECT_EQ(m->row_text(6), std::string(40, ' '));
    }
}

} // namespace

namespace {

// Pointing at an entry moves the bar there and shows its subject; only a left click, or
// ENTER, takes it: a click of another button points. Pointing beside the entries leaves the bar
// where it was.
TEST_F(LessonPicker, PointingMovesTheBarAndOnlyTheLeftButtonTakes) {
    const struct {
        const char* keys;
        int bright; // the bar left bright, while the picker still waits
    } waiting[] = {
        {"move:7,5", 1},
        {"move:30,7", 12},
        {"move:30,7 move:20,12", 12},
        {"rclick:7,5", 1},
        {"move:7,5 rclick:30,9 mclick:2,3", 0}, // another button points, as a move does
    };
    // Where the last event falls beside the entries, as at 20,12, the bar stays on the entry
    // pointed at before. In the last script it goes from entry 1 to 13 and then to 0, so both
    // other buttons are shown to point without taking.
    for (const auto& c : waiting) {
        SCOPED_TRACE(c.keys);
        start(c.keys);
        EXPECT_FALSE(finishes([&] { pick_lesson(15, 2); }));
        EXPECT_EQ(bright_entry(2), c.bright);
        EXPECT_EQ(m->row_text(0), lesson_caption(int16_t(c.bright)));
    }
    start("move:7,5 Enter");
    int16_t result = -1;
    EXPECT_TRUE(finishes([&] { result = pick_lesson(15, 2); }));
    EXPECT_EQ(result, 1);
}

// A click on an entry, from its bar to the end of its label, takes it as ENTER does.
TEST_F(LessonPicker, AClickOnAnEntryTakesIt) {
    struct Case {
        const char* keys;
        int result;
    } cases[] = {
        {"click:7,5", 1},              // the first letter of "Lesson 2"
        {"click:14,5", 1},             // its last
        {"click:2,3", 0},              // the bar of Lesson 1
        {"click:35,7", 12},            // the last digit of "Lesson 13"
        {"End click:22,3", 10},        // wherever the bar was
        {"dclick:27,23", 20},          // "Main Menu"
        {"rclick:10,9 click:10,9", 3}, // only the left button takes it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        start(c.keys);
        int16_t result = -1;
        EXPECT_TRUE(finishes([&] { result = pick_lesson(15, 2); }));
        EXPECT_EQ(result, c.result);
        // A lesson must be loaded for results 0-19 and none for 20, so both directions are checked
        // at once.
        EXPECT_EQ(lesson.rule.line_count > 0, c.result < 20);
    }
}

TEST_F(LessonPicker, AClickBesideAnEntryDoesNothing) {
    // Near misses: the cell after "Lesson 2", the row between two entries, the cell left of a bar,
    // the cell after "Main Menu", and the caption row. The Down first moves the bar off entry 0,
    // so a picker that fell back to its opening state would be noticed.
    for (const char* click :
         {"click:15,5", "click:6,4", "click:1,3", "click:36,23", "click:20,0"}) {
        SCOPED_TRACE(click);
        start(std::string("Down ") + click);
        EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
        EXPECT_EQ(bright_entry(2), 1);
        EXPECT_EQ(lesson.rule.line_count, 0);
    }
}

// A missing lesson: the bar is on the entry clicked while the notice shows, and stays there.
std::vector<uint8_t> screen_at_last_idle;

TEST_F(LessonPicker, AClickOnAMissingLessonShowsTheNoticeWithTheBarOnIt) {
    start("click:27,21 x"); // Lesson 20, below the notice
    // The vector outlives a run, so it is emptied first; otherwise an old picture could pass the
    // check that the hook was called.
    screen_at_last_idle.clear();
    set_idle_hook([] { // the last call is in the notice's wait
        Screen s = pc_screen();
        screen_at_last_idle.assign(s.cells, s.cells + 2 * s.cols * s.rows);
    });
    EXPECT_FALSE(finishes([] { pick_lesson(15, 2); }));
    EXPECT_EQ(bright_entry(2), 19);
    ASSERT_FALSE(screen_at_last_idle.empty());
    EXPECT_EQ(screen_at_last_idle[2 * (8 * 40 + 3)], 0xDF) << "the notice's frame";
    // Byte 2 * (21 * 40 + 22) + 1 = 1725 is the attribute of the right column's bar on row 21. The
    // box ends on row 16, so this bar can be seen while the notice is up.
    EXPECT_EQ(screen_at_last_idle[2 * (21 * 40 + 22) + 1], 0x2F) << "the bar on Lesson 20";
    EXPECT_EQ(screen_at_last_idle[2 * (3 * 40 + 2) + 1], 0x27) << "not on Lesson 1";
}

TEST_F(ArticlePicker, AClickOnAnEntryTakesIt) {
    struct Case {
        const char* keys;
        int result;
    } cases[] = {
        {"click:7,6", 1},   {"click:2,4", 0},
        {"click:39,12", 4}, {"click:0,13", 4}, // the end of a long title, on the row below
        {"click:14,13", 4}, {"click:9,18", 7}, // "Main Menu"
    };
    // The long title of entry 4 can be clicked as if it had been written in full: 33 cells on row
    // 12, then columns 0-14 of row 13, although nothing is drawn there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        start_with(c.keys);
        int16_t result = -1;
        EXPECT_TRUE(finishes([&] { result = pick_article(15, 4); }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(article_text.line_count > 0, c.result < 7);
    }
}

// As in the lesson list: pointing moves the bar, another button points, a left click takes.
TEST_F(ArticlePicker, PointingMovesTheBarAndOnlyTheLeftButtonTakes) {
    const struct {
        const char* keys;
        int bright;
    } cases[] = {{"move:7,6", 1},
                 {"move:0,13", 4},
                 {"move:7,6 move:20,6", 1},
                 {"rclick:3,8", 2}}; // the bar of an empty title
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        start_with(c.keys);
        EXPECT_FALSE(finishes([] { pick_article(15, 4); }));
        EXPECT_EQ(bright_entry(7), c.bright);
    }
}

TEST_F(ArticlePicker, AClickBesideAnEntryDoesNothing) {
    // Column 15 of row 13 is the first cell past the long title's undrawn end, one beyond the 14
    // that still takes it. The others lie past "Title two", left of a bar, between two rows and on
    // the line that asks for a choice.
    for (const char* click : {"click:15,13", "click:20,6", "click:1,4", "click:7,5", "click:7,1"}) {
        SCOPED_TRACE(click);
        start_with(std::string("Down ") + click);
        EXPECT_FALSE(finishes([] { pick_article(15, 4); }));
        EXPECT_EQ(bright_entry(7), 1);
    }
}

} // namespace

// The pointer moved on while a click that only points was read: the bar follows it there. (The
// x after the click, a key that does nothing, keeps the run going for one more look.)
TEST(PickerPointer, AMoveMadeWhileAClickIsReadMovesTheBar) {
    const struct {
        const char* label;
        bool lessons;
        const char* keys;
        // The new place differs from the entry clicked: the right click on row 13 points at entry
        // 5, and the pointer then goes to Main Menu on row 23, whose bar is in column 22.
        int col, row, bar_col; // where the pointer goes, and the bar with it
    } cases[] = {
        {"lesson list, right button", true, "rclick:7,13 x", 28, 23, 22},
        {"lesson list, beside the entries", true, "click:15,13 x", 7, 5, 2},
        {"article list, right button", false, "rclick:3,8 x", 7, 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bench b(c.keys, c.lessons ? "" : "articles");
        // Once the press is read, in the wait that tells a click from a double click.
        bool pressed = false, moved = false;
        b.host().on_wait = [&](uint64_t until) {
            const bool waiting = PcInput().press_waiting(~0ull >> 1);
            pressed = pressed || waiting;
            // Moves the pointer once, when a press has been seen waiting and is waiting no longer,
            // so it has been read. A wait without a deadline is passed over, as it is the idle
            // wait for input and not the timed one after a click.
            if (moved || !pressed || waiting || until == no_deadline) return;
            moved = true;
            PcInput().pointer(c.col, c.row);
        };
        EXPECT_FALSE(runs_to_end([&] { c.lessons ? pick_lesson(15, 2) : pick_article(15, 4); }));
        EXPECT_TRUE(moved);
        // The mask drops the background, so one check serves the green lesson list (0x2F) and the
        // red article list (0x4F); a bar that is not bright has 7 there.
        EXPECT_EQ(b.m().attr(c.bar_col, c.row) & 0x0F, 0x0F) << "the bar is not there";
    }
}
