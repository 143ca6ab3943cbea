// The working copy, the paragraph cursor and its movement keys, and the case toggle.
#include "tests/activity_support.h"

#include "lessons/paragraph.h"
#include "sound/effects.h"
#include "sound/timer.h"

#include <cstring>

namespace {

// Reads up to the terminating null, so the blanks that fill a line out to column 39 are part of
// the result and the expected text must carry them too.
std::string line_of(int16_t i) {
    return std::string(working_copy.lines[i]);
}

// A working copy of the given lines, with the cursor at (column, line).
ParagraphCursor on(std::initializer_list<const char*> lines, int16_t column, int16_t line = 0) {
    // working_copy_fill cuts and pads the source as well as the copy, so it gets a named block
    // rather than the temporary that block_of returns.
    static TextBlock source;
    source = block_of(lines);
    working_copy_fill(source);
    // Column comes first here, while the parameters above and the row of a cell in
    // working_copy.lines put things the other way round for reading.
    return {column, line};
}

// Matches what working_copy_fill leaves in a line of up to 40 characters; resize would also cut a
// longer text at 40.
std::string padded(std::string s) {
    s.resize(40, ' ');
    return s;
}

} // namespace

// Only ASCII letters and digits make up a word, so an apostrophe or a hyphen starts a new one: in
// "don't stop" the t at column 4 is a word start. Ctrl-Left goes to the nearest word that ends
// before the cursor's own word: in "the cat sat" column 6, inside "cat", gives 0, while the blank
// at column 7 gives 4. With no further word the jumps stop at column 0 or 39. End goes to the last
// character that is not blank, and to 0 on a blank line.
TEST(CursorMove, WordJumpsEndAndHomeOnOneLine) {
    const std::string blanks(40, ' ');
    const std::string full = std::string(37, ' ') + "xyz"; // a word running into column 39
    struct {
        std::string text;
        int16_t from;
        KeyCode key;
        int16_t to;
    } cases[] = {
        {"the cat sat", 8, key::ctrl_left, 4},
        {"the cat sat", 4, key::ctrl_left, 0},
        {"the cat sat", 6, key::ctrl_left, 0},
        {"the cat sat", 1, key::ctrl_left, 0},
        {"the cat sat", 7, key::ctrl_left, 4},
        {"the cat sat", 0, key::ctrl_left, 0},
        {"the cat sat", 0, key::ctrl_right, 4},
        {"the cat sat", 8, key::ctrl_right, 39},
        {"the cat sat", 3, key::ctrl_right, 4},
        {"don't stop", 0, key::ctrl_right, 4},
        {"don't stop", 4, key::ctrl_left, 0},
        {"in 1990 we", 0, key::ctrl_right, 3},
        {"in 1990 we", 3, key::ctrl_right, 8},
        {"well-known", 0, key::ctrl_right, 5},
        {"caf\x82 ok", 0, key::ctrl_right, 5}, // a byte above 0x7F separates words
        {blanks, 20, key::ctrl_left, 0},
        {blanks, 39, key::ctrl_left, 0},
        {blanks, 0, key::ctrl_right, 39},
        {blanks, 20, key::ctrl_right, 39},
        {blanks, 20, key::end, 0},
        {full, 37, key::ctrl_right, 39},
        {full, 10, key::ctrl_right, 37},
        {full, 0, key::end, 39},
        {"the cat sat", 0, key::end, 10},
        {"the cat sat", 25, key::home, 0},
        {"the cat sat", 0, key::left, 0},
        {"the cat sat", 5, key::left, 4},
        {"the cat sat", 39, key::right, 39},
        {"the cat sat", 5, key::right, 6},
    };
    for (const auto& c : cases) {
        ParagraphCursor cursor = on({c.text.c_str(), "second line"}, c.from);
        // The result tells that the key is a movement key, not that the cursor moved: Left at
        // column 0 and Right at column 39 return true as well.
        EXPECT_TRUE(cursor_move(cursor, c.key));
        EXPECT_EQ(cursor.column, c.to)
            << '"' << c.text << "\" from " << c.from << " key " << std::hex << c.key;
        EXPECT_EQ(cursor.line, 0) << '"' << c.text << "\" from " << c.from;
    }
}

// Column 30 is the last letter of the first line and lies far beyond "short" and "x". The cursor
// may stand on the padding, so the column is not pulled in to the text.
TEST(CursorMove, UpAndDownStopAtTheEndsAndKeepTheColumn) {
    struct {
        int16_t line, column;
        KeyCode key;
        int16_t to_line;
    } cases[] = {
        {0, 30, key::up, 0},   {2, 30, key::down, 2}, {0, 30, key::down, 1},
        {1, 30, key::down, 2}, {2, 30, key::up, 1},
    };
    for (const auto& c : cases) {
        ParagraphCursor cursor =
            on({"a line that is quite a bit long", "short", "x"}, c.column, c.line);
        EXPECT_TRUE(cursor_move(cursor, c.key));
        EXPECT_EQ(cursor.line, c.to_line) << "from line " << c.line << " key " << std::hex << c.key;
        EXPECT_EQ(cursor.column, c.column) << "from line " << c.line;
    }
}

// False leaves the key for the caller to handle, and neither coordinate may change on that path.
TEST(CursorMove, OtherKeysLeaveTheCursorAlone) {
    for (KeyCode k : {key::enter, key::esc, key::space, KeyCode('a'), KeyCode(0x149),
                      KeyCode(0x177), KeyCode(0)}) {
        ParagraphCursor cursor = on({"one", "two"}, 2, 1);
        EXPECT_FALSE(cursor_move(cursor, k)) << std::hex << k;
        EXPECT_EQ(cursor.column, 2) << std::hex << k;
        EXPECT_EQ(cursor.line, 1) << std::hex << k;
    }
}

// With a line count of 0 the last line would work out as -1; the cursor has to stay at 0, since
// the line is used as an index.
TEST(CursorMove, DownOnAParagraphWithoutLinesStaysOnLineZero) {
    ParagraphCursor cursor = on({}, 0);
    EXPECT_TRUE(cursor_move(cursor, key::down));
    EXPECT_EQ(cursor.line, 0);
}

TEST(WorkingCopyFill, LowersEveryCapitalAndCountsThem) {
    TextBlock source = block_of({"Tom and Ann met in Paris.", "On Monday, I 2 OK"});
    // The first line gives T, A and P, the second O, M, I, O and K: 3 + 5 = 8. The digit is not
    // counted.
    EXPECT_EQ(working_copy_fill(source), 8);
    EXPECT_EQ(line_of(0), padded("tom and ann met in paris."));
    EXPECT_EQ(line_of(1), padded("on monday, i 2 ok"));
    EXPECT_EQ(std::string(source.lines[0]), padded("Tom and Ann met in Paris."));
    EXPECT_EQ(working_copy.line_count, 2);
}

TEST(WorkingCopyFill, CutsAtFortyColumnsInSourceAndCopy) {
    const std::string long_line = std::string(38, 'a') + "BcDEF"; // 43 characters
    TextBlock source = block_of({long_line.c_str(), "twelve chars"});
    // Only the capitals left in columns 0 to 39 count: B at 38, D at 40 is cut.
    EXPECT_EQ(working_copy_fill(source), 1);
    // The source is cut in place, with its terminator now at index 40, so source and copy keep the
    // same columns.
    EXPECT_EQ(std::strlen(source.lines[0]), 40u);
    EXPECT_EQ(std::string(source.lines[0]), std::string(38, 'a') + "Bc");
    EXPECT_EQ(line_of(0), std::string(38, 'a') + "bc");
    EXPECT_EQ(std::string(source.lines[1]), "twelve chars" + std::string(28, ' '));
    EXPECT_EQ(line_of(1), "twelve chars" + std::string(28, ' '));
}

TEST(WorkingCopyFill, LeavesBytesAboveAsciiAndTheUnusedSlotsAlone) {
    TextBlock source = block_of({"\x80\xC9 A"});
    // Slot 3 lies beyond the line count of 1. Its H is neither lowered nor counted, and the text
    // gets no padding.
    std::strcpy(source.lines[3], "Hidden");
    EXPECT_EQ(working_copy_fill(source), 1);
    EXPECT_EQ(line_of(0), padded("\x80\xC9 a"));
    EXPECT_EQ(std::string(working_copy.lines[3]), "Hidden"); // the whole record is copied
}

// The second block has one line, so slot 1 of the working copy is empty only if the fill
// overwrites the slots beyond the new line count too.
TEST(WorkingCopyFill, ANewParagraphLeavesNothingOfTheOldOne) {
    TextBlock first = block_of({"Long First Paragraph", "Second", "Third"});
    working_copy_fill(first);
    TextBlock second = block_of({"Short"});
    working_copy_fill(second);
    EXPECT_EQ(working_copy.line_count, 1);
    EXPECT_EQ(line_of(0), padded("short"));
    EXPECT_EQ(working_copy.lines[1][0], '\0');
}

TEST(ToggleCase, SwitchesLettersWithTheirChirpAndNothingElse) {
    Machine m;
    timer_install(0x3000);
    pc_set_sound_log(true);
    // Both reference sounds are taken after the timer and the sound log are on, and must differ,
    // or a mix-up of the two could not be seen below.
    const auto rise = sound_of(snd_rise);
    const auto fall = sound_of(snd_fall);
    ASSERT_FALSE(rise.empty());
    ASSERT_NE(rise, fall);
    struct {
        char before, after;
        const std::vector<std::string>* sound;
    } cases[] = {
        {'a', 'A', &rise},   {'z', 'Z', &rise},         {'A', 'a', &fall},     {'Z', 'z', &fall},
        {' ', ' ', nullptr}, {'7', '7', nullptr},       {'\'', '\'', nullptr}, {'-', '-', nullptr},
        {'.', '.', nullptr}, {'\xE9', '\xE9', nullptr},
    };
    // The character goes in after the fill, because the fill would lower a capital before
    // toggle_case saw it. Column 3 is padding behind the "x".
    for (const auto& c : cases) {
        TextBlock source = block_of({"x"});
        working_copy_fill(source);
        working_copy.lines[0][3] = c.before;
        // The log keeps growing from case to case, so each case compares just the entries added
        // after its mark.
        size_t mark = pc_sound_log().size();
        toggle_case({3, 0});
        EXPECT_EQ(working_copy.lines[0][3], c.after) << "on " << int(uint8_t(c.before));
        EXPECT_EQ(sound_since(mark), c.sound ? *c.sound : std::vector<std::string>{})
            << "on " << int(uint8_t(c.before));
    }
    timer_remove();
}
