// Menu interaction: the cursor keys move the current item with wrap-around; a hotkey letter,
// ENTER or a click on an item chooses; ESC or a click outside the window gives up.
#include "menu/menu.h"

#include "window/window.h"

#include <cstring>

namespace {

// What one pass of the loop found.
struct Pass {
    int16_t result = 0;
    bool changed = false;
    bool done = false;
};

// The frame's width on each side of the text area: 1 or 0.
int16_t border(const Menu& menu) {
    return (menu.window->flags & win_flag::has_frame) != 0 ? 1 : 0;
}

int16_t last_item(const Menu& menu) {
    return int16_t(menu.item_count - 1);
}

void choose(Menu& menu, int16_t i, Pass& pass) {
    menu.current = i;
    pass.result = menu.codes[i];
    pass.changed = pass.done = true;
}

int16_t horizontal_hit(const Menu& menu, int16_t col, int16_t row) {
    const Rect& r = menu.window->rect;
    const int16_t b = border(menu);
    if (row != r.top + b) return -1;
    for (int16_t i = 0; i <= last_item(menu); ++i) {
        const int x0 = r.left + b + menu.columns[i];
        const int x1 = x0 + int(std::strlen(menu.texts[i])) - 1;
        if (col >= x0 && col <= x1) return i;
    }
    return -1;
}

int16_t vertical_hit(const Menu& menu, int16_t col, int16_t row) {
    const Rect& r = menu.window->rect;
    const int16_t b = border(menu);
    if (col < r.left + b || col > r.right - b) return -1;
    for (int16_t i = 0; i <= last_item(menu); ++i)
        if (row == r.top + b + i) return i;
    return -1;
}

// Any press of any button counts; the button and the click count play no part.
void mouse_pass(Menu& menu, bool vertical, Pass& pass) {
    const int16_t col = input_event.ev_col, row = input_event.ev_row;
    if (!rect_contains_point(col, row, menu.window->rect)) {
        pass.done = true;
        return;
    }
    const int16_t i = vertical ? vertical_hit(menu, col, row) : horizontal_hit(menu, col, row);
    if (i >= 0) choose(menu, i, pass);
}

// The item's hotkey letter in upper case, or 0 when its position lies outside the text.
KeyCode hotkey_letter(const Menu& menu, int16_t i) {
    const int pos = menu.hotkeys[i];
    if (pos < 0 || size_t(pos) >= std::strlen(menu.texts[i])) return 0;
    return key_fold(KeyCode(uint8_t(menu.texts[i][pos])));
}

// The first item whose hotkey matches the key in either case; keys without a character
// never match.
int16_t hotkey_item(const Menu& menu, KeyCode key) {
    const KeyCode folded = key_fold(key);
    for (int16_t i = 0; i <= last_item(menu); ++i) {
        const KeyCode letter = hotkey_letter(menu, i);
        if (letter != 0 && letter == folded) return i;
    }
    return -1;
}

// Left and Right move a horizontal menu, Up and Down a vertical one.
void move_key(Menu& menu, bool vertical, KeyCode key, Pass& pass) {
    const KeyCode back = vertical ? key::up : key::left;
    const KeyCode on = vertical ? key::down : key::right;
    if (key == back) wrap_dec(menu.current, 0, last_item(menu));
    if (key == on) wrap_inc(menu.current, 0, last_item(menu));
    if (key == back || key == on) pass.changed = true;
}

void key_pass(Menu& menu, bool vertical, Pass& pass) {
    const KeyCode key = input_event.ev_key;
    const int16_t hot = hotkey_item(menu, key);
    if (hot >= 0) choose(menu, hot, pass);
    switch (key) {
    case key::enter:
        pass.result = menu.codes[menu.current];
        pass.done = true;
        break;
    case key::esc: pass.done = true; break;
    case key::home:
        menu.current = 0;
        pass.changed = true;
        break;
    case key::end:
        menu.current = last_item(menu);
        pass.changed = true;
        break;
    default: move_key(menu, vertical, key, pass); break;
    }
}

void redraw(Menu& menu, int16_t prev) {
    mouse_hide();
    menu_draw_item(menu, 0, prev);
    menu_draw_item(menu, 1, menu.current);
    mouse_show();
}

int16_t run(Menu& menu, int16_t once, bool vertical) {
    // Without a window or items there is nothing to choose.
    if (!menu.window || menu.item_count == 0) return 0;
    Pass pass;
    while (!pass.done) {
        const int16_t prev = menu.current;
        pass.changed = false;
        if (once != 0)
            pass.done = true; // one pass over the event already recorded
        else
            input_wait();
        if (input_event.ev_source == 1)
            mouse_pass(menu, vertical, pass);
        else
            key_pass(menu, vertical, pass);
        if (pass.changed) redraw(menu, prev);
    }
    return pass.result;
}

} // namespace

int16_t menu_run(Menu& menu, int16_t once) {
    return menu.vertical == 0 ? menu_run_horizontal(menu, once) : menu_run_vertical(menu, once);
}

int16_t menu_run_horizontal(Menu& menu, int16_t once) {
    return run(menu, once, false);
}

int16_t menu_run_vertical(Menu& menu, int16_t once) {
    return run(menu, once, true);
}
