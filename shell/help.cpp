/*
 * Holds a table of text lines for each help topic and shows one of them in a box centred on the
 * screen's rows. help_show picks the page by topic number, sizes the box from its line count,
 * draws line by line through draw_line and then waits for input. The texts are plain data, apart
 * from the code that handles the keys, so a changed key or rule has to be changed here as well.
 */
#include "shell/help.h"

#include "screen/video.h"
#include "window/box.h"
#include "window/window.h"

#include <algorithm>
#include <span>

namespace {

// A key and what it does, or (without a key) a line of its own.
struct HelpLine {
    // Null puts the text at the key column. An empty string is not null: it leaves the key column
    // bare and keeps the text in the text column, for a line that continues the one above.
    const char* keys;
    const char* text;
};

// Drawn as an empty text, yet it still takes a row and counts towards the box's height.
constexpr HelpLine blank = {nullptr, ""};
// Shared by the pages where ESC leads to the menu. The main menu and the pupil picker have their
// own ESC line, since there it ends the program.
constexpr HelpLine leave = {"ESC", "back to the main menu"};
// The action row on the screen's last row.
constexpr HelpLine bottom_row = {"Last row", "click a word to do it"};
// Must agree with read_key in screen/read_aloud.h. Only pages of screens with text to read list
// it.
constexpr HelpLine read_aloud = {"R", "read it to me"};

// These lines mirror shell/program.cpp: the hotkeys are the first letters of the bar's entries,
// and ESC or a click outside the bar gives code 0, which dispatch treats like Quit. With 16 lines
// this is the tallest page.
constexpr HelpLine main_menu_lines[] = {
    {"Left Right", "pick on the bar"},
    {"ENTER", "start the one picked"},
    {"I L P A Q", "start that one"},
    {"Click", "start the one clicked"},
    blank,
    {"Info", "who made Quillby"},
    {"Learn", "learn a rule"},
    {"Practice", "find the capitals"},
    {"Apply", "fix a whole story"},
    {"V", "review what you miss"},
    {"N", "next lesson or story"},
    blank,
    {"Q  ESC", "stop Quillby"},
    {nullptr, "A click below the bar stops too,"},
    {nullptr, "but not one on a word of the last"},
    {nullptr, "row: that does what it says."},
};

constexpr HelpLine info_lines[] = {
    {nullptr, "These pages tell you about"},
    {nullptr, "Quillby and who made it."},
    blank,
    {"F1", "this help"},
    {"Other keys", "turn the page"},
    {"Click", "turn the page"},
    blank,
    {nullptr, "After the last page you are"},
    {nullptr, "back at the main menu."},
};

// The blank after \xFB also ends the hex escape: a digit or a letter from a to f directly behind
// it would be read as part of the number.
constexpr HelpLine lesson_picker_lines[] = {
    {"Up Down", "move the bar"},
    {"Left Right", "go to the other side"},
    {"Home End", "first or last"},
    {"ENTER", "take the bright one"},
    {"Click", "take the one you click"},
    blank,
    {nullptr, "The bright bar shows your lesson."},
    {nullptr, "The top line tells its subject."},
    {nullptr, "\xFB in front: you have finished it."},
    {nullptr, "* after it: you know its rule."},
    blank,
    leave,
};

constexpr HelpLine article_picker_lines[] = {
    {"Up Down", "move the bar"},
    {"Home End", "first or last"},
    {"ENTER", "take the bright one"},
    {"Click", "take the one you click"},
    blank,
    {nullptr, "The bright bar shows your story."},
    {nullptr, "\xFB in front: you have finished it."},
    blank,
    leave,
};

constexpr HelpLine learn_rule_lines[] = {
    {nullptr, "Read the rule. In the examples,"},
    {nullptr, "the capitals it is about stand"},
    {nullptr, "out in a colour of their own."},
    blank,
    {"Left Right", "Practice or Main Menu"},
    {"ENTER", "take it"},
    {"Click", "take the one you click"},
    read_aloud,
    bottom_row,
    leave,
};

constexpr HelpLine learn_practice_lines[] = {
    {nullptr, "Some capitals were made small."},
    {nullptr, "Find them and put them back!"},
    blank,
    {"Arrows", "move the box"},
    {"Home End", "start or end of a line"},
    {"Ctrl+Arrow", "jump a word"},
    {"ENTER", "make it a capital"},
    {"Click", "make that a capital"},
    read_aloud,
    bottom_row,
    blank,
    {nullptr, "Left: how many are still to find."},
    {nullptr, "A buzz: that letter was right."},
    leave,
};

// The line with the empty key continues the "?" line; with a null key it would jump left to the
// key column.
constexpr HelpLine practice_lines[] = {
    {nullptr, "Some capitals were made small."},
    {nullptr, "Find them, then ask for a score."},
    blank,
    {"Arrows", "move the box"},
    {"Home End", "start or end of a line"},
    {"Ctrl+Arrow", "jump a word"},
    {"ENTER", "switch small and big"},
    {"SPACE", "see your score"},
    {"?", "show me what is wrong"},
    {"", "and why, once scored"},
    {"Click", "switch that letter"},
    read_aloud,
    bottom_row,
    leave,
};

constexpr HelpLine apply_lines[] = {
    {nullptr, "The capitals in this story were"},
    {nullptr, "made small. Put them back!"},
    blank,
    {"Arrows", "move the box"},
    {"Home End", "start or end of a line"},
    {"Ctrl+Arrow", "jump a word"},
    {"ENTER", "switch small and big"},
    {"SPACE", "see your score"},
    {"Click", "switch that letter"},
    read_aloud,
    bottom_row,
    blank,
    {nullptr, "You have two tries. Then the"},
    {nullptr, "wrong letters are marked for you."},
    leave,
};

// Has no ESC line, unlike the practice and story pages: its last line says how the screen ends.
constexpr HelpLine corrections_lines[] = {
    {nullptr, "The marked letters are wrong."},
    {nullptr, "Fix each one to finish."},
    blank,
    {"Arrows", "move the box"},
    {"Home End", "start or end of a line"},
    {"Ctrl+Arrow", "jump a word"},
    {"ENTER", "fix the letter"},
    {"?", "why is it wrong?"},
    {"Point", "at a letter: why"},
    {"Click", "fix that letter"},
    read_aloud,
    bottom_row,
    blank,
    {nullptr, "A buzz: that letter was right."},
    {nullptr, "When all are fixed, you are done."},
};

// ESC here matches quillby_main, which skips the main loop and shuts down when no pupil is picked.
constexpr HelpLine pupil_picker_lines[] = {
    {"Arrows", "move the bar"},
    {"PgUp PgDn", "more names"},
    {"ENTER", "take the bright one"},
    {"Click", "take the one you click"},
    blank,
    {nullptr, "Take your own name: your"},
    {nullptr, "results are kept under it."},
    blank,
    {"ESC", "stop Quillby"},
};

constexpr HelpLine review_lines[] = {
    {nullptr, "These sentences come from every"},
    {nullptr, "lesson, for the rules you miss."},
    {nullptr, "Find the capitals, then ask for"},
    {nullptr, "a score."},
    blank,
    {"Arrows", "move the box"},
    {"Ctrl+Arrow", "jump a word"},
    {"ENTER", "switch small and big"},
    {"SPACE", "see your score"},
    {"?", "show me what is wrong"},
    {"", "and why, once scored"},
    {"Click", "switch that letter"},
    read_aloud,
    bottom_row,
    leave,
};

constexpr HelpLine review_none_lines[] = {
    {nullptr, "Review brings back the rules you"},
    {nullptr, "miss, and the ones you know, now"},
    {nullptr, "and then, so you keep them."},
    blank,
    {"ENTER", "check every rule"},
    bottom_row,
    leave,
};

// Indexed by topic number, so the order must be that of the topics in lessons/help_topics.h. A
// topic added there without an entry here gets an empty page at the end, and one inserted in the
// middle shifts the pages after it.
constexpr std::span<const HelpLine> pages[help_topic_count] = {
    {},
    main_menu_lines,
    info_lines,
    lesson_picker_lines,
    article_picker_lines,
    learn_rule_lines,
    learn_practice_lines,
    practice_lines,
    apply_lines,
    corrections_lines,
    pupil_picker_lines,
    review_lines,
    review_none_lines,
};

// Black on light grey with the keys in blue: a colour no page of the program uses, so the box
// stands out on each of them.
constexpr Attr text_attr = 0x70;
constexpr Attr key_attr = 0x71;
constexpr Attr frame_attr = 0x70;
// Wide enough that the longest line keeps a blank between it and the frame.
constexpr int16_t box_left = 1;
// Columns 1 to 38 less the frame leave 36 inner columns, 0 to 35. To keep the last one blank, a
// line without a key may have 33 characters (2 to 34) and a text beside a key 22 (13 to 34).
constexpr int16_t box_right = 38;
constexpr int16_t key_col = 2; // inner columns
// Leaves room for a key name of 10 characters, such as "Ctrl+Arrow" in columns 2 to 11, and a
// blank.
constexpr int16_t text_col = 13;
const char title[] = " Help ";
const char closing[] = "Press any key to go back";

// The colour is taken from the window, so it is set before each piece of text is written.
void draw_line(const HelpLine& line, int16_t row, TextWindow& box) {
    if (line.keys) {
        box.text_attr = key_attr;
        win_text_at(key_col, row, line.keys, box);
        box.text_attr = text_attr;
        win_text_at(text_col, row, line.text, box);
    } else {
        box.text_attr = text_attr;
        win_text_at(key_col, row, line.text, box);
    }
}

} // namespace

// Its signature is that of the help hook set in quillby_main. A topic without a page opens nothing
// and returns at once, without waiting for a key.
void help_show(int16_t topic) {
    if (topic <= help_none || topic >= help_topic_count) return;
    std::span<const HelpLine> page = pages[topic];
    // A blank row above and below the lines, the closing line, and the frame.
    const int16_t height = int16_t(page.size() + 5);
    // The main menu's 16 lines make a height of 21, so on 25 rows the box spans rows 2 to 22. Up
    // to 20 lines fit there; the max keeps the top from going negative.
    const int16_t top = int16_t(std::max(0, (screen_rows - height) / 2));
    Box box({.left = box_left, .right = box_right, .top = top, .bottom = int16_t(top + height - 1)},
            {.text = text_attr, .frame = frame_attr, .title = title, .scrolls = false});
    // Without a box there is nothing to draw on and nothing to wait for.
    if (!box.shown()) return;
    int16_t row = 1;
    for (const HelpLine& line : page) draw_line(line, row++, box.win());
    box.win().text_attr = text_attr;
    // The loop leaves row one past the last line, so one more keeps a blank row between: 16 lines
    // fill rows 1 to 16 and this goes on 18, the last inner row.
    win_text_at(-1, int16_t(row + 1), closing, box.win());
    box.wait();
}
