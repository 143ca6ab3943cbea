// Practice: the rule, the paragraphs one after another, the prompt, scoring with SPACE.
#include "tests/activity_support.h"

#include "lessons/activities.h"
#include "lessons/paragraph.h"
#include "sound/effects.h"

namespace {

// Rule of two lines: the heading stands on row 6, the paragraph from row 8.
constexpr int heading_row = 6, top = 8;

void set_lesson(std::initializer_list<const char*> rule,
                std::initializer_list<TextBlock> paragraphs) {
    lesson.rule = block_of(rule);
    lesson.practice_count = 0;
    for (const TextBlock& p : paragraphs) lesson.practice[lesson.practice_count++] = p;
}

void two_paragraphs() {
    set_lesson(
        {"Names of people begin", "with a capital letter."},
        {block_of({"tom met Ann.", "they went home.", "it was late."}), block_of({"Bob ran."})});
}

std::string padded(std::string s, size_t width = 40) {
    s.resize(width, ' ');
    return s;
}

bool run() {
    return runs_to_end([] { practice_known_lesson(0); });
}

// A row's text, and its colour on the text's cells but the cursor's.
void expect_row(const Machine& m, int row, const std::string& text, Attr attr, int cursor = -1) {
    EXPECT_EQ(m.row_text(row), padded(text)) << "row " << row;
    for (int c = 0; c < int(text.size()); ++c) {
        if (c == cursor) continue;
        EXPECT_EQ(m.attr(c, row), attr) << "column " << c << " row " << row;
    }
}

} // namespace

TEST(Practice, LaysOutTheRuleTheHeadingTheParagraphAndThePrompt) {
    Bench b;
    two_paragraphs();
    EXPECT_FALSE(run());
    const Machine& m = b.m();
    expect_row(m, 1, "Rule", 0x1B);
    expect_row(m, 2, "Names of people begin", 0x1F);
    expect_row(m, 3, "with a capital letter.", 0x1F);
    expect_row(m, heading_row, "Practice  (1 of 2)", 0x1B);
    expect_row(m, top, "tom met ann.", 0x1E, 0);
    expect_row(m, top + 1, "they went home.", 0x1E);
    expect_row(m, top + 2, "it was late.", 0x1E);
    expect_row(m, 23, prompts[9], 0x1F);
    EXPECT_EQ(m.attr(0, top), 0x8E); // the cursor cell
    EXPECT_EQ(m.ch(0, top), 't');
    EXPECT_EQ(m.attr(39, top), 0x1E);
    for (int r : {0, 4, 5, 7, top + 3, top + 7, 22}) expect_row(m, r, "", 0x1B);
    EXPECT_EQ(m.row_text(24), padded(" F1 Help SPACE Score ESC Back R Read"));
    EXPECT_EQ(m.attr(39, top + 7), 0x1B);
}

TEST(Practice, FirstEnterChangesThePromptAlsoOnACharacterItLeavesAlone) {
    Bench b("Right Right Right");
    two_paragraphs();
    run();
    EXPECT_EQ(b.m().row_text(23), prompts[9]); // moves leave the prompt alone
    Bench c("Right Right Right Enter");
    two_paragraphs();
    run();
    expect_row(c.m(), 23, prompts[10], 0x1F);
    expect_row(c.m(), top, "tom met ann.", 0x1E, 3);
    EXPECT_EQ(c.m().attr(3, top), 0x8E);
    EXPECT_TRUE(c.sound().empty());
}

TEST(Practice, OnlyTheFirstEnterOfAParagraphWritesThePrompt) {
    Bench b("Enter Right Enter");
    two_paragraphs();
    bool marked = false;
    // Once the new prompt is up, mark its first cell: a second write would wipe the mark.
    b.host().before_key = [&] {
        if (marked || b.m().row_text(23) != prompts[10]) return;
        video_mem[2 * 40 * 23] = 'Z';
        marked = true;
    };
    run();
    EXPECT_TRUE(marked);
    EXPECT_EQ(b.m().ch(0, 23), 'Z');
    EXPECT_EQ(b.m().row_text(top).substr(0, 3), "TOm");
}

TEST(Practice, EnterSwitchesTheCaseAfterItsSoundAndRedrawsTheCell) {
    Bench b("Enter Enter Right Enter");
    two_paragraphs();
    const auto rise = sound_of(snd_rise), fall = sound_of(snd_fall);
    std::vector<uint8_t> seen; // the cell at the first tone of each effect
    b.host().on_tone = [&](uint32_t hz) {
        if (hz == 1024 || hz == 2050 || hz == 2048) seen.push_back(b.m().ch(0, top));
    };
    const size_t mark = pc_sound_log().size();
    run();
    std::vector<std::string> expected = rise;
    expected.insert(expected.end(), fall.begin(), fall.end());
    expected.insert(expected.end(), rise.begin(), rise.end());
    EXPECT_EQ(sound_since(mark), expected);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), 't'); // the first chirp sounded before the cell changed
    EXPECT_EQ(b.m().row_text(top).substr(0, 3), "tOm");
    EXPECT_EQ(b.m().attr(1, top), 0x8E);
    EXPECT_EQ(b.m().attr(0, top), 0x1E);
}

TEST(Practice, SpaceOnAnUnchangedParagraphScoresZeroInARedBox) {
    Bench b("Right Space");
    two_paragraphs();
    EXPECT_FALSE(run());
    const Machine& m = b.m();
    EXPECT_NE(m.row_text(7).find("Your score is 0%"), std::string::npos);
    EXPECT_NE(m.row_text(10).find("You have 1 more to capitalize."), std::string::npos);
    EXPECT_NE(m.row_text(17).find("Press any key to continue"), std::string::npos);
    EXPECT_EQ(m.attr(2, 5), 0x40);
    EXPECT_EQ(m.attr(4, 8), 0x4F);
}

TEST(Practice, AfterAnImperfectScoreEditingGoesOnWhereItWas) {
    Bench b("Right Space x Enter");
    two_paragraphs();
    const auto rise = sound_of(snd_rise);
    const size_t mark = pc_sound_log().size();
    b.host().before_key = [&] {
        // While the box is open the prompt must not have changed.
        if (b.m().row_text(7).find("score") != std::string::npos) {
            EXPECT_EQ(b.m().row_text(23), prompts[9]);
        }
    };
    EXPECT_FALSE(run());
    const Machine& m = b.m();
    expect_row(m, heading_row, "Practice  (1 of 2)", 0x1B);
    EXPECT_EQ(m.row_text(top).substr(0, 12), "tOm met ann.");
    EXPECT_EQ(m.attr(1, top), 0x8E);
    EXPECT_EQ(m.row_text(23), prompts[10]);
    expect_row(m, 12, "", 0x1B); // the box is gone
    EXPECT_EQ(sound_since(mark), rise);
}

TEST(Practice, APerfectParagraphMovesOnToTheNextWithoutAFanfare) {
    // "tom met Ann.": put a capital on the a of "ann" and the t stays small.
    Bench b("C-Right C-Right Enter Space x");
    two_paragraphs();
    const auto rise = sound_of(snd_rise);
    const size_t mark = pc_sound_log().size();
    EXPECT_FALSE(run());
    const Machine& m = b.m();
    expect_row(m, heading_row, "Practice  (2 of 2)", 0x1B);
    expect_row(m, top, "bob ran.", 0x1E, 0);
    EXPECT_EQ(m.attr(0, top), 0x8E); // the cursor starts again at the top left
    expect_row(m, 23, prompts[9], 0x1F);
    // The longer first paragraph leaves nothing in columns 0-38 of the eight rows.
    for (int r = top + 1; r < top + 8; ++r) EXPECT_EQ(m.row_text(r), padded("")) << r;
    EXPECT_EQ(sound_since(mark), rise);
}

TEST(Practice, TheLastPerfectParagraphEndsPractice) {
    Bench b("C-Right C-Right Enter Space x Enter Space x");
    two_paragraphs();
    EXPECT_TRUE(run());
    EXPECT_TRUE(b.host().script_done());
}

TEST(Practice, EscInTheSecondParagraphEndsWithoutAScore) {
    Bench b("C-Right C-Right Enter Space x Right Esc");
    two_paragraphs();
    EXPECT_TRUE(run());
    EXPECT_TRUE(b.host().script_done());
    EXPECT_EQ(b.m().row_text(7).find("score"), std::string::npos);
    EXPECT_EQ(b.m().attr(2, 5), 0x1B);
}

TEST(Practice, OtherKeysAreIgnored) {
    Bench b("a Tab PgDn F1 Backspace");
    two_paragraphs();
    EXPECT_FALSE(run());
    EXPECT_EQ(b.m().row_text(top), padded("tom met ann."));
    EXPECT_EQ(b.m().attr(0, top), 0x8E);
    EXPECT_EQ(b.m().row_text(23), prompts[9]);
    EXPECT_TRUE(b.sound().empty());
}

TEST(Practice, ALessonWithoutParagraphsShowsTheRuleAndEnds) {
    Bench b;
    set_lesson({"A rule."}, {});
    EXPECT_TRUE(run());
    expect_row(b.m(), 1, "Rule", 0x1B);
    expect_row(b.m(), 2, "A rule.", 0x1F);
    for (int r = 3; r < 25; ++r) expect_row(b.m(), r, "", 0x1B);
}

TEST(Practice, ALessonTooLongForTheScreenIsClippedAndStillWorks) {
    Bench b("Down Down Down Enter Up Enter Esc");
    // 25 rule lines put the heading on row 29 and the paragraph from row 31.
    lesson.rule = block_of({});
    for (int i = 0; i < 25; ++i)
        block_append(lesson.rule, ("rule line " + std::to_string(i)).c_str());
    lesson.practice[0] = block_of({"Ann", "Bob", "Cy"});
    lesson.practice_count = 1;
    EXPECT_TRUE(run());
    expect_row(b.m(), 24, "rule line 22", 0x1F);
    expect_row(b.m(), 23, prompts[10], 0x1F);
    EXPECT_EQ(std::string(working_copy.lines[2], 2), "Cy");
    EXPECT_EQ(std::string(working_copy.lines[1], 3), "Bob");
}

TEST(Practice, RunsOnTheLessonThePickerLoads) {
    Bench b("Enter C-Right C-Right Enter Space x", "practice");
    EXPECT_FALSE(runs_to_end(practice_run));
    expect_row(b.m(), 2, "Names of people begin", 0x1F);
    expect_row(b.m(), heading_row, "Practice  (2 of 2)", 0x1B);
    expect_row(b.m(), top, "bob ran.", 0x1E, 0);
}

TEST(Practice, LeavingThePickerEndsPracticeAtOnce) {
    Bench b("Esc", "practice");
    EXPECT_TRUE(runs_to_end(practice_run));
    EXPECT_EQ(b.m().row_text(1).find("Rule"), std::string::npos);
}

TEST(Practice, TheMainMenuRunsItOnTheChosenLesson) {
    RunResult r = run_quillby("p Enter C-Right C-Right Enter Space x",
                              {"--lessons", fixture_path("practice")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.valid);
    EXPECT_EQ(r.dump.row(6), padded("Practice  (2 of 2)"));
    EXPECT_EQ(r.dump.row(8), padded("bob ran."));
    EXPECT_EQ(r.dump.attr(0, 8), 0x8E);
    EXPECT_EQ(r.dump.attr(1, 8), 0x1E);
    EXPECT_EQ(r.dump.row(23), prompts[9]);
    ASSERT_EQ(r.sound.size(), 3u); // one rising chirp, no fanfare
    EXPECT_NE(r.sound[0].find("tone 1024"), std::string::npos);
}

namespace {

std::vector<uint8_t> all_cells() {
    Screen s = pc_screen();
    return std::vector<uint8_t>(s.cells, s.cells + 2 * s.cols * s.rows);
}

// The screen Practice shows after a script on two_paragraphs().
std::vector<uint8_t> practice_screen(const std::string& script) {
    Bench b(script);
    two_paragraphs();
    run();
    return all_cells();
}

} // namespace

// A click on a letter moves the cursor there; on the cursor's letter, or as a double click,
// it is ENTER on that letter.
// A left click on a letter moves the cursor there and changes it, as ENTER does: one click, one
// change. A double click is one change; the right button does nothing to a letter.
TEST(Practice, AClickOnALetterMovesTheCursorOrActsAsEnter) {
    const struct {
        const char* script;
        int col, row;     // where the cursor ends
        const char* line; // the row it ends on
        bool entered;
    } cases[] = {
        {"click:4,8", 4, 8, "tom Met ann.", true},
        {"click:4,8 click:4,8", 4, 8, "tom met ann.", true}, // changed and changed back
        {"click:0,8", 0, 8, "Tom met ann.", true},           // the cursor starts there
        {"click:0,8 click:4,8", 4, 8, "Tom Met ann.", true},
        {"dclick:5,10", 5, 10, "it waS late.", true},
        {"Down click:14,9", 0, 9, "they went home.", false}, // the full stop: no letter
        {"Down rclick:2,9 rclick:2,9", 0, 9, "they went home.", false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.script);
        Bench b(c.script);
        two_paragraphs();
        EXPECT_FALSE(run());
        const Machine& m = b.m();
        EXPECT_EQ(m.row_text(c.row), padded(c.line));
        EXPECT_EQ(m.attr(c.col, c.row), 0x8E);
        for (int r = top; r < top + 3; ++r) {
            for (int col = 0; col < 40; ++col) {
                if (r == c.row && col == c.col) continue;
                EXPECT_EQ(m.attr(col, r), 0x1E) << col << "," << r;
            }
        }
        EXPECT_EQ(m.row_text(23), c.entered ? prompts[10] : prompts[9]);
        EXPECT_EQ(b.sound().empty(), !c.entered);
    }
}

TEST(Practice, AClickBesideTheLettersDoesNothing) {
    const std::vector<uint8_t> before = practice_screen("Right");
    for (const char* click : {"click:3,8", "click:11,8", "click:30,8", "click:0,11", "click:0,2",
                              "click:1,23", "dclick:14,9", "mclick:15,10"}) {
        SCOPED_TRACE(click);
        EXPECT_EQ(practice_screen(std::string("Right ") + click), before);
    }
}

// "Show me": after a score below 100, `?` marks the letters still wrong as the correction pass
// marks them, until the next key; a wrong letter under the cursor is marked too.
TEST(Practice, ShowMeMarksTheLettersStillWrongUntilTheNextKey) {
    // The A of Ann missed, the e of they made a capital by mistake; the cursor stays on the E,
    // or moves on to the right h.
    struct {
        const char* label;
        const char* script;
        int cursor_col;
        Attr cursor_attr;
        const char* row; // the prompt row says why
    } cases[] = {
        {"the cursor on the wrong E", "Down Right Right Enter Space x ?", 2, 0xCE,
         "Lesson 3: This word is not a name here. "},
        {"the cursor on a right letter", "Down Right Right Enter Left Space x ?", 1, 0x8E,
         "    Missed: 1 name; 1 to make small     "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bench b(c.script);
        two_paragraphs();
        EXPECT_FALSE(run());
        const Machine& m = b.m();
        EXPECT_EQ(m.row_text(top + 1), padded("thEy went home."));
        for (int r = top; r < top + 3; ++r) {
            for (int col = 0; col < 40; ++col) {
                const bool wrong = (r == top && col == 8) || (r == top + 1 && col == 2);
                const bool cursor = r == top + 1 && col == c.cursor_col;
                EXPECT_EQ(m.attr(col, r), cursor  ? c.cursor_attr
                                          : wrong ? 0xCE
                                                  : 0x1E)
                    << col << "," << r;
            }
        }
        expect_row(m, 23, c.row, 0x1F);
    }
}

TEST(Practice, ShowMeNeedsAScoreBelowAHundredAndGoesWithTheNextKey) {
    const std::vector<uint8_t> unscored = practice_screen("Right");
    EXPECT_EQ(practice_screen("Right ?"), unscored) << "no score yet";
    const std::vector<uint8_t> scored = practice_screen("Space x Right");
    EXPECT_EQ(practice_screen("Space x ? Right"), scored);
    EXPECT_EQ(practice_screen("Space x ? click:4,8"), practice_screen("Space x click:4,8"));
    EXPECT_NE(practice_screen("Space x ?"), practice_screen("Space x"));
    // The next paragraph starts without a score.
    Bench b("Space x C-Right C-Right Enter Space x Right ?");
    two_paragraphs();
    EXPECT_FALSE(run());
    EXPECT_EQ(b.m().row_text(heading_row), padded("Practice  (2 of 2)"));
    EXPECT_EQ(b.m().row_text(top), padded("bob ran."));
    EXPECT_EQ(b.m().attr(0, top), 0x1E) << "the missing B is not marked";
    EXPECT_EQ(b.m().attr(1, top), 0x8E);
}

namespace {

// A click made while the chirp of the one before plays is kept, with its own letter; on the
// same letter so soon it is the rest of a slow double click, and changes nothing more.
TEST(Practice, AClickDuringTheChirpIsKept) {
    const struct {
        int col;
        const char* line;
    } cases[] = {{4, "Tom Met ann."}, {0, "Tom met ann."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        Bench b("click:0,8");
        two_paragraphs();
        bool clicked = false;
        b.host().on_tone = [&](uint32_t hz) {
            if (hz == 0 || clicked) return;
            clicked = true;
            PcInput in;
            in.button(0, true, c.col, 8);
            in.button(0, false, c.col, 8);
        };
        EXPECT_FALSE(run());
        EXPECT_TRUE(clicked);
        EXPECT_EQ(b.m().row_text(top), padded(c.line));
        EXPECT_EQ(b.m().attr(c.col, top), 0x8E);
    }
}

} // namespace

namespace {

// A lesson about days: "on monday we swim." has a sentence start and a day to find.
bool run_days_lesson() {
    set_lesson({"Days begin with a capital."},
               {block_of({"On Monday we swim.", "In spring I swim too."})});
    return runs_to_end([] { practice_known_lesson(4); });
}

std::string centred(const std::string& s) {
    std::string row = std::string((40 - s.size()) / 2, ' ') + s;
    row.resize(40, ' ');
    return row;
}

} // namespace

// After a score below 100, `?` puts on the prompt row what is missed by rule, or, on a marked
// letter, why it is wrong and which lesson teaches it; the next key brings the prompt back.
TEST(Practice, ShowMeSaysWhyOnThePromptRowUntilTheNextKey) {
    // The first paragraph starts one row lower than in two_paragraphs(): one rule line.
    const struct {
        const char* script;
        const char* row;
    } cases[] = {
        // the lesson's own rule first
        {"Space x Right ?", "Missed: 1 day, 2 sentence starts, 1 more"},
        {"Space x C-Right ?", "Lesson 4: Days of the week get capitals."},
        {"Space x ?", "Lesson 1: Sentences start with capitals."},
        {"Down C-Right Enter Space x ?", "Lesson 5: Seasons stay small."},
        {"Down Home Enter Right Space x ?", "Missed: 1 day, 1 sentence start, 1 more"},
        // the row's own text again with the next key, whichever prompt it was
        {"Space x C-Right ? Right", prompts[9]},
        {"Enter Space x Right ? Left", prompts[10]},
        // no score yet: `?` does nothing
        {"C-Right ?", prompts[9]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Bench b(c.script);
        EXPECT_FALSE(run_days_lesson());
        std::string row = c.row;
        ASSERT_LE(row.size(), 40u);
        EXPECT_EQ(b.m().row_text(23), centred(row));
        for (int col = 0; col < 40; ++col) EXPECT_EQ(b.m().attr(col, 23), 0x1F) << col;
    }
}

// The second press of a slow double click that chose an article in the list, or closed the
// score box, lands on the page under it: it changes no letter there. Half a second later a
// click there is a click of its own.
TEST(Practice, TheRestOfASlowDoubleClickChangesNoLetterOnTheNextPage) {
    const struct {
        const char* label;
        const char* script;
        int row;
        const char* line;
    } cases[] = {
        {"an article chosen", "click:25,0 click:8,4 wait:150 click:8,4", 4,
         "shiny and gold, like a coin. he lives in"},
        {"then a click of its own", "click:25,0 click:8,4 wait:600 click:8,4", 4,
         "shiny anD gold, like a coin. he lives in"},
        {"the score box closed", "click:15,0 click:4,3 click:12,24 click:0,9 wait:150 click:0,9", 9,
         "the bus is big. it is yellow."},
        {"then a click of its own", "click:15,0 click:4,3 click:12,24 click:0,9 wait:600 click:0,9",
         9, "The bus is big. it is yellow."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + ": " + c.script);
        const RunResult r = run_quillby(c.script);
        ASSERT_TRUE(r.dump.valid) << r.err;
        EXPECT_EQ(r.dump.row(c.row), padded(c.line));
    }
}
