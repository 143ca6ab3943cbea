// The window host: the screen in a window of its own through SDL2, with sound.
#pragma once

#include "hosts/common/host_settings.h"
#include "platform/host.h"

#include <memory>
#include <string>

bool window_display_available();
// Null, with a message in `error`, when no window can be opened.
std::unique_ptr<Host> make_window_host(const HostSettings& settings, std::string& error);
