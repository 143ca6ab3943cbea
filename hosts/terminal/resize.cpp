/*
 * Reads the window size from the kernel and hands changes to ncurses.
 */
#include "hosts/terminal/resize.h"

#include <curses.h>
#include <sys/ioctl.h>

bool terminal_size(int fd, int& cols, int& rows) {
    winsize ws = {};
    // A zero size counts as failure, leaving cols and rows untouched.
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool follow_terminal_size(int fd) {
    int cols = 0, rows = 0;
    if (!terminal_size(fd, cols, rows) || (cols == COLS && rows == LINES)) return false;
    // Updates COLS and LINES, which the next call compares against.
    resize_term(rows, cols);
    return true;
}
