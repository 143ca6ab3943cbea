// Menus: the record, the adding of items, the drawing of one item, and showing, hiding and
// freeing a menu. A menu owns its window record; it only borrows its item texts.
#include "menu/menu.h"

#include "base/ascii.h"
#include "window/window.h"

#include <cstring>
#include <new>

namespace {

bool has_frame(const TextWindow& win) {
    return (win.flags & win_flag::has_frame) != 0;
}

// A horizontal item is as wide as its text; a vertical one fills the text area's row.
int16_t field_width(const Menu& menu, int16_t index) {
    const TextWindow& win = *menu.window;
    if (menu.vertical == 0) return int16_t(std::strlen(menu.texts[index]));
    return int16_t(win.rect.right - win.rect.left + 1 - (has_frame(win) ? 2 : 0));
}

void move_to_item(Menu& menu, int16_t index) {
    TextWindow& win = *menu.window;
    win.cur_col = menu.vertical == 0 ? int16_t(menu.columns[index]) : int16_t(0);
    win.cur_row = menu.vertical == 0 ? int16_t(0) : index;
}

Attr char_attr(const Menu& menu, bool selected, int16_t index, int16_t pos, Attr normal) {
    if (selected) return menu.sel_attr;
    return pos == menu.hotkeys[index] ? menu.hot_attr : normal;
}

} // namespace

void menu_create(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t vertical,
                 Attr text_attr, Attr frame_attr, Attr sel_attr, Attr hot_attr, int16_t frame_style,
                 int16_t save, Menu& menu) {
    menu = Menu{};
    menu.sel_attr = sel_attr;
    menu.hot_attr = hot_attr;
    menu.vertical = uint8_t(vertical);
    TextWindow* win = new (std::nothrow) TextWindow{};
    if (!win) return;
    // A window without its buffers would ignore every operation; the menu keeps none instead,
    // and so does nothing.
    if (win_create(left, top, right, bottom, frame_style, save, *win) != 0) {
        delete win;
        return;
    }
    win->text_attr = text_attr;
    win->frame_attr = frame_attr;
    menu.window = win;
}

void menu_add_item(const char* text, int16_t code, int16_t hotkey, Menu& menu) {
    const int n = menu.item_count;
    if (n >= menu_capacity) return;
    menu.codes[n] = int8_t(code);
    menu.hotkeys[n] = int8_t(hotkey);
    menu.texts[n] = text;
    uint8_t column = 0; // added up in 8 bits, as the field is
    for (int i = 0; i < n; ++i) column = uint8_t(column + std::strlen(menu.texts[i]));
    menu.columns[n] = column;
    menu.item_count = uint8_t(n + 1);
}

void menu_draw_item(Menu& menu, int16_t selected, int16_t index) {
    if (!menu.window || index < 0 || index >= menu.item_count) return;
    TextWindow& win = *menu.window;
    const Attr normal = Attr(win.text_attr);
    int16_t width = field_width(menu, index);
    move_to_item(menu, index);
    // Writing into the window's last cell must never scroll it.
    win.flags &= uint16_t(~win_flag::scroll_enabled);
    const char* text = menu.texts[index];
    for (int16_t pos = 0; text[pos] != '\0' && width > 0; ++pos, --width) {
        win.text_attr = char_attr(menu, selected != 0, index, pos, normal);
        win_put_char(uint8_t(text[pos]), win);
    }
    // The fill keeps the colour of the last character, so a current vertical item is
    // highlighted across its whole row.
    for (; width > 0; --width) win_put_char(' ', win);
    win.text_attr = normal;
}

void menu_show(Menu& menu) {
    if (!menu.window) return;
    win_open(*menu.window);
    for (int16_t i = 0; i < menu.item_count; ++i) menu_draw_item(menu, i == menu.current, i);
    win_cover_others(menu.window);
}

void menu_hide(Menu& menu) {
    if (!menu.window) return;
    TextWindow& win = *menu.window;
    win_uncover_others(&win);
    if (win.flags & win_flag::save_background)
        win_copy_area(win_copy::to_screen, win_copy::background, win);
    else
        win_refresh_rect_rows(win.rect);
}

void menu_free(Menu& menu) {
    if (!menu.window) return;
    win_free(*menu.window);
    delete menu.window;
    menu.window = nullptr;
}

int16_t wrap_dec(int16_t& value, int16_t lo, int16_t hi) {
    value = int16_t(value - 1);
    if (value < lo) value = hi;
    return value;
}

int16_t wrap_inc(int16_t& value, int16_t lo, int16_t hi) {
    value = int16_t(value + 1);
    if (value > hi) value = lo;
    return value;
}

KeyCode key_fold(KeyCode key) {
    return ascii_to_upper(key);
}
