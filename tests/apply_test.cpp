// Apply: two tries at an article, then the correction pass over every cell still wrong.
#include "tests/activity_support.h"

#include "lessons/activities.h"
#include "lessons/paragraph.h"
#include "sound/effects.h"

namespace {

// These 39 characters leave column 39 of the row as it was, which is why the checks compare
// substr(0, 39) and not the whole row.
const char* const correction_prompt = "    Press ENTER on each to correct!    ";

// Fills a text with blanks to the 40 columns of a screen row, as row_text() returns whole rows; a
// longer text is cut to 40.
std::string padded(std::string s) {
    s.resize(40, ' ');
    return s;
}

// Capitals: M (0,0) T (5,0); W (0,1) R (11,1) M (19,1); I (0,2).
void trip() {
    // Setting article_text directly lets run() start at the article, without the picker or a
    // lesson file.
    article_text = block_of({"  My Trip", "We went to Rome in May.", "It was fun."});
}
// Every capital of trip() put in, then SPACE.
const char* const all_capitals = "C-Right Enter C-Right Enter Down Home Enter C-Right C-Right "
                                 "C-Right Enter C-Right C-Right Enter Down Home Enter Space";

// Capitals: G (0,0) R (6,0); Y (0,1).
void short_one() {
    // The first capital stands under the starting cursor, so one ENTER with no move puts the G
    // right.
    article_text = block_of({"Go to Rome.", "Yes."});
}
// Two imperfect tries, the G put right in the second: the pass starts with R and Y marked.
const char* const to_corrections = "Space x Enter Space x";

// True means apply_article returned by itself; false means the script ran out while it still
// waited for a key. EXPECT_FALSE(run()) thus stops Apply at a chosen moment, with its screen left
// to look at.
bool run() {
    return runs_to_end(apply_article);
}

// Counts over all 25 rows, so a cell left highlighted anywhere shows up, not just one near the
// cursor.
int cells_in(const Machine& m, Attr attr) {
    int n = 0;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 40; ++c) n += m.attr(c, r) == attr;
    }
    return n;
}

} // namespace

TEST(Apply, LaysOutTheArticleAndThePrompt) {
    // With an empty script the run stops at the first wait for a key, before anything is edited.
    Bench b;
    trip();
    EXPECT_FALSE(run());
    const Machine& m = b.m();
    EXPECT_EQ(m.row_text(1), padded("  my trip"));
    EXPECT_EQ(m.row_text(2), padded("we went to rome in may."));
    EXPECT_EQ(m.row_text(3), padded("it was fun."));
    EXPECT_EQ(m.row_text(23), prompts[9]);
    // An attribute holds the ground in its high digit, with bit 7 for blinking, and the text
    // colour in its low digit. Article text is 0x4E, a marked letter is the same with the blink
    // bit, 0xCE, and the pass's cursor is 0x0F, this one without the blink bit.
    EXPECT_EQ(m.attr(0, 1), 0x8F); // the cursor cell
    for (int r = 0; r < 24; ++r) { // row 24 is the action row
        for (int c = 0; c < 40; ++c) {
            if (r == 1 && c == 0) continue;
            EXPECT_EQ(m.attr(c, r), r == 23 ? 0x4F : 0x4E) << c << "," << r;
        }
    }
    EXPECT_EQ(m.row_text(24), " F1 Help SPACE Score ESC Back Try 1 of 2");
    EXPECT_EQ(m.row_text(0), padded(""));
    EXPECT_EQ(m.row_text(4), padded(""));
}

TEST(Apply, APerfectFirstTryShowsTheGreenBoxWithTheFanfareAndEnds) {
    Bench b(all_capitals);
    trip();
    const auto fanfare = sound_of(snd_fanfare);
    EXPECT_FALSE(run()); // waiting in the box
    const Machine& m = b.m();
    EXPECT_NE(m.row_text(7).find("Your score is 100%"), std::string::npos);
    EXPECT_NE(m.row_text(11).find("Congratulations,"), std::string::npos);
    EXPECT_NE(m.row_text(17).find("Press any key to continue"), std::string::npos);
    EXPECT_EQ(m.attr(2, 5), 0x20);
    EXPECT_EQ(m.attr(4, 8), 0x2F);
    EXPECT_TRUE(contains_run(b.sound(), fanfare));
    // The length is given because the check is on exactly these 23 cells of the working copy,
    // whatever follows them in the line.
    EXPECT_EQ(std::string(working_copy.lines[1], 23), "We went to Rome in May.");

    // The extra key closes the box. If a second try followed, Apply would wait for another key and
    // run() would be false.
    Bench c(std::string(all_capitals) + " x");
    trip();
    EXPECT_TRUE(run()); // no second try after the box
}

TEST(Apply, AFirstImperfectScoreOffersASecondTryWhereEditingWasLeft) {
    // Nothing is capitalized before SPACE, so none of the six capitals is found and the score is
    // 0%.
    Bench b("Right Space");
    trip();
    EXPECT_FALSE(run());
    EXPECT_NE(b.m().row_text(17).find("Press any key for a second try!"), std::string::npos);
    EXPECT_NE(b.m().row_text(7).find("Your score is 0%"), std::string::npos);

    // The x only closes the box. C-Right then goes to the M in column 2 and ENTER makes it big,
    // which also changes the prompt from prompts[9] to prompts[10].
    Bench c("Right Space x C-Right Enter");
    trip();
    EXPECT_FALSE(run());
    EXPECT_EQ(c.m().row_text(1), padded("  My trip"));
    EXPECT_EQ(c.m().attr(2, 1), 0x8F);
    EXPECT_EQ(c.m().attr(1, 1), 0x4E);
    EXPECT_EQ(c.m().row_text(23), prompts[10]);
    EXPECT_EQ(c.m().attr(2, 5), 0x4E); // the box is gone
}

TEST(Apply, ASecondImperfectScoreLeadsToTheCorrectionPass) {
    Bench b("Space x Space");
    trip();
    EXPECT_FALSE(run());
    EXPECT_NE(b.m().row_text(17).find("Press any key for corrections"), std::string::npos);

    // One of the six capitals is put right in the first try and kept through the second, so five
    // marks remain for the pass.
    Bench c("C-Right Enter Space x Space x");
    trip();
    EXPECT_FALSE(run());
    const Machine& m = c.m();
    // Every cell still wrong blinks; the M put right in the first try does not.
    for (auto [col, row] : {std::pair{5, 1}, {0, 2}, {11, 2}, {19, 2}, {0, 3}})
        EXPECT_EQ(m.attr(col, row), 0xCE) << col << "," << row;
    EXPECT_EQ(m.attr(2, 1), 0x4E);
    EXPECT_EQ(cells_in(m, 0xCE), 5);
    EXPECT_EQ(m.attr(0, 1), 0x0F); // the pass's cursor starts at the top left
    EXPECT_EQ(cells_in(m, 0x0F), 1);
    EXPECT_EQ(m.row_text(23).substr(0, 39), correction_prompt);
    EXPECT_EQ(m.ch(39, 23), ' '); // left by the earlier prompt
    EXPECT_EQ(m.attr(0, 23), 0x4F);
}

TEST(CorrectionPass, ARightCellBuzzesAndEscIsIgnored) {
    Bench b(std::string(to_corrections) + " Enter Esc");
    short_one();
    const auto buzz = sound_of(snd_buzz);
    // Taken after sound_of() has played the buzz for reference, so that the reference itself is
    // not found in the run's part of the log.
    const size_t mark = pc_sound_log().size();
    EXPECT_FALSE(run()); // ESC does not end the pass
    EXPECT_TRUE(contains_run(sound_since(mark), buzz));
    EXPECT_EQ(std::string(working_copy.lines[0], 11), "Go to rome.");
    EXPECT_EQ(b.m().ch(0, 1), 'G');
    EXPECT_EQ(b.m().attr(0, 1), 0x0F);
    EXPECT_EQ(b.m().attr(6, 1), 0xCE);
}

TEST(CorrectionPass, AMarkedCellIsPutRightAndLosesItsMarkWhenItsLineIsDrawn) {
    Bench b(std::string(to_corrections) + " C-Right C-Right Enter");
    short_one();
    const auto rise = sound_of(snd_rise);
    uint8_t during = 0;
    // Keeps the letter on screen at the first tone of the pass. The prompt check passes over the
    // tones of the two tries, and during == 0 keeps later tones from replacing the letter.
    b.host().on_tone = [&](uint32_t hz) {
        if (hz != 0 && during == 0 && b.m().row_text(23).substr(0, 39) == correction_prompt)
            during = b.m().ch(6, 1);
    };
    const size_t mark = pc_sound_log().size();
    EXPECT_FALSE(run());
    EXPECT_EQ(during, 'r'); // the chirp came before the cell was drawn again
    EXPECT_EQ(b.m().ch(6, 1), 'R');
    EXPECT_EQ(b.m().attr(6, 1), 0x0F); // under the cursor
    EXPECT_TRUE(contains_run(sound_since(mark), rise));

    // The cursor's colour hides whether the mark is gone, so a further Right uncovers the cell: it
    // must come back as 0x4E, not 0xCE. The Y on the other line keeps its mark.
    Bench c(std::string(to_corrections) + " C-Right C-Right Enter Right");
    short_one();
    EXPECT_FALSE(run());
    EXPECT_EQ(c.m().attr(6, 1), 0x4E);
    EXPECT_EQ(c.m().attr(7, 1), 0x0F);
    EXPECT_EQ(c.m().attr(0, 2), 0xCE);
}

TEST(CorrectionPass, TheLastCorrectionEndsApplyAtOnce) {
    Bench b(std::string(to_corrections) + " C-Right C-Right Enter Down Home Enter");
    short_one();
    EXPECT_TRUE(run());
    // Together with run() being true this shows that the pass ended on the last ENTER and not
    // before: no key of the script was left over.
    EXPECT_TRUE(b.host().script_done());
    EXPECT_EQ(b.m().ch(0, 2), 'Y');
    EXPECT_EQ(b.m().attr(0, 2), 0x4E); // drawn again, and no cursor after it
    EXPECT_EQ(cells_in(b.m(), 0xCE), 0);
    EXPECT_EQ(cells_in(b.m(), 0x0F), 0);
    EXPECT_EQ(std::string(working_copy.lines[0], 11), "Go to Rome.");
}

TEST(CorrectionPass, AWronglyMadeCapitalIsMarkedAndMadeSmall) {
    // The G put right and the t of "to" made a capital: the pass marks T, R and Y.
    Bench b("Enter C-Right Enter Space x Space x C-Right Enter C-Right Enter Down Home Enter");
    short_one();
    const auto fall = sound_of(snd_fall);
    const size_t mark = pc_sound_log().size();
    // The pass ends only when all three cells are right, so making the T small counts as a
    // correction just as making R and Y big does.
    EXPECT_TRUE(run());
    EXPECT_TRUE(contains_run(sound_since(mark), fall));
    EXPECT_EQ(std::string(working_copy.lines[0], 11), "Go to Rome.");
    EXPECT_EQ(std::string(working_copy.lines[1], 4), "Yes.");
}

TEST(Apply, ThePerLineSchemeLeavesNoHighlightedCellBehind) {
    const char* moves = "Right Right Down Left Up C-Right C-Right End Home Down Down "
                        "C-Left Right Up Up Left Down End Down Down";
    Bench b(moves);
    trip();
    // Starting values that no count can leave in place: had before_key never run, fewest would
    // still be 99 and the test would fail.
    int fewest = 99, most = 0;
    // Runs each time Apply looks for a key not yet typed, when the drawing for the previous key is
    // done. Counting at each stop catches a stray cell that a later move would cover up.
    b.host().before_key = [&] {
        int n = cells_in(b.m(), 0x8F);
        fewest = std::min(fewest, n);
        most = std::max(most, n);
    };
    EXPECT_FALSE(run());
    EXPECT_EQ(fewest, 1);
    EXPECT_EQ(most, 1);
    // End goes to column 22, the last of the 23-character line. The next Down keeps that column on
    // "it was fun.", and the last one has no line to go to.
    EXPECT_EQ(b.m().attr(22, 3), 0x8F); // Down keeps End's column on a shorter line
}

TEST(CorrectionPass, ThePerLineSchemeLeavesNoCursorCellBehindAndKeepsTheMarks) {
    Bench b(std::string(to_corrections) + " Right Down Right Up End Down Home C-Right Up");
    short_one();
    int fewest = 99, most = 0;
    bool in_pass = false;
    b.host().before_key = [&] {
        // Cells are counted only from the pass on, as the two tries highlight with 0x8F instead.
        // Once set, in_pass stays set even if the prompt row changes.
        in_pass = in_pass || b.m().row_text(23).substr(0, 39) == correction_prompt;
        if (!in_pass) return;
        int n = cells_in(b.m(), 0x0F);
        fewest = std::min(fewest, n);
        most = std::max(most, n);
    };
    EXPECT_FALSE(run());
    EXPECT_TRUE(in_pass);
    EXPECT_EQ(fewest, 1);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(b.m().attr(6, 1), 0xCE);
    // Home put the cursor on this marked Y during the script; when the cursor left, the line had
    // to be drawn with its mark again.
    EXPECT_EQ(b.m().attr(0, 2), 0xCE);
}

TEST(Apply, EscEndsEitherTryWithoutAScore) {
    // The first script leaves during the first try, the second after the box of the first score
    // has been closed.
    for (const char* script : {"Right Enter Esc", "Space x Right Esc"}) {
        Bench b(script);
        trip();
        EXPECT_TRUE(run()) << script;
        EXPECT_TRUE(b.host().script_done()) << script;
        // Row 7 is where the score box writes its score.
        EXPECT_EQ(b.m().row_text(7).find("score"), std::string::npos) << script;
    }
}

TEST(Apply, OnlyTheFirstEnterWritesThePrompt) {
    Bench b("Right Right Enter Right Enter");
    trip();
    bool marked = false;
    b.host().before_key = [&] {
        if (marked || b.m().row_text(23) != prompts[10]) return;
        // Puts a Z over the prompt's first character, straight in video memory: two bytes a cell,
        // 40 cells a row, so row 23 starts at byte 1840. A second writing of the prompt would wipe
        // it out.
        video_mem[2 * 40 * 23] = 'Z';
        marked = true;
    };
    EXPECT_FALSE(run());
    EXPECT_TRUE(marked);
    EXPECT_EQ(b.m().ch(0, 23), 'Z');
    EXPECT_EQ(b.m().row_text(1), padded("  MY trip"));
}

TEST(Apply, EnterOnABlankDigitOrMarkChangesNothingButThePrompt) {
    // The two ENTERs fall on the blank in column 0 and on the closing "!". Neither has a capital
    // form, yet the first still changes the prompt.
    Bench b("Enter Down End Enter");
    article_text = block_of({"  Go 1990", "Oh, no!"});
    EXPECT_FALSE(run());
    EXPECT_EQ(b.m().row_text(1), padded("  go 1990"));
    EXPECT_EQ(b.m().row_text(2), padded("oh, no!"));
    EXPECT_EQ(b.m().row_text(23), prompts[10]);
    EXPECT_TRUE(b.sound().empty());
}

TEST(Apply, AnArticleTooLongForTheScreenIsClippedAndStillEdited) {
    Bench b("Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down "
            "Down Down Down Down Down Down Down Down Down Enter Esc");
    TextBlock text = block_of({});
    for (int i = 0; i < block_capacity; ++i)
        block_append(text, ("Line " + std::to_string(i)).c_str());
    article_text = text;
    EXPECT_TRUE(run());
    EXPECT_EQ(std::string(working_copy.lines[24], 7), "Line 24");
    EXPECT_EQ(b.m().row_text(24), padded("line 23"));
    EXPECT_EQ(b.m().row_text(23), prompts[10]);
}

TEST(Apply, RunsOnTheArticleThePickerLoads) {
    Bench b("Enter Right", "apply");
    ASSERT_EQ(article_titles.title_count, 2);
    // apply_run starts with the picker, unlike run(): the script's Enter chooses the first title
    // and Right already moves in the article.
    EXPECT_FALSE(runs_to_end(apply_run));
    EXPECT_EQ(b.m().row_text(1), padded("  my trip"));
    EXPECT_EQ(b.m().attr(1, 1), 0x8F);
}

TEST(Apply, LeavingThePickerEndsApplyAtOnce) {
    Bench b("Esc", "apply");
    // True means that no article was opened after ESC: one would have waited for a key and run the
    // script out.
    EXPECT_TRUE(runs_to_end(apply_run));
    EXPECT_EQ(b.m().row_text(23).find("ENTER"), std::string::npos);
}

TEST(Apply, AnArticleWithoutCapitalsScoresFullMarksWhenLeftAlone) {
    // With no capitals to find and none made, the score must come out as 100% and not fail on a
    // count of zero.
    Bench b("Space");
    article_text = block_of({"no capital here,", "the end."});
    EXPECT_FALSE(run());
    EXPECT_NE(b.m().row_text(7).find("Your score is 100%"), std::string::npos);

    // ENTER makes the n of "no" big. That one wrong capital is enough to bring the score from 100%
    // to 0%.
    Bench c("Enter Space");
    article_text = block_of({"no capital here,", "the end."});
    EXPECT_FALSE(run());
    EXPECT_NE(c.m().row_text(7).find("Your score is 0%"), std::string::npos);
    EXPECT_NE(c.m().row_text(10).find("You capitalized 1 incorrectly."), std::string::npos);
}

TEST(Apply, TheMainMenuRunsItUpToTheCorrectionPass) {
    // The whole program from the main menu: a opens Apply, Enter takes the first article, and each
    // Space x scores a try and closes its box. Nothing is corrected, so all six capitals are
    // marked.
    RunResult r = run_quillby("a Enter Space x Space x", {"--lessons", fixture_path("apply")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.valid);
    EXPECT_EQ(r.dump.row(1), padded("  my trip"));
    EXPECT_EQ(r.dump.row(23).substr(0, 39), correction_prompt);
    for (auto [col, row] : {std::pair{2, 1}, {5, 1}, {0, 2}, {11, 2}, {19, 2}, {0, 3}})
        EXPECT_EQ(r.dump.attr(col, row), 0xCE) << col << "," << row;
    EXPECT_EQ(r.dump.attr(0, 1), 0x0F);
    EXPECT_EQ(r.dump.attr(1, 1), 0x4E);
}

// A click on a letter moves the cursor there, the line it left drawn again, and is ENTER there;
// a double click is one ENTER. Clicks beside the letters do nothing.
TEST(Apply, AClickOnALetterMovesTheCursorOrActsAsEnter) {
    // col and row say where the cursor must end, line what that row must read, and entered whether
    // a click counted as ENTER. In the last two cases the cursor stays where the keys put it: the
    // clicks hit a blank, the space past a line's end and the row below the article.
    const struct {
        const char* script;
        int col, row;
        const char* line;
        bool entered;
    } cases[] = {
        {"Right Right click:3,2", 3, 2, "we Went to rome in may.", true},
        {"click:3,2 click:3,2", 3, 2, "we went to rome in may.", true},
        {"click:0,2 click:11,2", 11, 2, "We went to Rome in may.", true},
        {"Down dclick:2,1", 2, 1, "  My trip", true},
        {"Right Right click:0,1", 2, 1, "  my trip", false},
        {"Right Right click:9,1 click:30,2 click:5,4", 2, 1, "  my trip", false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.script);
        Bench b(c.script);
        trip();
        EXPECT_FALSE(run());
        const Machine& m = b.m();
        EXPECT_EQ(m.row_text(c.row), padded(c.line));
        EXPECT_EQ(m.attr(c.col, c.row), 0x8F);
        EXPECT_EQ(cells_in(m, 0x8F), 1) << "no highlighted cell left behind";
        EXPECT_EQ(m.row_text(23), c.entered ? prompts[10] : prompts[9]);
        // The log is empty exactly when no click acted as ENTER, since moving the cursor makes no
        // sound.
        EXPECT_EQ(b.sound().empty(), !c.entered);
    }
}

TEST(CorrectionPass, AClickOnAMarkedLetterCorrectsIt) {
    // The click does the work of C-Right C-Right Enter: it moves from the G to the R and corrects
    // it in one step.
    Bench c(std::string(to_corrections) + " click:6,1");
    short_one();
    EXPECT_FALSE(run());
    EXPECT_EQ(c.m().row_text(1), padded("Go to Rome."));
    EXPECT_EQ(c.m().attr(6, 1), 0x0F);
    EXPECT_EQ(c.m().attr(0, 1), 0x4E) << "the old cursor cell, drawn again";
    EXPECT_EQ(c.m().attr(0, 2), 0xCE) << "the marks stay";
    EXPECT_EQ(cells_in(c.m(), 0xCE), 1);
    EXPECT_EQ(cells_in(c.m(), 0x0F), 1);

    Bench d(std::string(to_corrections) + " click:6,1 dclick:0,2");
    short_one();
    EXPECT_TRUE(run()) << "the last correction ends the pass";
    EXPECT_EQ(d.m().row_text(2), padded("Yes."));
}

// A click made during the buzz is kept for the pass and corrects the letter it was made on.
TEST(CorrectionPass, AClickDuringTheBuzzIsKept) {
    Bench b(std::string(to_corrections) + " click:1,1");
    short_one();
    bool clicked = false;
    int buzzes = 0;
    // Near the buzz's end: the host gives up on a press left unread for a second.
    b.host().on_tone = [&](uint32_t hz) {
        // Only tones of 256 Hz are counted, and the tenth alone acts, so the press and release are
        // made once. The script's own click on the o of "Go", already right, starts the buzz.
        if (hz != 256 || ++buzzes != 10) return;
        clicked = true;
        PcInput in;
        in.button(0, true, 6, 1);
        in.button(0, false, 6, 1);
    };
    // The Y is still wrong, so the pass goes on waiting after the kept click has corrected the R.
    EXPECT_FALSE(run());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(b.m().row_text(1), padded("Go to Rome."));
    EXPECT_EQ(cells_in(b.m(), 0xCE), 1);
}

TEST(CorrectionPass, AClickOnARightLetterUnderTheCursorBuzzes) {
    Bench b(std::string(to_corrections) + " click:1,1");
    short_one();
    const auto buzz = sound_of(snd_buzz);
    const size_t mark = pc_sound_log().size();
    EXPECT_FALSE(run());
    EXPECT_TRUE(contains_run(sound_since(mark), buzz));
    EXPECT_EQ(b.m().row_text(1), padded("Go to rome."));
    // Both marks are still there: a click on a right letter changes neither the text nor what is
    // left to correct.
    EXPECT_EQ(cells_in(b.m(), 0xCE), 2);
}

// `?` on a marked letter of the correction pass puts its reason on the prompt row until the
// next key; on a right letter it does nothing, as before.
TEST(CorrectionPass, ShowMeOnAMarkedLetterSaysWhy) {
    const struct {
        const char* script;
        const char* row;
    } cases[] = {
        // R of the city in the title line, Y of a sentence start, and a small word of the title
        // made big
        {"C-Right C-Right ?", " Lesson 8: Cities and states are names. "},
        // the word on the action row does what its key does
        {"C-Right C-Right click:12,24", " Lesson 8: Cities and states are names. "},
        {"Down ?", "Lesson 1: Sentences start with capitals."},
        // on a right letter, what is still to correct
        {"?", "    Missed: 1 sentence start, 1 more    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Bench b(std::string(to_corrections) + " " + c.script);
        short_one();
        EXPECT_FALSE(run());
        EXPECT_EQ(b.m().row_text(23), padded(c.row));
        for (int col = 0; col < 40; ++col) EXPECT_EQ(b.m().attr(col, 23), 0x4F) << col;
    }
    Bench made("Enter C-Right Enter Space x Space x C-Right ?");
    short_one();
    EXPECT_FALSE(run());
    EXPECT_EQ(made.m().row_text(23), padded("  Lesson 12: Words like of stay small."));
}

// A pupil with a mouse or a touch screen is told why as well, without changing the letter: the
// pointer resting on a marked letter, or a touch held on it, puts its reason on the prompt row
// until the pointer goes elsewhere; a click or a tap still corrects the letter.
TEST(CorrectionPass, ThePointerOnAMarkedLetterSaysWhyAndChangesNothing) {
    const std::string prompt = padded(correction_prompt);
    const struct {
        const char* label;
        const char* script;
        std::string row;
        const char* first_line; // the working copy's, after the script
        int marked;
    } cases[] = {
        {"resting on the R", "move:6,1", " Lesson 8: Cities and states are names. ", "Go to rome.",
         2},
        {"resting on the Y", "move:0,2", "Lesson 1: Sentences start with capitals.", "Go to rome.",
         2},
        {"on the R, then on a right letter", "move:6,1 move:1,1", prompt, "Go to rome.", 2},
        {"on the R, then on the action row", "move:6,1 move:20,24", prompt, "Go to rome.", 2},
        {"resting on a right letter", "move:1,1", prompt, "Go to rome.", 2},
        {"a touch held on the R", "down:6,1 wait:700 up:6,1",
         " Lesson 8: Cities and states are names. ", "Go to rome.", 2},
        {"a tap on the R", "click:6,1", prompt, "Go to Rome.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bench b(std::string(to_corrections) + " " + c.script);
        short_one();
        EXPECT_FALSE(run());
        EXPECT_EQ(b.m().row_text(23), c.row);
        EXPECT_EQ(std::string(working_copy.lines[0], 11), c.first_line);
        EXPECT_EQ(cells_in(b.m(), 0xCE), c.marked);
    }
}

namespace {

// Copies characters and attributes, two bytes a cell, as the screen's own cells change with the
// next drawing.
std::vector<uint8_t> screen_cells() {
    Screen s = pc_screen();
    return std::vector<uint8_t>(s.cells, s.cells + 2 * s.cols * s.rows);
}

} // namespace

TEST(CorrectionPass, TheScreenAfterShowMeAndAKeyIsAsWithoutIt) {
    for (const char* keys : {"C-Right C-Right ? Right", "C-Right C-Right ? Enter"}) {
        SCOPED_TRACE(keys);
        std::string without = keys;
        // Takes out just the "? ", so both runs press the same other keys. The key after ? must do
        // its own work as well as bring the prompt back.
        without.erase(without.find("? "), 2);
        Bench b(std::string(to_corrections) + " " + keys);
        short_one();
        EXPECT_FALSE(run());
        // Kept before the second bench starts, because its start-up draws over the same screen.
        const std::vector<uint8_t> told = screen_cells();
        Bench c(std::string(to_corrections) + " " + without);
        short_one();
        EXPECT_FALSE(run());
        EXPECT_EQ(told, screen_cells());
    }
}
