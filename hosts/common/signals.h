// Signals of the terminal and window hosts. The ones that end the run (and in a terminal those
// that suspend it and the change of window size) are only noted by their handlers and wake a
// sleeping poll(2) through a self-pipe; the host acts on them between two instructions of the
// program. A signal that whoever started the program ignores (nohup's SIGHUP, a shell's
// trap '') stays ignored. In a terminal a crash puts the terminal back with async-signal-safe
// calls only, then dies of the same signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <termios.h>

// What a crash has to undo, prepared while all is well.
struct CrashRestore {
    int tty_fd = -1;         // where the escape sequences go
    char sequence[512] = {}; // turns off what the screen switched on, in reverse order
    size_t length = 0;
    bool have_termios = false;
    termios saved{};          // the terminal's modes from before the start
    int captured_stderr = -1; // error output kept away from the screen, copied back
    int real_stderr = -1;
};

// The signals a host notes: those that end the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT) alone,
// for a window; or with them, for a terminal, SIGTSTP, SIGCONT and SIGWINCH, and the crashes.
enum class SignalSet : uint8_t { ending, terminal };

bool signals_install(SignalSet set); // false when the self-pipe cannot be made
void signals_remove();               // the handlers found at install come back
int signals_fd();                    // readable when a signal is waiting
int signals_take();                  // the next waiting signal, 0 when none
bool signals_stop_pending();         // one that ends the run waits
int signals_ending();                // that one, left waiting; 0 when none
// For a thread that watches signals_fd() for the host: empties the pipe without taking any
// signal, and wakes the watcher as a signal would.
void signals_drain();
void signals_wake();
void signals_arm_crash_restore(const CrashRestore& restore);
void signals_disarm_crash_restore();
void signals_stop_self();     // what SIGTSTP does by default: stop until SIGCONT
void signals_forget(int sig); // a signal noted but no longer to be acted on
