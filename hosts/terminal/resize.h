// Following the terminal's size after SIGWINCH.
#pragma once

// The terminal's size in columns and rows; false when it cannot be asked.
bool terminal_size(int fd, int& cols, int& rows);
// Gives ncurses the terminal's new size; true when it changed.
bool follow_terminal_size(int fd);
