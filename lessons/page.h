// A page: what one full screen offers, as one value, and the scope it is shown in. A new
// screen is a new page value: its help, its colours, what R reads on it, its action row.
#pragma once

#include <cstdint>

#include "lessons/action_row.h"
#include "lessons/help_topics.h"
#include "screen/read_aloud.h"
#include "screen/video.h"

struct Page {
    HelpTopic help = help_none; // what F1 brings; with none F1 is a key like any other
    Attr colour = 0;            // the main window is cleared in it as the page shows
    bool clears = true;         // false: drawn over the screen as it is (the bar over the title)
    ReadPlan read = {};         // what R reads; with nothing R is a key like any other
    ActionRow actions = {};     // its action row; none without actions
    int16_t last_text_row = 0;  // the lowest row it writes: the action row gives way to it
};

// Shows a page while it lives, in this order: the main window cleared in its colour, its help
// on F1, its reading on R, its action row, and the presses made before it dropped (those made
// from now on are its own). Leaving, in the reverse order: the action row is gone, and the
// reading and the help of what was shown before are back.
class PageScope {
  public:
    explicit PageScope(const Page& page);
    ~PageScope();
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;
    // The page goes on with other contents (the next paragraph, a score given): its help, its
    // reading and its action row follow `page`; nothing is cleared and no press is dropped.
    void change(const Page& page);

  private:
    int16_t saved_help_;
    ReadPlan saved_read_;
};

// The page's prompt on the prompt row, in `attr`.
void page_prompt(const char* text, Attr attr);
