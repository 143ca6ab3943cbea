// Menus: up to 20 items in a text window, side by side or one per row, with a current item,
// hotkey letters, keyboard and mouse interaction, and a bar of pull-down menus.
#pragma once

#include <cstdint>

#include "screen/input.h"
#include "screen/video.h"

struct TextWindow;

constexpr int menu_capacity = 20;

struct Menu {
    TextWindow* window;
    uint8_t vertical;
    uint8_t item_count;
    Attr sel_attr;
    Attr hot_attr;
    int16_t current;
    int8_t hotkeys[menu_capacity];
    int8_t codes[menu_capacity];
    uint8_t columns[menu_capacity];
    const char* texts[menu_capacity];
};

void menu_create(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t vertical,
                 Attr text_attr, Attr frame_attr, Attr sel_attr, Attr hot_attr, int16_t frame_style,
                 int16_t save, Menu& menu);
void menu_add_item(const char* text, int16_t code, int16_t hotkey, Menu& menu);
void menu_draw_item(Menu& menu, int16_t selected, int16_t index);
void menu_show(Menu& menu);
void menu_hide(Menu& menu);
void menu_free(Menu& menu);
int16_t wrap_dec(int16_t& value, int16_t lo, int16_t hi);
int16_t wrap_inc(int16_t& value, int16_t lo, int16_t hi);
KeyCode key_fold(KeyCode key);

int16_t menu_run(Menu& menu, int16_t once);
int16_t menu_run_horizontal(Menu& menu, int16_t once);
int16_t menu_run_vertical(Menu& menu, int16_t once);

int16_t menubar_run(Menu& bar, Menu* const* pulldowns, int16_t show_bar);
