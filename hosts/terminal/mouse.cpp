#include "hosts/terminal/mouse.h"

#include <charconv>

namespace {

constexpr int motion_bit = 32, wheel_bit = 64, extra_buttons_bit = 128;

// The terminal numbers the buttons left, middle, right; the PC left, right, middle.
constexpr int pc_button_of_wire[] = {0, 2, 1};

MouseEvent event_of(int code, int x, int y, bool released) {
    MouseEvent e;
    e.x = x;
    e.y = y;
    if (code & (wheel_bit | extra_buttons_bit)) return e;
    int wire = code & 3;
    if (code & motion_bit) {
        e.kind = MouseKind::motion;
        return e;
    }
    if (wire == 3) { // a release that names no button
        e.kind = released ? MouseKind::release : MouseKind::ignored;
        e.button = -1;
        return e;
    }
    e.kind = released ? MouseKind::release : MouseKind::press;
    e.button = pc_button_of_wire[wire];
    return e;
}

// A decimal number up to the separator `end`; the text after it is left in `s`.
bool take_number(std::string_view& s, char end, int& n) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p == s.data() || p == s.data() + s.size() || *p != end) return false;
    s.remove_prefix(size_t(p - s.data()) + 1);
    return true;
}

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

bool mouse_decode_sgr(std::string_view body, MouseEvent& event) {
    if (body.empty()) return false;
    char final = body.back();
    if (final != 'M' && final != 'm') return false;
    int code = 0, x = 0, y = 0;
    if (!take_number(body, ';', code) || !take_number(body, ';', x) || !take_number(body, final, y))
        return false;
    if (!body.empty() || x < 1 || y < 1) return false;
    event = event_of(code, x - 1, y - 1, final == 'm');
    return true;
}

MouseEvent mouse_decode_x10(unsigned char code, unsigned char x, unsigned char y) {
    if (code < 32 || x < 33 || y < 33) return {};
    return event_of(code - 32, x - 33, y - 33, (code & 3) == 3);
}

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
