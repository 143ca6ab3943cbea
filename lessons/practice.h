// Practice's engine: paragraphs to correct without hints, each scored with SPACE until it is
// perfect, `?` showing what is still wrong and why once scored. Practice runs it on a lesson's
// paragraphs under its rule; review and the check run it on paragraphs made of sentences
// chosen from every lesson and article, each letter keeping the rule it had where it stood.
#pragma once

#include <cstdint>

#include "lessons/capital_rules.h"
#include "lessons/help_topics.h"
#include "lessons/results.h"
#include "lessons/store.h"

struct PracticeText {
    Activity activity;                // what the results call each score box
    HelpTopic help;                   // F1 on the page
    const char* intro_title;          // over the lines at the top: "Rule"
    const TextBlock* intro;           // the lines at the top: the lesson's rule
    const char* heading;              // over each paragraph, with its place: "Practice  (1 of 3)"
    TextBlock* paragraphs;            // the answers, filled with blanks as they are shown
    int16_t count;                    // how many
    int lesson;                       // the lesson whose own rules the reasons prefer; 0 for none
    const CapitalMap* maps = nullptr; // each paragraph's rules; none: the classifier's in `lesson`
};

// Runs the paragraphs in order on a page of Practice's colours; true when every one was made
// perfect, false when ESC ended it.
bool practice_text_run(const PracticeText& text);
