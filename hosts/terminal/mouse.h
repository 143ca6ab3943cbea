// Mouse reports as PC button changes and pointer moves. Pure: no terminal is needed.
#pragma once

#include <cstddef>
#include <curses.h>
#include <span>
#include <string_view>

struct ButtonChange {
    int button = 0; // as the PC counts them: 0 left, 1 right, 2 middle
    bool down = false;
    bool operator==(const ButtonChange&) const = default;
};

// One report of the terminal's own mouse protocol.
enum class MouseKind { press, release, motion, ignored };
struct MouseEvent {
    MouseKind kind = MouseKind::ignored;
    int button = 0;   // as the PC counts them; -1 for an X10 release, which names no button
    int x = 0, y = 0; // terminal column and row, from 0
    bool operator==(const MouseEvent&) const = default;
};

// The terminal is asked for every press, release and move, in the SGR encoding; and to stop.
constexpr const char* mouse_reporting_on = "\033[?1003h\033[?1006h";
constexpr const char* mouse_reporting_off = "\033[?1006l\033[?1003l";

// What follows ESC [ < in an SGR report ("35;12;4M"), up to and with its final M or m; false
// when the text is not one.
bool mouse_decode_sgr(std::string_view body, MouseEvent& event);
// The three bytes after ESC [ M, from a terminal that knows no SGR reports.
MouseEvent mouse_decode_x10(unsigned char code, unsigned char x, unsigned char y);

// What curses is asked to report where it reads the mouse itself (gpm on the Linux console):
// presses, releases and clicks of the three buttons, never motion.
mmask_t mouse_events_wanted();

// The presses and releases in one curses report, in the order they happened; a click that
// curses merged counts as a press and a release. Returns how many were written.
size_t button_changes(mmask_t state, std::span<ButtonChange> out);
