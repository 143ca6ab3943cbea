// The text of a scripted run's screen and speaker, as --dump, --sound-log and --speech-log write
// them and the browser test reads them.
#pragma once

#include "platform/host.h"

#include <cstdint>
#include <string>
#include <vector>

// The screen as text: one row of characters per line as UTF-8, a line of '-', one row of
// attributes per line in hex, then "ticks: N".
std::string screen_dump(const Screen& screen, uint64_t ticks);
std::string sound_log_text(const std::vector<std::string>& lines);
