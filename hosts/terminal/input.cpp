#include "hosts/terminal/input.h"

#include "base/ascii.h"
#include "hosts/terminal/mouse.h"

#include <cerrno>
#include <linux/kd.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <term.h>

namespace {

// Codes of our own for the sequences we define; far above what ncurses hands out itself.
constexpr int first_own_code = 0x3000;
constexpr int sgr_mouse_code = first_own_code - 2, x10_mouse_code = first_own_code - 1;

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

void mouse_keys_define() {
    for (const char* prefix : {"\033[<", "\033[M"}) define_key(prefix, 0);
    define_key("\033[<", sgr_mouse_code);
    define_key("\033[M", x10_mouse_code);
}

namespace {

// The rest of an SGR report: digits and semicolons up to its final M or m. Anything else ends
// it unread, for the next read to take.
bool read_sgr_report(MouseEvent& event) {
    std::string body;
    for (;;) {
        wint_t ch = 0;
        int r = wget_wch(stdscr, &ch);
        if (r == ERR) return false;
        bool part = r == OK && (ascii_is_digit(ch) || ch == ';');
        bool final = r == OK && (ch == 'M' || ch == 'm');
        if (!part && !final) {
            if (r == KEY_CODE_YES)
                ungetch(int(ch));
            else
                unget_wch(wchar_t(ch));
            return false;
        }
        body += char(ch);
        if (final) return mouse_decode_sgr(body, event);
        if (body.size() > 24) return false;
    }
}

bool read_x10_report(MouseEvent& event) {
    unsigned char bytes[3];
    for (unsigned char& b : bytes) {
        wint_t ch = 0;
        if (wget_wch(stdscr, &ch) != OK || ch > 0xFF) return false;
        b = static_cast<unsigned char>(ch);
    }
    event = mouse_decode_x10(bytes[0], bytes[1], bytes[2]);
    return true;
}

// A report that curses read itself, as presses and releases where it happened.
void take_curses_report(Burst& burst) {
    MEVENT ev;
    if (getmouse(&ev) != OK) return;
    std::array<ButtonChange, 8> changes;
    size_t n = button_changes(ev.bstate, changes);
    for (size_t i = 0; i < n && burst.mouse_count < burst.mice.size(); ++i)
        burst.mice[burst.mouse_count++] = {changes[i].down ? MouseKind::press : MouseKind::release,
                                           changes[i].button, ev.x, ev.y};
}

} // namespace

void read_burst(Burst& burst) {
    while (!burst.full()) {
        wint_t ch = 0;
        int r = wget_wch(stdscr, &ch);
        if (r == ERR) return;
        if (r == KEY_CODE_YES && ch == KEY_MOUSE) {
            take_curses_report(burst);
            continue;
        }
        if (r == KEY_CODE_YES && (ch == sgr_mouse_code || ch == x10_mouse_code)) {
            MouseEvent e;
            bool read = ch == sgr_mouse_code ? read_sgr_report(e) : read_x10_report(e);
            if (read && e.kind != MouseKind::ignored) burst.mice[burst.mouse_count++] = e;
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
