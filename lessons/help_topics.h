// The screens that have help, each a topic for the help box that F1 opens (HelpScope in
// screen/input.h says which one is showing). The activities name theirs here, below the shell;
// the box itself and its texts are the shell's (shell/help.h), reached through the input's help
// hook.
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
    help_pupil_picker,
    help_review,
    help_review_none,
    help_topic_count
};
