// The boxes over a page (the score box, the notice of a missing lesson, the help): what a box
// takes of the presses made while it shows.
#include "tests/activity_support.h"

#include "lessons/activities.h"
#include "lessons/paragraph.h"
#include "lessons/picker.h"
#include "lessons/store.h"
#include "screen/input.h"
#include "shell/help.h"

#include <filesystem>

namespace {

bool screen_shows(const Machine& m, const std::string& text) {
    for (int r = 0; r < 25; ++r)
        if (m.row_text(r).find(text) != std::string::npos) return true;
    return false;
}

// A lesson of one rule line, whose paragraph stands from row 7.
void one_paragraph() {
    lesson.rule = block_of({"Names begin with a capital."});
    lesson.practice_count = 1;
    lesson.practice[0] = block_of({"tom met Ann."});
}

// Lessons where only LEARN.3 can be read.
void only_lesson_three() {
    const std::string dir = temp_dir();
    std::filesystem::copy_file(source_path("LESSONS/LEARN.3"), dir + "/LEARN.3");
    lessons_set_dir(dir);
}

} // namespace

// Two presses made at once while a box waits, the first on the box and the second on the page
// beside it: the first closes the box, and the second, made on the box's time, is gone with
// it; the page below does nothing with it.
TEST(Box, APressMadeOnABoxIsGoneWithIt) {
    const struct {
        const char* label;
        const char* keys;  // that bring the box up
        const char* shows; // while the box is up
        int col, row;      // of the second press, on the page beside the box
        bool practice;     // on Practice's page, else the lesson picker
    } cases[] = {
        {"score box", "Space", "Your score is", 0, 7, true},
        {"help", "F1", "Press any key to go back", 0, 7, true},
        {"notice", "Enter", "is not available.", 7, 7, false}, // on "Lesson 3"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bench b(c.keys);
        set_help_hook(help_show);
        if (c.practice)
            one_paragraph();
        else
            only_lesson_three();
        bool pressed = false;
        b.host().before_key = [&] {
            if (pressed || !screen_shows(b.m(), c.shows)) return;
            pressed = true;
            PcInput in;
            in.button(0, true, 20, 12);
            in.button(0, false, 20, 12);
            in.button(0, true, c.col, c.row);
            in.button(0, false, c.col, c.row);
        };
        int16_t picked = -1;
        const bool returned = runs_to_end([&] {
            if (c.practice)
                practice_known_lesson(0);
            else
                picked = pick_lesson(15, 2);
        });
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(returned) << "the page took the press (picked " << picked << ")";
        EXPECT_FALSE(screen_shows(b.m(), c.shows)) << "the box is closed";
        if (c.practice) {
            EXPECT_EQ(working_copy.lines[0][0], 't') << "the letter changed";
        }
    }
}
