// Terminal keys as PC keys: what ncurses reads (characters and key codes) becomes the scan code,
// character and shift state the PC keyboard would give. Pure: no terminal is needed.
#pragma once

#include "hosts/common/pc_keys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One thing ncurses read: a character, or a key code (KEY_LEFT, or one we defined).
struct TermInput {
    bool is_code = false;
    int value = 0;
};

// Key codes that only this terminal knows (extended terminfo capabilities, sequences we
// defined ourselves), each with the PC key it stands for. Filled at start-up.
struct KeyMap {
    static constexpr int capacity = 64;
    struct Entry {
        int code;
        PcKey key;
    };
    std::array<Entry, capacity> entries{};
    int count = 0;
    bool add(int code, PcKey key); // false when full or the code is already there
    const PcKey* find(int code) const;
};

// A key sequence the terminal may send for a PC key: the terminfo capability that names it
// (null when there is none) and the sequence xterm-like terminals send when the capability is
// missing (null when there is no such fallback).
struct KnownSequence {
    const char* capability;
    const char* fallback;
    PcKey key;
};
std::span<const KnownSequence> known_sequences();

// The PC key of a character (Unicode, as ncurses decodes it); false when the PC keyboard has
// none (a character outside code page 437).
bool pc_key_of_char(char32_t ch, PcKey& key);
// The PC key of an ncurses key code, standard or from `map`; false for codes we ignore.
bool pc_key_of_code(int code, const KeyMap& map, PcKey& key);

// Turns one burst of input (everything that was waiting, in order) into PC keys, at most
// out.size(). ESC directly followed by a letter is Alt+letter; ESC directly followed by Left
// or Right is Alt+Left or Alt+Right, which stands in for Ctrl+Left and Ctrl+Right where the
// terminal cannot send those. Returns how many keys were written.
size_t decode_burst(std::span<const TermInput> burst, const KeyMap& map, std::span<PcKey> out);

// The Linux console cannot send Ctrl+arrows, but it answers what the shift keys are doing
// (TIOCLINUX, bits 1 shift, 4 ctrl, 8 alt): a key from a key code gets that shift state, and an
// arrow, Home or End with Ctrl held becomes its Ctrl form.
PcKey with_console_shift(PcKey key, int console_shift);
