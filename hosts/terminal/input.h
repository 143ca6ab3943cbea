// Reading the terminal: keys and mouse reports as ncurses decodes them, without waiting.
#pragma once

#include "hosts/terminal/keys.h"
#include "hosts/terminal/mouse.h"

#include <array>
#include <cstddef>
#include <curses.h>

// Teaches ncurses the sequences it may not know from terminfo (Ctrl+arrows, Home and End as
// tmux sends them) and notes in `map` which key each code stands for.
void keys_define(KeyMap& map);

// Has ncurses hand over the terminal's mouse reports (ESC [ < and ESC [ M) for read_burst to
// decode, in place of reading them itself.
void mouse_keys_define();

// What was waiting at the terminal, in order.
struct Burst {
    static constexpr size_t capacity = 128;
    std::array<TermInput, capacity> keys{};
    size_t key_count = 0;
    std::array<MouseEvent, 32> mice{};
    size_t mouse_count = 0;
    bool full() const { return key_count == keys.size() || mouse_count == mice.size(); }
};

// Reads what is waiting into `burst`, without waiting (a lone ESC waits the short escape
// delay for the rest of a sequence).
void read_burst(Burst& burst);

enum class InputState { idle, waiting, ended };
// After a burst was read: whether more is waiting, or the input has ended (closed, hung up, or
// a file read to its end).
InputState input_state(int fd);

// The Linux console's shift state, -1 elsewhere.
int console_shift_state(int fd);
