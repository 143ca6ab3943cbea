// The program's run on a host, as every entry point makes it: the host's settings from the
// options, then the run on the PC.
#pragma once

#include "app/options.h"
#include "hosts/common/host_settings.h"
#include "platform/host.h"

#include <functional>
#include <string>

// What the options choose for the host, the same record whichever host it is.
HostSettings host_settings(const Options& o);

// Runs the program on `host` as `o` asks: the PC attached, the logs that the outputs need kept,
// the program run with its own arguments (the speaker silenced for --quiet), then `at_end`
// called while the PC still shows the last screen. A host that ends the run has the shutdown
// order run when it asks; a fault leaves its text in `fault`. Returns the exit status: the
// host's, 3 for a fault, else what `at_end` returns (0 without it).
int run_on_host(Host& host, const Options& o, std::string& fault,
                const std::function<int()>& at_end = {});
