// The window host: the screen in a window of its own through SDL2, with sound.
#pragma once

#include "hosts/common/look.h"
#include "platform/host.h"

#include <memory>
#include <string>

struct WindowOptions {
    bool mouse = true;
    bool mono = false; // start as on a display without colour (mode 7)
    Look look;
    bool speech = true;    // false: R reads nothing aloud
    int speech_rate = 175; // words a minute
};

bool window_display_available();
// Null, with a message in `error`, when no window can be opened.
std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error);
