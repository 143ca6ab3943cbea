/*
 * Swaps the shared help topic and read plan for a page's own and restores them when the scope
 * ends, so scopes must end in the reverse of the order they began.
 */
#include "lessons/page.h"

#include "lessons/paragraph.h"
#include "screen/input.h"
#include "window/main_window.h"
#include "window/window.h"

PageScope::PageScope(const Page& page) : saved_help_(help_topic), saved_read_(read_plan) {
    if (page.clears) {
        main_window.text_attr = page.colour;
        win_clear(main_window);
    }
    change(page);
    mouse_presses_from_now();
}

// An outer page's action row is not shown again here; that takes another change() on the outer
// page.
PageScope::~PageScope() {
    action_row_hide();
    read_plan = saved_read_;
    help_topic = saved_help_;
}

void PageScope::change(const Page& page) {
    help_topic = page.help;
    read_plan = page.read;
    if (page.actions.count > 0)
        action_row_show(page.actions, page.last_text_row);
    else
        action_row_hide();
}

void page_prompt(const char* text, Attr attr) {
    main_window.text_attr = attr;
    paragraph_fit_text_at(0, prompt_row, text);
}
