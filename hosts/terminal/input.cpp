#include "hosts/terminal/input.h"

#include "hosts/terminal/mouse.h"

#include <cerrno>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>

namespace {

// Codes of our own for the sequences we define; far above what ncurses hands out itself.
constexpr int first_own_code = 0x3000;

bool valid(const char* s) {
    return s && s != reinterpret_cast<const char*>(-1) && *s;
}

bool is_standard(int code, const KeyMap& none) {
    PcKey ignored;
    return pc_key_of_code(code, none, ignored);
}

// A sequence ncurses already knows keeps its code unless that is one of the standard keys
// (then the terminal uses it for something plain); one it does not know gets a code of ours.
void learn(const char* sequence, PcKey key, KeyMap& map, int& next_code) {
    static const KeyMap none;
    int code = key_defined(sequence);
    if (code > 0) {
        if (!is_standard(code, none)) map.add(code, key);
        return;
    }
    if (code < 0) return; // a prefix of another key, or another key is a prefix of it
    if (define_key(sequence, next_code) == OK && map.add(next_code, key)) ++next_code;
}

} // namespace

void keys_define(KeyMap& map) {
    int next_code = first_own_code;
    for (const KnownSequence& k : known_sequences()) {
        if (k.capability) {
            const char* s = tigetstr(k.capability);
            if (valid(s)) learn(s, k.key, map, next_code);
        }
        if (k.fallback) learn(k.fallback, k.key, map, next_code);
    }
}

void read_burst(Burst& burst) {
    while (!burst.full()) {
        wint_t ch = 0;
        int r = wget_wch(stdscr, &ch);
        if (r == ERR) return;
        if (r == KEY_CODE_YES && ch == KEY_MOUSE) {
            MEVENT ev;
            if (getmouse(&ev) == OK) burst.mice[burst.mouse_count++] = {ev.x, ev.y, ev.bstate};
            continue;
        }
        if (r == KEY_CODE_YES && ch == KEY_RESIZE) continue; // the host follows SIGWINCH itself
        burst.keys[burst.key_count++] = {r == KEY_CODE_YES, int(ch)};
    }
}

InputState input_state(int fd) {
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return InputState::idle;
    if (p.revents & POLLNVAL) return InputState::ended;
    if (!(p.revents & POLLIN)) return InputState::ended; // hung up, or an error
    // Readable, though ncurses just read all it could: more has come, or this is the end.
    int available = 0;
    if (ioctl(fd, FIONREAD, &available) == 0 && available > 0) return InputState::waiting;
    return InputState::ended;
}

int console_shift_state(int fd) {
    char arg = 6; // TIOCLINUX subcode: the shift state
    if (ioctl(fd, TIOCLINUX, &arg) != 0) return -1;
    return static_cast<unsigned char>(arg);
}
