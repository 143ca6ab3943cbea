/*
 * Learn is driven here by scripts of keys and clicks, and what it leaves is checked: screen text,
 * cell attributes, logged tones and its return value. The fixture's run() starts a script, marks
 * the sound log, records the screen over time and calls learn_run, so each run is judged on its
 * own. A script that runs out while Learn still waits makes run() false, which is how the tests
 * stop on a page to look at it. The LearnProgram tests send similar keys through the whole program
 * instead, starting at the main menu.
 */
#include "tests/lessons_support.h"

#include "lessons/activities.h"
#include "lessons/picker.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Rows are compared over all 40 columns, so the padding is part of what is checked: a leftover
// character past the text fails the test.
const std::string blanks(size_t n) {
    return std::string(n, ' ');
}

class Learn : public LessonPages {
  protected:
    // Learn on the lessons fixture; false when the script ran out while Learn still waited.
    bool run(const std::string& keys) {
        start(keys);
        pc_set_sound_log(true);
        // The log may already hold tones from an earlier run in the same test. sounded() searches
        // from this mark, so a buzz in one case cannot satisfy or spoil the next.
        sound_mark = pc_sound_log().size();
        spy_on_screen();
        // Reset for each run: if learn_run does not return, result stays -1 and cannot pass for
        // the 0 or 1 of an earlier run.
        result = -1;
        return finishes([this] { result = learn_run(); });
    }

    // Matches the end of a log line with the word tone in front, so asking for 256 does not also
    // accept a tone of 1256.
    bool sounded(const std::string& tone) const {
        const auto& log = pc_sound_log();
        for (size_t i = sound_mark; i < log.size(); ++i)
            if (log[i].ends_with(" tone " + tone)) return true;
        return false;
    }

    // The sound log is switched on by each run but off only here, before the base fixture takes
    // its own parts down.
    void TearDown() override {
        pc_set_sound_log(false);
        LessonPages::TearDown();
    }

    int16_t result = -1;
    size_t sound_mark = 0;
};

// Keys that take Lesson n from the picker (Down from Lesson 1), then Practice on the choice line.
std::string lesson_keys(int n) {
    // lesson_keys(3) gives "Down Down Enter"; lesson_keys(1) is just "Enter", as the picker starts
    // on Lesson 1.
    std::string keys;
    for (int i = 1; i < n; ++i) keys += "Down ";
    return keys + "Enter";
}
std::string practice_keys(int n) {
    // The choice line starts on Practice, so one more Enter is enough: practice_keys(2) is "Down
    // Enter Enter".
    return lesson_keys(n) + " Enter";
}

// After Esc the picker is still on screen, so its cells can be read once learn_run has returned.
TEST_F(Learn, PickerInGreenAndEscBackToTheMenu) {
    EXPECT_TRUE(run("Esc"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text(7, 3, 8), "Lesson 1");
    EXPECT_EQ(m->attr(7, 3), 0x2F);
    EXPECT_EQ(m->attr(2, 3), 0x2F) << "ESC leaves at once, the bars as they were";
    EXPECT_EQ(m->attr(22, 23), 0x27);
}

// Lesson 1 has a two-line rule, which puts the Examples heading on row 6 and the first example on
// row 7. In the file a tilde stands before each marked capital; on screen it is gone and the
// capital is red.
TEST_F(Learn, RuleAndExamplesWithMarkedCapitals) {
    EXPECT_FALSE(run(lesson_keys(1)));
    EXPECT_EQ(text(0, 1, 5), "Rule ");
    EXPECT_EQ(m->attr(0, 1), 0x2E);
    EXPECT_EQ(m->row_text(2), "Names of people start with a capital.   ");
    EXPECT_EQ(m->row_text(3), "So does the word I." + blanks(21));
    EXPECT_EQ(m->attr(0, 2), 0x2F);
    EXPECT_EQ(m->row_text(4), blanks(40));
    EXPECT_EQ(m->row_text(5), blanks(40));
    EXPECT_EQ(text(0, 6, 9), "Examples ");
    EXPECT_EQ(m->attr(0, 6), 0x2E);
    // Two tildes: the line is two columns shorter on screen than in the file.
    EXPECT_EQ(m->row_text(7), "Sam and I play ball." + blanks(20));
    EXPECT_EQ(m->row_text(8), "We like Ann." + blanks(28));
    EXPECT_EQ(m->row_text(9), blanks(40)) << "an empty row after each group";
    EXPECT_EQ(m->row_text(10), "Tom ran home." + blanks(27));
    for (int col = 0; col < 40; ++col) {
        bool red = col == 0 || col == 8;
        int expected = red ? 0x24 : col < 20 ? 0x20 : 0x2E;
        EXPECT_EQ(m->attr(col, 7), expected) << "column " << col;
    }
    EXPECT_EQ(m->attr(8, 8), 0x24);
    EXPECT_EQ(m->attr(7, 8), 0x20);
    EXPECT_EQ(m->attr(0, 10), 0x24);
    EXPECT_EQ(m->attr(1, 10), 0x20);
}

// Left on the first choice stays there, and keys with no meaning here leave the choice alone:
// after "Right x Space Up Home F1" it is still 1.
TEST_F(Learn, ChoiceLine) {
    struct Case {
        const char* keys;
        int choice;
    } cases[] = {
        {"", 0}, {"Right", 1}, {"Right Left", 0}, {"Left", 0}, {"Right x Space Up Home F1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        EXPECT_FALSE(run(lesson_keys(1) + " " + c.keys));
        EXPECT_EQ(text(3, 20, 4), select_bar);
        EXPECT_EQ(text(8, 20, 9), "Practice ");
        EXPECT_EQ(text(23, 20, 4), select_bar);
        EXPECT_EQ(text(28, 20, 9), "Main Menu");
        // Only the bar in front of a label tells which choice is on; both labels keep 0x2F
        // whichever it is.
        EXPECT_EQ(m->attr(3, 20), c.choice == 0 ? 0x2F : 0x27);
        EXPECT_EQ(m->attr(23, 20), c.choice == 1 ? 0x2F : 0x27);
        EXPECT_EQ(m->attr(8, 20), 0x2F);
        EXPECT_EQ(m->attr(28, 20), 0x2F);
        // The prompt on row 23 follows the choice: prompts[0] for Practice, prompts[1] for Main
        // Menu.
        EXPECT_EQ(m->row_text(23), prompts[c.choice]);
        EXPECT_EQ(m->attr(0, 23), 0x2F);
    }
}

// Esc leaves from either choice, Enter only from Main Menu. Guided practice would have put its own
// header on row 6, so Examples still standing there shows it was not entered.
TEST_F(Learn, MainMenuOrEscOnTheChoiceLineGoesBack) {
    const char* choices[] = {"Esc", "Right Enter", "Right Left Right Esc", "Left Esc"};
    for (const char* keys : choices) {
        SCOPED_TRACE(keys);
        EXPECT_TRUE(run(lesson_keys(1) + " " + keys));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(text(0, 6, 8), "Examples") << "no guided practice";
    }
}

TEST_F(Learn, GuidedPracticePage) {
    EXPECT_FALSE(run(practice_keys(1)));
    EXPECT_EQ(text(0, 1, 5), "Rule ");
    EXPECT_EQ(m->row_text(2), "Names of people start with a capital.   ");
    EXPECT_EQ(m->row_text(6), "Guided Practice  (1 of 2)" + blanks(15));
    EXPECT_EQ(m->attr(0, 6), 0x2E);
    EXPECT_EQ(m->row_text(7), blanks(40));
    EXPECT_EQ(m->row_text(8), "sam and i met tom." + blanks(22));
    EXPECT_EQ(m->attr(0, 8), 0x8F) << "the cursor cell";
    for (int col = 1; col < 40; ++col) EXPECT_EQ(m->attr(col, 8), 0x20) << "column " << col;
    for (int row = 9; row < 20; ++row) EXPECT_EQ(m->row_text(row), blanks(40)) << "row " << row;
    EXPECT_EQ(text(0, 20, 10), " 3 Left   ");
    EXPECT_EQ(m->attr(1, 20), 0x2F);
    EXPECT_EQ(m->row_text(23), prompts[7]);
    EXPECT_EQ(m->attr(0, 23), 0x2F);
    // The lesson in memory keeps its capitals, as the text to compare with; only the screen shows
    // small letters.
    EXPECT_STREQ(lesson.practice[0].lines[0], ("Sam and I met Tom." + blanks(22)).c_str())
        << "the paragraph is filled to 40 columns in place";
}

// C-Right goes to the start of the next word: from column 0 two of them reach the i at 8 and four
// reach the t at 14. The third case takes the last capital first, so the order is free.
TEST_F(Learn, RightEntersCountDown) {
    struct Case {
        const char* keys;
        const char* count;
        const char* paragraph;
    } cases[] = {
        {"Enter", " 2 Left ", "Sam and i met tom."},
        {"Enter C-Right C-Right Enter", " 1 Left ", "Sam and I met tom."},
        {"C-Right C-Right C-Right C-Right Enter", " 2 Left ", "sam and i met Tom."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        EXPECT_FALSE(run(practice_keys(1) + " " + c.keys));
        EXPECT_EQ(text(0, 20, 8), c.count);
        EXPECT_EQ(text(0, 8, 18), c.paragraph);
        EXPECT_TRUE(sounded("1024")) << "the rising chirp";
        EXPECT_FALSE(sounded("256")) << "no buzz";
        EXPECT_EQ(m->row_text(23), prompts[7]);
    }
}

// The screen recorded at each clock tick is searched afterwards, because the praise has already
// been replaced when the script ends.
TEST_F(Learn, LastCapitalPraisesForThreeSecondsThenTheNextParagraph) {
    EXPECT_FALSE(run(practice_keys(1) + " Enter C-Right C-Right Enter C-Right C-Right Enter"));
    std::set<std::string> praised;
    long praise_ticks = 0;
    for (size_t t = 0; t < screen_at_ticks.size(); ++t) {
        std::string prompt = row_at_tick(t, 23);
        for (int i = 2; i <= 6; ++i) {
            // prompts[2] to prompts[6] are the praises; ticks showing another prompt are passed
            // over.
            if (prompt != prompts[i]) continue;
            praised.insert(prompt);
            ++praise_ticks;
            EXPECT_EQ(row_at_tick(t, 20).substr(0, 39), blanks(39)) << "the count is cleared";
            EXPECT_EQ(row_at_tick(t, 8).substr(0, 18), "Sam and I met Tom.");
        }
    }
    // One praise is held for the whole pause. At 100 ticks a second three seconds make 300 ticks,
    // and one more is allowed for where the pause begins within a tick.
    EXPECT_EQ(praised.size(), 1u);
    EXPECT_GE(praise_ticks, 300);
    EXPECT_LE(praise_ticks, 301);
    // Then the second paragraph, on the same rows, with the rule still on screen.
    EXPECT_EQ(m->row_text(2), "Names of people start with a capital.   ");
    EXPECT_EQ(m->row_text(6), "Guided Practice  (2 of 2)" + blanks(15));
    EXPECT_EQ(m->row_text(8), "we sat in the sun." + blanks(22));
    EXPECT_EQ(m->attr(0, 8), 0x8F);
    // The second paragraph has no capitals to restore, so it starts at 0.
    EXPECT_EQ(text(0, 20, 8), " 0 Left ");
    EXPECT_EQ(m->row_text(23), prompts[7]);
}

// The cursor stays on its cell after Enter, so a second Enter meets the capital just restored. End
// goes to the full stop at column 17, and two steps right of it is column 19, in the padding. A
// wrong Enter never changes the count.
TEST_F(Learn, EnterOnWhatIsAlreadyRightBuzzes) {
    struct Case {
        const char* keys;
        const char* count;
        const char* shows;
    } cases[] = {
        {"Enter Enter", " 2 Left ", "a capital already restored"},
        {"Right Enter", " 3 Left ", "a small letter that is right"},
        {"Right Right Right Enter", " 3 Left ", "a blank"},
        {"End Enter", " 3 Left ", "a full stop"},
        {"End Right Right Enter", " 3 Left ", "a filled blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_FALSE(run(practice_keys(1) + " " + c.keys));
        EXPECT_TRUE(sounded("256")) << "the buzz";
        // The message is gone again by the end of the run, so its length is taken from the
        // recorded ticks: about 100, one second.
        long sorry = ticks_showing(23, prompts[8]);
        EXPECT_GE(sorry, 100) << "the message stays as long as the buzz";
        EXPECT_LE(sorry, 101);
        EXPECT_EQ(m->row_text(23), prompts[7]);
        EXPECT_EQ(text(0, 20, 8), c.count);
        // Only the case that begins with a right Enter ends at 2 Left, and there the S is already
        // back.
        std::string first = c.count[1] == '2' ? "S" : "s";
        EXPECT_EQ(text(0, 8, 18), first + "am and i met tom.");
    }
}

// Starting at 0 does not finish a paragraph: five more keys, two of them Enter, leave it on
// screen. Esc then returns 0 although the first paragraph was completed.
TEST_F(Learn, ParagraphWithoutCapitalsOnlyEscEnds) {
    std::string done = practice_keys(1) + " Enter C-Right C-Right Enter C-Right C-Right Enter";
    EXPECT_FALSE(run(done + " Enter Space Down End Enter"));
    EXPECT_EQ(text(0, 20, 8), " 0 Left ");
    EXPECT_EQ(m->row_text(6), "Guided Practice  (2 of 2)" + blanks(15));
    EXPECT_TRUE(run(done + " Enter Esc"));
    EXPECT_EQ(result, 0);
}

// Under such a locale toupper('i') gives 'i' back, so restoring or comparing letters through it
// would never bring back the I.
TEST_F(Learn, CapitalsComeBackWhateverTheLocaleSays) {
    if (!use_turkish_ctype()) GTEST_SKIP() << "no locale whose toupper keeps 'i' small";
    // The I of the pronoun, then the same cell again: restored once, then right.
    bool ran = run(practice_keys(1) + " C-Right C-Right Enter Enter");
    // The locale is left before the checks, so neither they nor the next test run under it.
    leave_turkish_ctype();
    EXPECT_FALSE(ran);
    EXPECT_EQ(text(0, 8, 18), "sam and I met tom.");
    EXPECT_EQ(text(0, 20, 8), " 2 Left ");
    EXPECT_TRUE(sounded("256")) << "the second ENTER finds the letter right";
}

TEST_F(Learn, EscInGuidedPracticeGoesBack) {
    EXPECT_TRUE(run(practice_keys(1) + " Enter Right Esc"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text(0, 20, 8), " 2 Left ");
}

// Lesson 2 is done after a single Enter. With no further paragraph to draw, Learn returns by
// itself and the praise is still on row 23.
TEST_F(Learn, LastParagraphDoneReturnsTheCount) {
    EXPECT_TRUE(run(practice_keys(2) + " Enter"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m->row_text(20).substr(0, 39), blanks(39));
    std::string prompt = m->row_text(23);
    EXPECT_TRUE(prompt == prompts[2] || prompt == prompts[3] || prompt == prompts[4] ||
                prompt == prompts[5] || prompt == prompts[6])
        << prompt;
    EXPECT_GE(ticks_showing(23, prompt), 300) << "the pause comes before Learn returns";
}

// The praise is picked at random, so 40 fixed seeds are tried. Comparing whole sets fails both
// when one of the five never comes up and when some other prompt does.
TEST_F(Learn, EveryPraiseComesUp) {
    std::set<std::string> praised;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        EXPECT_TRUE(run(practice_keys(2) + " Enter"));
        praised.insert(m->row_text(23));
    }
    EXPECT_EQ(praised,
              (std::set<std::string>{prompts[2], prompts[3], prompts[4], prompts[5], prompts[6]}));
}

// With nothing to practise the choice does not wait for a key: the rule is drawn, the rows for
// header, count and prompt stay empty, and Learn returns 0.
TEST_F(Learn, NoPracticeParagraphsReturnsAtOnce) {
    EXPECT_TRUE(run(practice_keys(5)));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text(0, 1, 5), "Rule ");
    EXPECT_EQ(m->row_text(2), "Rule line." + blanks(30));
    EXPECT_EQ(m->row_text(5), blanks(40)) << "no header";
    EXPECT_EQ(m->row_text(20), blanks(40));
    EXPECT_EQ(m->row_text(23), blanks(40));
}

// " 9 Left" is one column shorter than " 10 Left", so without blanks written after it the old last
// t would remain and the row would read " 9 Leftt".
TEST_F(Learn, CountFromTenToNineLeavesNoStrayDigit) {
    EXPECT_FALSE(run(practice_keys(6)));
    EXPECT_EQ(text(0, 20, 10), " 10 Left  ");
    EXPECT_FALSE(run(practice_keys(6) + " Enter"));
    EXPECT_EQ(text(0, 20, 10), " 9 Left   ");
}

TEST_F(Learn, LongAndShortPracticeLinesAreFittedToForty) {
    EXPECT_FALSE(run(practice_keys(4) + " Down End"));
    // The paragraph starts five rows below the last rule line but one: two rule lines put it on
    // row 8, one puts it on row 7.
    const int top = 7; // one rule line
    EXPECT_EQ(m->row_text(top), "abcdefghijabcdefghijabcdefghijabcdefghij");
    EXPECT_EQ(m->row_text(top + 1), "twelve chars" + blanks(28));
    // Four capitals A at columns 0, 10, 20 and 30 and the T of the second line make 5.
    EXPECT_EQ(text(0, 20, 8), " 5 Left ") << "the capital past column 39 is cut off";
    EXPECT_EQ(m->attr(11, top + 1), 0x8F) << "End: the last letter of the short line";
    EXPECT_EQ(m->attr(0, top), 0x20) << "the old cursor cell is drawn again";
    EXPECT_EQ(std::string(lesson.practice[0].lines[0]), "AbcdefghijAbcdefghijAbcdefghijAbcdefghij");
    EXPECT_EQ(std::string(lesson.practice[0].lines[1]), "Twelve chars" + blanks(28));
}

// A tilde marks the character after it, even another tilde, which is then shown in red at column
// 2.
TEST_F(Learn, TildesAtTheEndAndBeforeATilde) {
    EXPECT_FALSE(run(lesson_keys(4)));
    EXPECT_EQ(m->row_text(6), "Ends with a tilde" + blanks(23)) << "a last tilde shows nothing";
    EXPECT_EQ(m->attr(17, 6), 0x2E);
    EXPECT_EQ(m->row_text(7), "A ~ tilde." + blanks(30));
    EXPECT_EQ(m->attr(2, 7), 0x24);
    EXPECT_EQ(m->attr(3, 7), 0x20);
    EXPECT_EQ(m->row_text(8), blanks(40));
    // Row 8 is the gap after each group. Row 9 belongs to the next group, whose first line is
    // empty, so its text starts on row 10.
    EXPECT_EQ(m->row_text(9), blanks(40)) << "the empty first line of the next group";
    EXPECT_EQ(m->row_text(10), "Group after two empty lines." + blanks(12));
    EXPECT_EQ(m->attr(0, 10), 0x24);
}

TEST_F(Learn, LessonTallerThanTheScreenStaysOnIt) {
    // 25 rule lines: the examples and the whole paragraph fall below the last row.
    std::string keys = practice_keys(11) + " Down Down Down Enter Enter C-Right End Up Enter Esc";
    EXPECT_TRUE(run(keys));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m->row_text(24), "Rule line 22." + blanks(27));
    EXPECT_EQ(text(0, 20, 12), "R24 Left  18") << "the count over rule line 18";
    EXPECT_TRUE(sounded("256")) << "ENTER still works on the paragraph below the screen";
}

// The l picks Learn in the main menu; the keys after it go to Learn.
RunResult run_learn(const std::string& keys) {
    return run_quillby("l " + keys, {"--lessons", fixture_path("lesson_set")});
}

bool has_tone(const RunResult& r, const std::string& hz) {
    for (const std::string& line : r.sound)
        if (line.ends_with(" tone " + hz)) return true;
    return false;
}

TEST(LearnProgram, ChosenFromTheMainMenu) {
    RunResult r = run_learn("Enter");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.valid) << r.dump.text;
    expect_golden(r.dump, "learn_examples_page");
}

// The three Enters take the lesson, take Practice and restore the S. A fourth falls on the same
// cell, so it buzzes and the count stays at 2.
TEST(LearnProgram, GuidedPracticeChirpsCountsAndBuzzes) {
    RunResult r = run_learn("Enter Enter Enter");
    ASSERT_TRUE(r.dump.valid) << r.dump.text;
    EXPECT_EQ(r.dump.row(8).substr(0, 18), "Sam and i met tom.");
    EXPECT_EQ(r.dump.row(20).substr(0, 8), " 2 Left ");
    EXPECT_TRUE(has_tone(r, "1024"));
    EXPECT_FALSE(has_tone(r, "256"));
    r = run_learn("Enter Enter Enter Enter");
    EXPECT_EQ(r.dump.row(20).substr(0, 8), " 2 Left ");
    EXPECT_TRUE(has_tone(r, "256"));
    EXPECT_EQ(r.dump.row(23), prompts[7]);
}

TEST(LearnProgram, EscGoesBackToTheMainMenu) {
    RunResult r = run_learn("Enter Esc");
    ASSERT_TRUE(r.dump.valid) << r.dump.text;
    EXPECT_EQ(r.dump.row(0), " Info  Learn  Practice  Apply  Quit     ");
}

} // namespace

namespace {

// In guided practice a click on a letter moves the cursor there and is ENTER on it, a double
// click one ENTER: a lowered capital comes back, a right letter buzzes.
TEST_F(Learn, AClickOnALetterMovesTheCursorOrActsAsEnter) {
    // Clicks are given as column,row. The last case clicks a blank, the padding and the count row
    // and right-clicks a letter: the cursor stays at column 1, where Right had put it.
    const struct {
        const char* clicks;
        int col;
        const char* paragraph;
        const char* count;
    } cases[] = {
        {"click:8,8", 8, "sam and I met tom.", " 2 Left "},
        {"click:8,8 click:14,8", 14, "sam and I met Tom.", " 1 Left "},
        {"dclick:14,8", 14, "sam and i met Tom.", " 2 Left "},
        {"click:0,8", 0, "Sam and i met tom.", " 2 Left "},
        {"Right click:3,8 click:30,8 click:0,20 rclick:8,8", 1, "sam and i met tom.", " 3 Left "},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.clicks);
        EXPECT_FALSE(run(practice_keys(1) + " " + c.clicks));
        EXPECT_EQ(text(0, 8, 18), c.paragraph);
        EXPECT_EQ(m->attr(c.col, 8), 0x8F);
        EXPECT_EQ(text(0, 20, 8), c.count);
    }
    EXPECT_FALSE(run(practice_keys(1) + " click:2,8"));
    EXPECT_TRUE(sounded("256")) << "the m of sam is right: the buzz";
    EXPECT_EQ(text(0, 20, 8), " 3 Left ");
}

// A left click on a choice, its bar or its label, takes it as the bar and ENTER do.
TEST_F(Learn, AClickOnAChoiceTakesIt) {
    // The label under the click decides, not the bar: after Right the bar is on Main Menu, yet a
    // click at column 15, the last letter of Practice, opens practice. A right click does nothing,
    // or the last case would not end.
    const struct {
        const char* clicks;
        bool practice;
    } cases[] = {
        {"click:8,20", true},
        {"click:3,20", true},
        {"Right click:15,20", true},
        {"click:28,20", false},
        {"click:36,20", false},
        {"click:23,20", false},
        {"rclick:8,20 click:28,20", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicks);
        // Main Menu ends Learn, while Practice leaves it waiting on the first paragraph, so the
        // return value alone tells the two apart.
        const bool ended = run(lesson_keys(1) + " " + c.clicks);
        EXPECT_EQ(ended, !c.practice);
        EXPECT_EQ(text(0, 6, 25) == "Guided Practice  (1 of 2)", c.practice) << text(0, 6, 25);
    }
}

// Clicks on the rule page beside the choices and the action row's words change nothing.
TEST_F(Learn, ClicksBesideTheChoicesDoNothing) {
    // Right puts the bar on Main Menu first, so a stray click that moved it back to Practice would
    // show. The second run repeats the same keys with the clicks added, and the whole screen must
    // match.
    EXPECT_FALSE(run(lesson_keys(1) + " Right"));
    const std::vector<uint8_t> before = cells();
    EXPECT_FALSE(run(lesson_keys(1) + " Right click:2,20 click:18,20 click:10,2 click:20,24 " +
                     "rclick:8,20 mclick:4,24"));
    EXPECT_EQ(cells(), before);
}

} // namespace
