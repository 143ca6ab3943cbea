// The screen as a picture, drawn with the window host's font and colours.
#pragma once

#include "hosts/common/look.h"
#include "platform/host.h"

#include <string>

bool write_screen_png(const std::string& path, const Screen& screen, std::string& error,
                      const Look& look = {});
