// The help box that F1 opens: what the keys do on the screen below it, what its marks and
// colours mean, and how to leave.
#pragma once

#include <cstdint>

enum HelpTopic : int16_t {
    help_none = 0,
    help_main_menu,
    help_info,
    help_lesson_picker,
    help_article_picker,
    help_learn_rule,
    help_learn_practice,
    help_practice,
    help_apply,
    help_corrections,
    help_topic_count
};

// Opens the box over the screen, waits for a key or a click, and puts the screen back.
void help_show(int16_t topic);
