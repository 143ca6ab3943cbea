// The terminal session: ncurses started and stopped, the terminal's modes saved and put back
// exactly, error output kept off the screen, and what a crash must undo.
#pragma once

#include "hosts/terminal/keys.h"
#include "hosts/terminal/look.h"

#include <string>

// Who reads the mouse: nobody, the terminal's own reports decoded by the host, or curses.
enum class MouseWay { none, direct, curses };

struct Session {
    bool running = false;   // the screen is ours
    bool suspended = false; // given back for a while (Ctrl+Z)
    ColourModel model = ColourModel::mono;
    bool unicode = false; // the locale speaks UTF-8
    bool mouse = false;
    MouseWay mouse_way = MouseWay::none;
    bool linux_console = false; // the shift state can be asked for
    bool no_blink = false;      // marks show steadily: asked for, or the terminal cannot blink
    KeyMap keys;
};

// Whether a terminal shows blinking text in colour, from its terminfo: it has a blink
// attribute (`blink`), and blink is not among the attributes that may not be mixed with colours
// (`no_color_video`, bit 3); -1 or an absent string when the entry does not say.
bool terminal_blinks(const char* blink_attribute, int attributes_without_colour);

// Whether standard output is a terminal that terminfo knows and that can show the look; why
// not in `error`.
bool terminal_usable(std::string& error, const Look& look = {});

bool session_start(Session& s, bool want_mouse, const Look& look, std::string& error);
void session_stop(Session& s);
void session_suspend(Session& s); // the terminal as it was before the start
void session_resume(Session& s);  // ours again: everything has to be drawn anew
