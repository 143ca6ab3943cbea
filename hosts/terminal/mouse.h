// Mouse reports as PC button changes. Pure: no terminal is needed.
#pragma once

#include <cstddef>
#include <curses.h>
#include <span>

struct ButtonChange {
    int button = 0; // as the PC counts them: 0 left, 1 right, 2 middle
    bool down = false;
    bool operator==(const ButtonChange&) const = default;
};

// What curses is asked to report: presses, releases and clicks of the three buttons, never
// motion.
mmask_t mouse_events_wanted();

// The presses and releases in one curses report, in the order they happened; a click that
// curses merged counts as a press and a release. Returns how many were written.
size_t button_changes(mmask_t state, std::span<ButtonChange> out);
