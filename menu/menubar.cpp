// A menu bar with one pull-down menu per bar item, driven by keys and by pointing: moving the
// pointer over a bar item opens its pull-down, moving over a pull-down item makes it current,
// and a button press chooses. Everything goes through single passes of menu_run, fed with the
// key just read or with a mouse event made up from the pointer state.
#include "menu/menu.h"

#include "platform/pc.h"
#include "window/window.h"

namespace {

struct Bar {
    Menu& bar;
    Menu* const* pulldowns;
    Menu* active;              // the menu that takes the keys
    int16_t open = -1;         // the bar item whose pull-down is open, -1 for none
    int16_t last_bar_code = 0; // the bar code the pointer last reached
    int16_t prev_col = -1;     // the pointer cell last looked at
    int16_t prev_row = -1;
    int16_t result = 0;
    bool done = false;
};

void show(Menu& menu) {
    mouse_hide();
    menu_show(menu);
    mouse_show();
}

void hide(Menu& menu) {
    mouse_hide();
    menu_hide(menu);
    mouse_show();
}

bool pulldown_open(const Bar& b) {
    return b.open >= 0;
}

void open_pulldown(Bar& b) {
    Menu* pulldown = b.pulldowns[b.bar.current];
    if (!pulldown) return;
    show(*pulldown);
    b.active = pulldown;
    b.open = b.bar.current;
}

void close_pulldown(Bar& b) {
    if (!pulldown_open(b)) return;
    hide(*b.pulldowns[b.open]);
    b.open = -1;
    b.active = &b.bar;
}

bool is_move_key(KeyCode key) {
    return key == key::home || key == key::up || key == key::end || key == key::down;
}

void bar_key(Bar& b, KeyCode key) {
    if (key == key::left || key == key::right) {
        menu_run(b.bar, 1);
    } else if (key == key::enter) { // NOLINT(bugprone-branch-clone): as a bar hotkey does
        open_pulldown(b);
    } else if (key == key::esc) {
        b.result = 0;
        b.done = true;
    } else if (!is_move_key(key) && menu_run(b.bar, 1) != 0) {
        open_pulldown(b); // a bar hotkey
    }
}

void pulldown_key(Bar& b, KeyCode key) {
    Menu& pulldown = *b.active;
    if (key == key::left || key == key::right) {
        close_pulldown(b);
        menu_run(b.bar, 1);
        open_pulldown(b);
    } else if (is_move_key(key)) {
        menu_run(pulldown, 1);
    } else if (key == key::enter) {
        b.result = menu_run(pulldown, 1);
        b.done = true;
    } else if (key == key::esc) {
        close_pulldown(b);
    } else if (int16_t r = menu_run(pulldown, 1); r != 0) {
        b.result = r; // a pull-down hotkey
        b.done = true;
    }
}

void handle_key(Bar& b) {
    input_event.ev_source = 0;
    const KeyCode key = kbd_read_key();
    if (pulldown_open(b))
        pulldown_key(b, key);
    else
        bar_key(b, key);
}

// A press is taken up by the input poll, so that it is not read again after the bar.
void end_with_press(Bar& b, uint16_t buttons, int16_t result) {
    input_poll();
    input_event.ev_button = uint8_t(buttons);
    b.result = result;
    b.done = true;
}

void pointer_in_pulldown(Bar& b, const MouseButtonInfo& state) {
    Menu& pulldown = *b.pulldowns[b.open];
    const TextWindow* win = pulldown.window;
    if (win && rect_contains_point(state.col, state.row, win->rect)) {
        const int16_t r = menu_run(pulldown, 1);
        if (state.status != 0) end_with_press(b, state.status, r);
        return;
    }
    // A framed bar's bottom edge lies between the bar items and the pull-down.
    const TextWindow& bar_win = *b.bar.window;
    if ((bar_win.flags & win_flag::has_frame) && state.row == bar_win.rect.bottom) return;
    close_pulldown(b);
    b.last_bar_code = 0;
}

// False when the pointer is where it was last looked at, with no button down: nothing to do.
bool handle_pointer(Bar& b) {
    MouseButtonInfo state = {};
    mouse_get_state(state);
    if (state.status == 0 && state.col == b.prev_col && state.row == b.prev_row) return false;
    input_event.ev_source = 1;
    input_event.ev_col = state.col;
    input_event.ev_row = state.row;
    input_event.ev_button = 1;
    input_event.ev_clicks = 1;
    b.prev_col = state.col;
    b.prev_row = state.row;
    const int16_t r = menu_run(b.bar, 1);
    if (r != 0) {
        if (r == b.last_bar_code) return true;
        close_pulldown(b);
        open_pulldown(b);
        b.last_bar_code = r;
    } else if (!pulldown_open(b)) {
        if (state.status != 0) end_with_press(b, state.status, 0);
    } else {
        pointer_in_pulldown(b, state);
    }
    return true;
}

} // namespace

int16_t menubar_run(Menu& bar, Menu* const* pulldowns, int16_t show_bar) {
    if (!bar.window) return 0;
    Bar b{bar, pulldowns, &bar};
    if (show_bar != 0) show(bar);
    while (!b.done) {
        if (idle_hook) idle_hook();
        bool acted = true;
        if (dos_key_waiting())
            handle_key(b);
        else
            acted = mouse_present && handle_pointer(b);
        if (b.done) break;
        // A turn that found nothing finds nothing again until a key comes or the pointer moves.
        // One that acted looks again at the next tick: the same pointer state can act anew
        // (a held button once the pull-down closed), and a hook may want every tick.
        if (acted || idle_hook)
            cpu_halt();
        else
            cpu_halt_for_input();
    }
    close_pulldown(b);
    if (show_bar != 0) hide(bar);
    return b.result;
}
