// The strings that the activities write at column 0 of the prompt row, and the blank row.
#include "lessons/activities.h"

const char* const prompts[11] = {
    "    Try the guided practice examples    ", "           Return to main menu          ",
    "              Excellent!                ", "              Very Good!                ",
    "              Good Job!                 ", "              Good Work!                ",
    "              Great Job!                ", "   Use ENTER to make your corrections   ",
    "     Sorry, that letter is correct!     ", "   Use ENTER to make your corrections   ",
    " Press the SPACE BAR when you are done! ",
};

// 39 blanks: written at column 0 it clears columns 0 to 38 and leaves column 39 alone.
const char blank_line[40] = "                                       ";
