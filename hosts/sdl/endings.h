// How a run in the window ends besides its close button. A signal that asks a program to stop
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT) becomes a quit, and the run ends through the program's
// shutdown order with 128 plus the signal's number, as in the terminal; one that whoever
// started the program ignores (nohup's SIGHUP) stays ignored. A display that goes away is said
// on standard error before the process ends.
#pragma once

// After SDL's video is up: the handlers and the watcher that wakes SDL's wait for them.
bool window_endings_install();
void window_endings_remove();
// The signal that asked the run to stop, or 0.
int window_ending_signal();
