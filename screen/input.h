// The keyboard and the mouse as one stream of input, and the waiting loops.
#pragma once

#include <cstdint>

// The character code for a key that produces one, else 0x100 | the BIOS scan code.
using KeyCode = uint16_t;

namespace key {
constexpr KeyCode enter = 13, esc = 27, space = 32;
constexpr KeyCode home = 0x147, up = 0x148, left = 0x14B, right = 0x14D, end = 0x14F;
constexpr KeyCode down = 0x150, ctrl_left = 0x173, ctrl_right = 0x174;
constexpr KeyCode page_up = 0x149, page_down = 0x151;
constexpr KeyCode f1 = 0x13B;
// What wait_key_or_click gives for a mouse click: no key has this code.
constexpr KeyCode click = 0;
// What wait_key_click_or_point gives when the pointer moved to another cell.
constexpr KeyCode point = 0xFFFF;
} // namespace key

// The last input, overwritten by each new one.
struct InputEvent {
    uint8_t ev_source; // 0 key, 1 mouse click
    KeyCode ev_key;
    uint16_t ev_shift;
    int16_t ev_col;
    int16_t ev_row;
    uint8_t ev_clicks;
    uint8_t ev_button; // 0 left, 1 right, 2 middle
};

struct MouseButtonInfo {
    uint16_t status; // buttons now down: bit 0 left, bit 1 right, bit 2 middle
    uint16_t count;
    int16_t col;
    int16_t row;
};

using IdleHook = void (*)();
// Shows the help on a topic and waits until it is closed.
using HelpHook = void (*)(int16_t topic);

extern InputEvent input_event;
extern int16_t mouse_present;
// The low word of the BIOS tick at which the last click reported by input_poll was pressed.
extern uint16_t input_press_tick;
extern uint32_t last_mouse_poll;
extern IdleHook idle_hook;
extern HelpHook help_hook;
// The help that F1 brings up in the waits; 0 where there is none and F1 is a key like any other.
extern int16_t help_topic;

// Sets the help topic while it lives, and puts back the one before.
class HelpScope {
  public:
    explicit HelpScope(int16_t topic) : saved_(help_topic) { help_topic = topic; }
    ~HelpScope() { help_topic = saved_; }
    HelpScope(const HelpScope&) = delete;
    HelpScope& operator=(const HelpScope&) = delete;

  private:
    int16_t saved_;
};

// No input seen, no mouse found, no idle hook: as before mouse_init.
void input_reset();

KeyCode kbd_read_key();
KeyCode kbd_wait_key();
KeyCode kbd_peek_key();

int16_t input_poll();
int16_t input_wait();
// A key or a click, without the idle hook: the key's code, or key::click with the click in
// input_event. Keys come exactly as from kbd_wait_key. Clicks made before the wait began are
// taken too, each with its own place: a screen that replaces another drops the old ones with
// mouse_forget_presses.
KeyCode wait_key_or_click();
// A screen cell the pointer was seen on.
struct PointerCell {
    int16_t col = -1, row = -1;
};
// Where the pointer is now.
PointerCell mouse_pointer_cell();
// The same, and key::point with the pointer's cell in ev_col and ev_row when the pointer is on
// another cell than `seen` (for a host that reports motion). `seen` is the cell the caller last
// acted on, the pointed one or the clicked one, so that a move made while a click was read is
// not missed.
KeyCode wait_key_click_or_point(PointerCell& seen);
// The help on the current topic, as F1 brings it; false where there is none.
bool input_show_help();
// Drops the presses the driver has counted and nobody read, and those a wait kept for later.
void mouse_forget_presses();
// A screen begins to show (a page, a box): the presses the driver counted before it were not
// on it and are dropped, as input_wait drops them (a button pressed together with the one a
// wait reported stays for the next wait), and those made from now on are its own, for its
// first wait to take, input_wait's too. So a click made while the screen is still busy
// showing (the title under the menu bar, a score's fanfare) acts once it waits, as a key typed
// then does; only the rest of a slow double click that closed the screen before, on that
// click's cell, is not its own.
void mouse_presses_from_now();
// Whether the click just reported came on the cell of the click before it, with the same button,
// within about half a second: the rest of a slow double click that the 4-tick wait did not
// catch, even when the first click changed the screen under it.
bool input_click_repeats();
void set_idle_hook(IdleHook fn);
void set_help_hook(HelpHook fn);
uint32_t wait_ticks(uint32_t n);

void mouse_reset(int16_t& status, int16_t& buttons);
void mouse_show();
void mouse_hide();
void mouse_get_state(MouseButtonInfo& info);
void mouse_set_pos(int16_t col, int16_t row);
void mouse_press_info(int16_t button, MouseButtonInfo& info);
void mouse_release_info(int16_t button, MouseButtonInfo& info);
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
void mouse_text_cursor(int16_t type, uint16_t screen_mask, uint16_t cursor_mask);
void mouse_motion(int16_t& horizontal, int16_t& vertical);
void mouse_pen_on();
void mouse_pen_off();
void mouse_set_ratio(int16_t h, int16_t v);
void mouse_init();
void mouse_shutdown();
