// The key script of the headless host: keys, clicks, pointer moves and pauses, separated by
// blanks. See `quillby --help` for the tokens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
    enum class Kind { key, click, dclick, move, down, up, wait };
    Kind kind = Kind::key;
    uint8_t scan = 0; // key
    uint8_t character = 0;
    uint8_t shift = 0;
    int button = 0;       // click: 0 left, 1 right, 2 middle
    int col = 0, row = 0; // pointer events
    uint32_t ms = 0;      // wait
};

// Parses a script. On a bad token returns false with `error` naming it.
bool parse_key_script(const std::string& text, std::vector<ScriptEvent>& events,
                      std::string& error);
