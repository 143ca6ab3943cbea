// The terminal host: the screen in any terminal through ncursesw, with sound.
#pragma once

#include "hosts/common/look.h"
#include "platform/host.h"

#include <memory>
#include <string>

struct TerminalOptions {
    bool narrow = false; // one column per cell
    bool mouse = true;
    bool mono = false; // show the screen as on a display without colour
    Look look;
    bool speech = true;    // false: R reads nothing aloud
    int speech_rate = 175; // words a minute
};

// Null, with a message in `error`, when the terminal cannot be used.
std::unique_ptr<Host> make_terminal_host(const TerminalOptions& options, std::string& error);
