// The web host: the program in a browser page, built with Emscripten. The screen is drawn
// into the page's canvas by the window host's renderer, keys and the mouse come from the
// page's events, the speaker is an oscillator of the page's audio, and every wait of the PC
// gives the browser its turn until the time comes or input arrives.
#pragma once

#include "hosts/common/host_settings.h"
#include "platform/host.h"

#include <memory>

std::unique_ptr<Host> make_web_host(const HostSettings& settings);

// The page is told how the run ended: it shows its "ended" screen instead of the last picture.
void web_ended(int status, const char* message);
