#include "lessons/pupil_picker.h"

#include "base/cp437.h"
#include "base/shown_text.h"
#include "lessons/page.h"
#include "lessons/picker.h"
#include "lessons/results.h"
#include "screen/input.h"
#include "window/main_window.h"
#include "window/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int16_t per_column = 10, per_page = 2 * per_column;
constexpr Attr page_colour = 0x1E;   // yellow on blue, as the article picker's heading
constexpr Attr label_colour = 0x17;  // light grey on blue
constexpr Attr prompt_colour = 0x1F; // bright white on blue
constexpr uint16_t bright_white = 0x0F, light_grey = 0x07;
constexpr int16_t blue = 1;

struct Place {
    int16_t bar_col, label_col, width, row;
};

// Down the left half, then down the right, as the lesson picker has its lessons.
Place place_of(int16_t slot) {
    int16_t row = int16_t(4 + 2 * (slot % per_column));
    return slot < per_column ? Place{2, 7, 12, row} : Place{22, 27, 13, row};
}

// A name in the screen's character set, cut to its room: each character the screen has as it
// is, any other as '?'.
std::string shown_name(const std::string& name, int16_t width) {
    std::string out;
    for (size_t i = 0; i < name.size() && int16_t(out.size()) < width;) {
        uint32_t cp = 0;
        size_t n = utf8_sequence(name, i, cp);
        i += n ? n : 1;
        char ch = '?';
        if (n != 0 && cp >= 0x20 && cp < 0x7F) ch = char(cp);
        for (int c = 0x80; n != 0 && cp >= 0x80 && c < 0x100; ++c)
            if (cp437_to_unicode(uint8_t(c)) == cp) ch = char(uint8_t(c));
        out += ch;
    }
    return out;
}

void draw_page(const std::vector<std::string>& names, int16_t page) {
    win_set_colour(page_colour, main_window);
    win_text_at(0, 1, "        Who is working today?", main_window);
    win_set_colour(label_colour, main_window);
    for (int16_t slot = 0; slot < per_page; ++slot) {
        Place p = place_of(slot);
        size_t index = size_t(page * per_page + slot);
        std::string label = index < names.size() ? shown_name(names[index], p.width) : "";
        label.resize(size_t(p.width), ' ');
        win_text_at(p.bar_col, p.row, "    ", main_window);
        win_text_at(p.label_col, p.row, label.c_str(), main_window);
    }
    const int16_t pages = int16_t((names.size() + per_page - 1) / per_page);
    std::string note = pages > 1 ? "  Page " + std::to_string(page + 1) + " of " +
                                       std::to_string(pages) + ": PgUp PgDn for more names"
                                 : "  Take your own name";
    page_prompt(note.c_str(), prompt_colour);
}

void draw_bars(const std::vector<std::string>& names, int16_t page, int16_t current) {
    for (int16_t slot = 0; slot < per_page; ++slot) {
        if (size_t(page * per_page + slot) >= names.size()) break;
        Place p = place_of(slot);
        bool on = page * per_page + slot == current;
        win_set_colour(Attr(blue * 16 + (on ? bright_white : light_grey)), main_window);
        win_text_at(p.bar_col, p.row, select_bar, main_window);
    }
}

// The name a click on (col, row) falls on, from its bar to the end of its room; -1 for none.
int16_t hit(const std::vector<std::string>& names, int16_t page, int16_t col, int16_t row) {
    for (int16_t slot = 0; slot < per_page; ++slot) {
        Place p = place_of(slot);
        int16_t index = int16_t(page * per_page + slot);
        if (size_t(index) >= names.size()) break;
        if (row == p.row && col >= p.bar_col && col < p.label_col + p.width) return index;
    }
    return -1;
}

// Moves the current name for a key; true for ENTER.
bool move(KeyCode code, int16_t last, int16_t& current) {
    int16_t to = current;
    switch (code) {
    case key::enter: return true;
    case key::home: to = 0; break;
    case key::end: to = last; break;
    case key::up: to = int16_t(current - 1); break;
    case key::down: to = int16_t(current + 1); break;
    case key::left: to = int16_t(current - per_column); break;
    case key::right: to = int16_t(current + per_column); break;
    case key::page_up: to = int16_t(current - per_page); break;
    case key::page_down: to = int16_t(current + per_page); break;
    default: break;
    }
    current = std::clamp<int16_t>(to, 0, last);
    return false;
}

} // namespace

bool pick_pupil() {
    const std::vector<std::string>& names = results_pupils_offered();
    if (names.empty()) return true;
    const auto last = int16_t(names.size() - 1);
    PageScope scope({.help = help_pupil_picker, .colour = page_colour});
    int16_t current = 0, shown = -1;
    PointerCell seen = mouse_pointer_cell();
    for (;;) {
        const auto page = int16_t(current / per_page);
        if (page != shown) draw_page(names, shown = page);
        draw_bars(names, page, current);
        KeyCode code = wait_key_click_or_point(seen);
        if (code == key::esc) return false;
        if (code == key::click || code == key::point) {
            int16_t at = hit(names, page, input_event.ev_col, input_event.ev_row);
            if (at < 0) continue;
            if (input_event.ev_button != 0) code = key::point; // another button only points
            current = at;
            if (code == key::point) continue;
            draw_bars(names, page, current);
            code = key::enter;
        }
        if (!move(code, last, current)) continue;
        // Results that cannot be kept under the name are said, and another may be taken.
        if (results_choose_pupil(size_t(current)).empty()) return true;
        page_prompt("  Not kept: tell your teacher         ", prompt_colour);
    }
}
