#include "hosts/terminal/mouse.h"

namespace {

struct CursesButton {
    int pc_button;
    mmask_t pressed, released, clicked, double_clicked, triple_clicked;
};

// curses numbers the buttons left, middle, right.
constexpr CursesButton buttons[] = {
    {0, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED,
     BUTTON1_TRIPLE_CLICKED},
    {1, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED,
     BUTTON3_TRIPLE_CLICKED},
    {2, BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, BUTTON2_DOUBLE_CLICKED,
     BUTTON2_TRIPLE_CLICKED},
};

int clicks_in(mmask_t state, const CursesButton& b) {
    if (state & b.triple_clicked) return 3;
    if (state & b.double_clicked) return 2;
    if (state & b.clicked) return 1;
    return 0;
}

} // namespace

// The clicks are asked for too: with no click interval curses reports a press and release
// that arrived in one read as a click, and drops the press if clicks were not wanted.
mmask_t mouse_events_wanted() {
    mmask_t wanted = 0;
    for (const CursesButton& b : buttons)
        wanted |= b.pressed | b.released | b.clicked | b.double_clicked | b.triple_clicked;
    return wanted;
}

size_t button_changes(mmask_t state, std::span<ButtonChange> out) {
    size_t n = 0;
    auto put = [&](int button, bool down) {
        if (n < out.size()) out[n++] = {button, down};
    };
    for (const CursesButton& b : buttons) {
        if (state & b.pressed) put(b.pc_button, true);
        if (state & b.released) put(b.pc_button, false);
        for (int i = clicks_in(state, b); i > 0; --i) {
            put(b.pc_button, true);
            put(b.pc_button, false);
        }
    }
    return n;
}
