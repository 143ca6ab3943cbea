// The PC's screen in the terminal: cells drawn where they changed, centred, one or two columns
// each; the hardware cursor; a notice while the terminal is too small.
#pragma once

#include "hosts/terminal/layout.h"
#include "hosts/terminal/look.h"
#include "platform/host.h"

#include <cstdio>

// Cells go to `out`, the terminal that curses was started on.
void display_begin(std::FILE* out, ColourModel model, bool no_blink, bool unicode, bool narrow);
// Draws what changed since the last call, or all of it after display_invalidate.
void display_present(const Screen& screen);
// Forget what the terminal shows (after a resize, or when it was given back for a while).
void display_invalidate();
// The screen as last presented, drawn again after display_invalidate.
void display_redraw();
const Layout& display_layout();
