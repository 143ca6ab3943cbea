// The score box: what it counts, the percentage, and the box itself.
#include "tests/activity_support.h"

#include "lessons/paragraph.h"
#include "lessons/score.h"
#include "sound/effects.h"

namespace {

// The box's inner area starts at screen column 3, row 6; it is 34 columns wide.
constexpr int inner_left = 3, inner_top = 6, inner_width = 34;

std::string inner_row(const Machine& m, int r) {
    return cells_text(m, inner_top + r, inner_left, inner_left + inner_width);
}

// A text as the box writes it at column `col` (or centred for -1) of its inner row.
std::string placed(const std::string& text, int col = -1) {
    // An odd cell left over goes to the right: a text of 19 characters starts at (34 - 19) / 2 = 7
    // and leaves 8 blanks after it. The text has to fit the 34 columns.
    if (col < 0) col = (inner_width - int(text.size())) / 2;
    std::string row(size_t(inner_width), ' ');
    row.replace(size_t(col), text.size(), text);
    return row;
}

std::string blank_row() {
    return std::string(size_t(inner_width), ' ');
}

// Column and row count from the box's inner corner, and -1 centres the text with the same rounding
// as placed, so the two must change together. An empty text checks nothing.
void expect_attr_over(const Machine& m, int r, const std::string& text, int col, Attr attr) {
    if (col < 0) col = (inner_width - int(text.size())) / 2;
    for (int c = col; c < col + int(text.size()); ++c)
        EXPECT_EQ(m.attr(inner_left + c, inner_top + r), attr) << "inner " << c << "," << r;
}

// Shows the box for an answer and its edited form; the script decides how the wait ends.
int16_t show(const char* answer, const char* edited, int16_t background, int16_t fanfare,
             bool* returned = nullptr) {
    static TextBlock a, e;
    a = block_of({answer});
    e = block_of({edited});
    pad_block(a);
    pad_block(e);
    // Stays -1 when the host ends the run while the box still waits, since score_show then never
    // returns; the box is left on the screen for the test to read.
    int16_t result = -1;
    // score_show takes the edited block first, the reverse of this helper's own order.
    bool done = runs_to_end(
        [&] { result = score_show(e, a, background, "Press any key for more", fanfare); });
    if (returned) *returned = done;
    return result;
}

} // namespace

// An edited cell equal to the answer counts as right if it is a capital and not at all otherwise.
// One that differs is wrong if the edited character is a capital and missed if not, even where the
// answer holds no capital: 'b' against 'a' is missed. Capitals are counted from the answer alone,
// so 'A' against 'B' adds to both capitals and wrong.
TEST(ScoreCount, CountsEachCellByItsTwoCharacters) {
    struct {
        char answer, edited;
        ScoreCounts counts;
    } cases[] = {
        {'A', 'A', {1, 1, 0, 0}}, {'A', 'a', {1, 0, 0, 1}}, {'a', 'A', {0, 0, 1, 0}},
        {'a', 'a', {0, 0, 0, 0}}, {'A', 'B', {1, 0, 1, 0}}, {'b', 'a', {0, 0, 0, 1}},
        {'.', '.', {0, 0, 0, 0}}, {'7', '7', {0, 0, 0, 0}}, {'\xC1', 'a', {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const char a[2] = {c.answer, 0}, e[2] = {c.edited, 0};
        TextBlock answer = block_of({a}), edited = block_of({e});
        pad_block(answer);
        pad_block(edited);
        ScoreCounts n = score_count(edited, answer);
        const std::string where = std::string("answer ") + a + " edited " + e;
        EXPECT_EQ(n.capitals, c.counts.capitals) << where;
        EXPECT_EQ(n.right, c.counts.right) << where;
        EXPECT_EQ(n.wrong, c.counts.wrong) << where;
        EXPECT_EQ(n.missed, c.counts.missed) << where;
    }
}

// The answer's second line has no edited counterpart, so its B must not be counted; if it were,
// capitals would come to 2.
TEST(ScoreCount, ComparesOnlyTheEditedLines) {
    TextBlock answer = block_of({"Ann", "Bob"});
    TextBlock edited = block_of({"Ann"});
    pad_block(answer);
    pad_block(edited);
    ScoreCounts n = score_count(edited, answer);
    EXPECT_EQ(n.capitals, 1);
    EXPECT_EQ(n.right, 1);
}

// The percentage is (right - wrong) * 100 / capitals, cut to a whole number and never below 0: 3
// right and 1 wrong of 4 gives 50. With no capitals in the answer it is 100, or 0 once anything is
// wrong. The rows with 400 and 1000 capitals have products such as 40000, beyond a signed 16-bit
// integer.
TEST(ScorePercent, TruncatesClampsAndNeverDividesByZero) {
    struct {
        ScoreCounts counts;
        int16_t percent;
    } cases[] = {
        {{4, 0, 0, 4}, 0},       {{4, 3, 1, 1}, 50},     {{4, 4, 1, 0}, 75},
        {{3, 2, 0, 1}, 66},      {{4, 4, 0, 0}, 100},    {{4, 0, 5, 4}, 0},
        {{4, 1, 3, 3}, 0},       {{0, 0, 0, 0}, 100},    {{0, 0, 2, 0}, 0},
        {{400, 400, 0, 0}, 100}, {{400, 399, 0, 1}, 99}, {{1000, 999, 1, 1}, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(score_percent(c.counts), c.percent)
            << c.counts.capitals << " capitals, " << c.counts.right << " right, " << c.counts.wrong
            << " wrong, " << c.counts.missed << " missed";
    }
}

TEST(ScorePercent, AFullBlockOfCapitalsScoresWithoutOverflow) {
    TextBlock answer;
    block_clear(answer);
    const std::string capitals(40, 'Q');
    for (int i = 0; i < block_capacity; ++i) block_append(answer, capitals.c_str());
    TextBlock edited = answer;
    EXPECT_EQ(score_percent(score_count(edited, answer)), 100);
    // One missed capital in the last cell of the last line: 999 * 100 / 1000 is 99.9, which must
    // not round up to 100.
    edited.lines[24][39] = 'q';
    ScoreCounts n = score_count(edited, answer);
    EXPECT_EQ(n.capitals, 1000);
    EXPECT_EQ(score_percent(n), 99);
}

TEST(ScoreBox, ShowsTheScoreAndTheCountsOfEachCase) {
    const char* answer = "Ann met Bob in Rome on May day.";
    // A count of zero gets no line, and the others move up in the order correct, incorrect, still
    // to capitalize. In the second case 3 right less 1 wrong of 4 gives 50%; in the fourth, none
    // right and 4 wrong would be negative and shows as 0%.
    struct {
        const char* answer;
        const char* edited;
        const char* score;
        const char* lines[3]; // inner rows 4, 6, 8
    } cases[] = {
        {answer,
         "ann met bob in rome on may day.",
         "Your score is 0%",
         {"You have 4 more to capitalize.", "", ""}},
        {answer,
         "Ann met Bob In Rome on may day.",
         "Your score is 50%",
         {"You capitalized 3 correctly.", "You capitalized 1 incorrectly.",
          "You have 1 more to capitalize."}},
        {answer,
         "Ann Met Bob in Rome on May day.",
         "Your score is 75%",
         {"You capitalized 4 correctly.", "You capitalized 1 incorrectly.", ""}},
        {answer,
         "ann Met bob In rome On may Day.",
         "Your score is 0%",
         {"You capitalized 4 incorrectly.", "You have 4 more to capitalize.", ""}},
        {"Ann met Bob in Rome.",
         "Ann met Bob in rome.",
         "Your score is 66%",
         {"You capitalized 2 correctly.", "You have 1 more to capitalize.", ""}},
    };
    for (const auto& c : cases) {
        Bench b;
        // With no key in the script the host ends the run inside the wait, which keeps the box on
        // screen for the checks below.
        EXPECT_EQ(show(c.answer, c.edited, 4, 1), -1) << c.edited; // still waiting
        const Machine& m = b.m();
        EXPECT_EQ(inner_row(m, 1), placed(c.score)) << c.edited;
        expect_attr_over(m, 1, c.score, -1, 0x4E);
        for (int i = 0; i < 3; ++i) {
            const std::string text = c.lines[i];
            EXPECT_EQ(inner_row(m, 4 + 2 * i), text.empty() ? blank_row() : placed(text, 2))
                << c.edited << " row " << 4 + 2 * i;
            expect_attr_over(m, 4 + 2 * i, text, 2, 0x4F);
        }
        EXPECT_EQ(inner_row(m, 11), placed("Press any key for more")) << c.edited;
        expect_attr_over(m, 11, "Press any key for more", -1, 0x40);
        // Row 5 lies between the first two count lines and is where a perfect paragraph gets its
        // congratulation, so it must be blank here.
        EXPECT_EQ(inner_row(m, 5), blank_row()) << c.edited;
        EXPECT_TRUE(b.sound().empty()) << c.edited; // no fanfare on an imperfect paragraph
    }
}

// The frame runs from column 2 to 37 and from row 5 to 19. The first points are its four corners
// and a cell on the top and left sides; the last three lie just outside it.
TEST(ScoreBox, FrameAndColoursFollowTheBackground) {
    Bench b;
    show("Ann", "ann", 2, 0);
    const Machine& m = b.m();
    for (auto [c, r] : {std::pair{2, 5}, {37, 5}, {2, 19}, {37, 19}, {20, 5}, {2, 12}}) {
        EXPECT_NE(m.ch(c, r), ' ') << c << "," << r;
        EXPECT_EQ(m.attr(c, r), 0x20) << c << "," << r;
    }
    EXPECT_EQ(m.attr(4, 8), 0x2F); // a blank inside
    EXPECT_EQ(m.attr(1, 5), 0x0F); // outside the box
    EXPECT_EQ(m.attr(38, 19), 0x0F);
    EXPECT_EQ(m.attr(2, 20), 0x0F);
}

// show passes "Press any key for more", yet a perfect score replaces that prompt with its own.
TEST(ScoreBox, PerfectShowsTheCongratulationWhateverTheMessage) {
    Bench b;
    EXPECT_EQ(show("Ann met Bob.", "Ann met Bob.", 4, 0), -1);
    const Machine& m = b.m();
    EXPECT_EQ(inner_row(m, 1), placed("Your score is 100%"));
    EXPECT_EQ(inner_row(m, 5), placed("Congratulations,"));
    EXPECT_EQ(inner_row(m, 6), placed("You found them all!"));
    EXPECT_EQ(inner_row(m, 11), placed("Press any key to continue"));
    EXPECT_EQ(inner_row(m, 4), blank_row());
    expect_attr_over(m, 1, "Your score is 100%", -1, 0x4E);
    expect_attr_over(m, 5, "Congratulations,", -1, 0x4F);
    expect_attr_over(m, 6, "You found them all!", -1, 0x4F);
    expect_attr_over(m, 11, "Press any key to continue", -1, 0x40);
}

// The third case has both capitals right and one wrong, a score of 50%, which still gives 0: the
// result is a flag and not the percentage.
TEST(ScoreBox, ResultIsOneOnlyWhenPerfect) {
    struct {
        const char* edited;
        int16_t result;
    } cases[] = {{"Ann met Bob.", 1}, {"ann met Bob.", 0}, {"Ann Met Bob.", 0}};
    for (const auto& c : cases) {
        Bench b("x");
        bool returned = false;
        EXPECT_EQ(show("Ann met Bob.", c.edited, 4, 0, &returned), c.result) << c.edited;
        EXPECT_TRUE(returned) << c.edited;
    }
}

TEST(ScoreBox, FanfareOnlyWhenAskedAndOnlyWhenPerfect) {
    std::vector<std::string> fanfare;
    {
        // The reference is recorded in a Bench of its own, which is gone before the cases start
        // theirs.
        Bench b;
        fanfare = sound_of(snd_fanfare);
    }
    ASSERT_FALSE(fanfare.empty());
    struct {
        const char* edited;
        int16_t flag;
        bool plays;
    } cases[] = {{"Ann.", 1, true}, {"Ann.", 0, false}, {"ann.", 1, false}, {"ANn.", 1, false}};
    for (const auto& c : cases) {
        Bench b("x");
        show("Ann.", c.edited, 2, c.flag);
        EXPECT_EQ(b.sound(), c.plays ? fanfare : std::vector<std::string>{})
            << c.edited << " fanfare " << c.flag;
    }
}

TEST(ScoreBox, TheFanfareEndsBeforeTheWait) {
    Bench b; // no key: the run ends in the wait
    show("Ann.", "Ann.", 2, 1);
    const auto played = b.sound();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), "off");
}

TEST(ScoreBox, TheScreenUnderTheBoxComesBack) {
    Bench b("x");
    // A pattern that differs by row and column.
    for (int16_t r = 0; r < 25; ++r) {
        for (int16_t c = 0; c < 40; ++c) {
            // The attribute runs from 1 to 127 and the character from '!' to 'z', so no cell is a
            // blank and neighbours differ; at row 24, column 39 they are 112 and '<'.
            main_window.text_attr = uint16_t((r * 3 + c) % 0x7F + 1);
            main_window.cur_col = c;
            main_window.cur_row = r;
            win_put_char(uint8_t('!' + (r * 7 + c) % 90), main_window);
        }
    }
    const Screen s = b.m().screen();
    const std::vector<uint8_t> before(s.cells, s.cells + 2 * 40 * 25);
    bool returned = false;
    show("Ann.", "ann.", 4, 0, &returned);
    EXPECT_TRUE(returned);
    const Screen after = b.m().screen();
    EXPECT_EQ(std::vector<uint8_t>(after.cells, after.cells + 2 * 40 * 25), before);
}

TEST(ScoreBox, AClickClosesItLikeAKeyAndTheKeyIsTaken) {
    for (const char* script : {"click:20,12", "rclick:1,1", "Enter"}) {
        Bench b(script);
        bool returned = false;
        EXPECT_EQ(show("Ann.", "ann.", 4, 0, &returned), 0) << script;
        EXPECT_TRUE(returned) << script;
        uint16_t left = 0;
        EXPECT_FALSE(bios_peek_key(left)) << script;
        EXPECT_EQ(b.m().ch(2, 5), ' ') << script;
        EXPECT_EQ(b.m().attr(2, 5), 0x0F) << script; // the frame is gone
    }
}

// A click made on the box while the fanfare plays closes it, as a key typed then does; one made
// before the box showed was on the paragraph under it.
TEST(ScoreBox, AClickDuringTheFanfareClosesItOneBeforeTheBoxDoesNot) {
    const struct {
        const char* label;
        bool before_box, closes;
    } cases[] = {{"during the fanfare", false, true}, {"before the box", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bench b;
        PcInput in;
        if (c.before_box) {
            in.button(0, true, 20, 12);
            in.button(0, false, 20, 12);
        }
        bool clicked = false;
        int high_notes = 0;
        // At the last note: the host gives up on a press left unread for a second.
        b.host().on_tone = [&](uint32_t hz) {
            // The conditions run left to right, so high_notes counts only the 523 Hz tones, and
            // the click is made once, at the second.
            if (hz != 523 || ++high_notes != 2 || c.before_box) return;
            clicked = true;
            in.button(0, true, 20, 12);
            in.button(0, false, 20, 12);
        };
        bool returned = false;
        EXPECT_EQ(show("Ann.", "Ann.", 2, 1, &returned), c.closes ? 1 : -1);
        EXPECT_EQ(returned, c.closes);
        // Fails if the second 523 Hz note never came, when no click would have been made during
        // the fanfare.
        EXPECT_EQ(clicked, !c.before_box);
    }
}
