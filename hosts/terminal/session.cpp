#include "hosts/terminal/session.h"

#include "hosts/common/signals.h"
#include "hosts/terminal/input.h"
#include "hosts/terminal/mouse.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

namespace {

SCREEN* session_screen = nullptr;
termios saved_out{}, saved_in{};
bool have_saved_out = false, have_saved_in = false;
int real_stderr = -1;
int captured_stderr = -1;

bool codeset_is_utf8() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Wide glyphs need a UTF-8 character type; only LC_CTYPE changes, so numbers and the case
// rules of the program's own text stay as they were.
bool use_utf8_ctype() {
    std::setlocale(LC_CTYPE, "");
    if (codeset_is_utf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && codeset_is_utf8()) return true;
    std::setlocale(LC_CTYPE, "");
    return false;
}

void save_modes() {
    have_saved_out = tcgetattr(STDOUT_FILENO, &saved_out) == 0;
    have_saved_in = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_in) == 0;
}

void restore_modes() {
    if (have_saved_out) tcsetattr(STDOUT_FILENO, TCSADRAIN, &saved_out);
    if (have_saved_in) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_in);
}

// Whatever a library writes to stderr while the screen is up would land on it: it goes to an
// unnamed file instead and is shown once the terminal is back.
void capture_stderr() {
    std::FILE* f = std::tmpfile();
    if (!f) return;
    captured_stderr = dup(fileno(f));
    std::fclose(f);
    real_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (captured_stderr < 0 || real_stderr < 0) return;
    std::fflush(stderr);
    dup2(captured_stderr, STDERR_FILENO);
}

void release_stderr() {
    if (real_stderr < 0) return;
    std::fflush(stderr);
    dup2(real_stderr, STDERR_FILENO);
    if (captured_stderr >= 0 && lseek(captured_stderr, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(captured_stderr, buffer, sizeof buffer)) > 0)
            if (write(STDERR_FILENO, buffer, size_t(n)) != n) break;
    }
    close(real_stderr);
    if (captured_stderr >= 0) close(captured_stderr);
    real_stderr = captured_stderr = -1;
}

// Turn off flow control, so that Ctrl+S cannot freeze the screen; ncurses keeps these modes.
void no_flow_control() {
    termios t;
    if (tcgetattr(STDOUT_FILENO, &t) != 0) return;
    t.c_iflag &= tcflag_t(~(IXON | IXOFF));
    tcsetattr(STDOUT_FILENO, TCSANOW, &t);
    def_prog_mode();
}

void set_up_colours(Session& s, const Look& look) {
    s.model = ColourModel::mono;
    if (!has_colors() || start_color() == ERR) return;
    s.model = colour_model(true, COLORS, COLOR_PAIRS, look);
    for (short pair = 1; pair <= last_pair(s.model); ++pair) {
        short fg, bg;
        pair_colours(pair, s.model, fg, bg);
        init_pair(pair, fg, bg);
    }
}

bool has_string(const char* capability) {
    const char* s = tigetstr(capability);
    return s && s != reinterpret_cast<const char*>(-1) && *s;
}

void send(const char* sequence) {
    std::fflush(stdout);
    std::fputs(sequence, stdout);
    std::fflush(stdout);
}

// A terminal that sends mouse reports (kmous) is asked for them itself, moves included, and
// they are decoded here: curses merges and drops presses once it is asked for moves. gpm, the
// Linux console's mouse, is left to curses, without moves.
MouseWay set_up_mouse(bool want, bool linux_console) {
    if (!want) return MouseWay::none;
    if (linux_console) {
        if (mousemask(mouse_events_wanted(), nullptr) == 0) return MouseWay::none;
        mouseinterval(0); // presses and releases as they come, never merged into clicks
        return has_mouse() ? MouseWay::curses : MouseWay::none;
    }
    if (!has_string("kmous")) return MouseWay::none;
    mouse_keys_define();
    send(mouse_reporting_on);
    return MouseWay::direct;
}

// A terminal without a screen of its own for programs (the Linux console, vt100) would keep
// the program's last picture under the shell's prompt: it is cleared instead.
void clear_if_no_alternate_screen() {
    if (has_string("rmcup") || !has_string("clear")) return;
    putp(tigetstr("clear"));
    std::fflush(stdout);
}

void append(CrashRestore& r, const char* s) {
    if (!s || s == reinterpret_cast<const char*>(-1)) return;
    size_t n = std::strlen(s);
    if (r.length + n > sizeof r.sequence) return;
    std::memcpy(r.sequence + r.length, s, n);
    r.length += n;
}

// What endwin would send, prepared in advance so that a crash needs no library: mouse
// reporting off, the cursor back, colours off, keypad mode off, the main screen back.
void arm_crash_restore(MouseWay mouse) {
    CrashRestore r;
    r.tty_fd = STDOUT_FILENO;
    if (mouse == MouseWay::direct) append(r, mouse_reporting_off);
    if (mouse == MouseWay::curses) {
        char* xm = tigetstr("XM");
        if (xm && xm != reinterpret_cast<char*>(-1))
            append(r, tiparm(xm, 0));
        else
            append(r, "\033[?1000l");
    }
    append(r, tigetstr("cnorm"));
    append(r, tigetstr("sgr0"));
    append(r, tigetstr("rmkx"));
    if (has_string("rmcup"))
        append(r, tigetstr("rmcup"));
    else
        append(r, tigetstr("clear"));
    r.have_termios = have_saved_out;
    r.saved = saved_out;
    r.captured_stderr = captured_stderr;
    r.real_stderr = real_stderr;
    signals_arm_crash_restore(r);
}

bool is_linux_console() {
    return console_shift_state(STDIN_FILENO) >= 0;
}

void set_modes() {
    cbreak(); // keys one at a time; Ctrl+C and Ctrl+Z still signal
    noecho();
    nonl(); // ENTER reads as 13
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25); // long enough to tell Alt+key from ESC, short enough to go unnoticed
    curs_set(0);
    leaveok(stdscr, TRUE);
    no_flow_control();
    // Curses clears the terminal at its first refresh, and the first read of a key refreshes
    // the window it reads from: done now, before the first frame, that clear wipes nothing.
    refresh();
}

} // namespace

bool terminal_blinks(const char* blink_attribute, int attributes_without_colour) {
    constexpr int ncv_blink = 8;
    bool has_blink =
        blink_attribute && blink_attribute != reinterpret_cast<const char*>(-1) && *blink_attribute;
    return has_blink &&
           (attributes_without_colour < 0 || (attributes_without_colour & ncv_blink) == 0);
}

bool terminal_usable(std::string& error, const Look& look) {
    if (!isatty(STDOUT_FILENO)) {
        error = "standard output is not a terminal";
        return false;
    }
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
        const char* term = std::getenv("TERM");
        error = std::string("the terminal type ") + (term ? term : "(unset)") + " is not known";
        return false;
    }
    // A screen needs a cursor that can be placed; a dumb terminal only prints lines.
    const char* place = tigetstr(const_cast<char*>("cup"));
    bool can_place = place != nullptr && place != reinterpret_cast<char*>(-1);
    int colours = tigetnum(const_cast<char*>("colors"));
    int pairs = tigetnum(const_cast<char*>("pairs"));
    del_curterm(cur_term);
    const char* term = std::getenv("TERM");
    std::string type = std::string("the terminal type ") + (term ? term : "(unset)");
    if (!can_place) {
        error = type + " cannot place the cursor; use another terminal or --window";
        return false;
    }
    if (look.contrast && colour_model(colours > 0, colours, pairs, look) != ColourModel::palette) {
        error = type + " cannot show --contrast, which needs 256 colours; use --window";
        return false;
    }
    return true;
}

bool session_start(Session& s, bool want_mouse, const Look& look, std::string& error) {
    if (s.running) return true;
    s.linux_console = is_linux_console();
    // gpm is the Linux console's mouse; a terminal that is only named linux (tmux, a serial
    // line) has none, and ncurses would load and unload the library for nothing.
    if (!s.linux_console) setenv("NCURSES_GPM_TERMS", "", 0);
    s.unicode = use_utf8_ctype();
    save_modes();
    capture_stderr();
    session_screen = newterm(nullptr, stdout, stdin);
    if (!session_screen) {
        release_stderr();
        error = "cannot start the terminal";
        return false;
    }
    set_modes();
    // A terminal that cannot blink would show the marks like every other letter: they take
    // the steady look at once, as --no-blink gives it.
    Look shown = look;
    if (!terminal_blinks(tigetstr(const_cast<char*>("blink")), tigetnum(const_cast<char*>("ncv"))))
        shown.no_blink = true;
    s.no_blink = shown.no_blink;
    set_up_colours(s, shown);
    keys_define(s.keys);
    s.mouse_way = set_up_mouse(want_mouse, s.linux_console);
    s.mouse = s.mouse_way != MouseWay::none;
    arm_crash_restore(s.mouse_way);
    s.running = true;
    s.suspended = false;
    return true;
}

void session_stop(Session& s) {
    if (!s.running) return;
    signals_disarm_crash_restore();
    if (!s.suspended) {
        if (s.mouse_way == MouseWay::direct) send(mouse_reporting_off);
        endwin();
        clear_if_no_alternate_screen();
    }
    delscreen(session_screen);
    session_screen = nullptr;
    restore_modes();
    release_stderr();
    s.running = false;
    s.suspended = false;
}

void session_suspend(Session& s) {
    if (!s.running || s.suspended) return;
    if (s.mouse_way == MouseWay::direct) send(mouse_reporting_off);
    endwin();
    clear_if_no_alternate_screen();
    restore_modes();
    s.suspended = true;
}

void session_resume(Session& s) {
    if (!s.running) return;
    if (!s.suspended) endwin(); // stopped from outside: the shell may have changed the modes
    s.suspended = false;
    reset_prog_mode();
    clearok(curscr, TRUE);
    refresh();
    if (s.mouse_way == MouseWay::direct) send(mouse_reporting_on);
}
