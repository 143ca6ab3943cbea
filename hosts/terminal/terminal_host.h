// The terminal host: the screen in any terminal through ncursesw, with sound.
#pragma once

#include "hosts/common/host_settings.h"
#include "platform/host.h"

#include <memory>
#include <string>

// Null, with a message in `error`, when the terminal cannot be used.
std::unique_ptr<Host> make_terminal_host(const HostSettings& settings, std::string& error);
