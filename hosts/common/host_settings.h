// What a person chose for the host the program runs on: one record for every host, filled
// once by the entry points from the command line or the page's address.
#pragma once

#include "hosts/common/look.h"

#include <string>

// Reading aloud, in words a minute: slow enough for a child who listens word by word, and no
// faster than a voice stays clear.
constexpr int speech_rate_min = 80, speech_rate_max = 450, speech_rate_default = 175;

struct HostSettings {
    bool mono = false;  // start as on a display without colour (mode 7)
    bool mouse = true;  // a mouse driver is loaded
    Look look;          // the colours and the blink of the cells
    bool speech = true; // false: R reads nothing aloud
    int speech_rate = speech_rate_default;
    bool narrow = false;                   // in a terminal, one column per cell
    std::string speech_language = "en-US"; // the English the voice reads in: en-US, en-GB
};
