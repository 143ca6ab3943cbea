#include "screen/input.h"

#include "platform/pc.h"
#include "screen/read_aloud.h"
#include "screen/video.h"

#include <algorithm>
#include <iterator>
#include <utility>

InputEvent input_event = {};
int16_t mouse_present = 0;
uint16_t input_press_tick = 0;
uint32_t last_mouse_poll = 0;
IdleHook idle_hook = nullptr;
HelpHook help_hook = nullptr;
int16_t help_topic = 0;

namespace {

// The program treats every text cell as 8 x 8 mouse-driver units.
constexpr uint16_t units_per_cell = 8;

MouseRegs mouse_in;
MouseRegs mouse_out;

// Presses of the buttons after the one a wait reported, made by the time it reported it. The
// buttons were pressed together, so the next polls report them one after the other, even in
// the next wait, which takes none of the presses the driver counted in between.
MouseButtonInfo kept_presses[3] = {};

bool press_kept() {
    for (const MouseButtonInfo& k : kept_presses)
        if (k.count != 0) return true;
    return false;
}

void mouse_call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    mouse_in = {function, bx, cx, dx};
    mouse_driver(mouse_in, mouse_out);
}

KeyCode key_code(uint16_t bios_key) {
    uint8_t character = uint8_t(bios_key);
    return character ? KeyCode(character) : KeyCode(0x100 | bios_key >> 8);
}

// The driver is asked at most once every 3 ticks; a clock that went back lets it through.
bool mouse_poll_due(uint32_t now) {
    return now < last_mouse_poll || now - last_mouse_poll > 2;
}

// A turn of input_wait that finds no press: the driver was asked on the ticks the throttle let
// through, so the next look at it keeps that rhythm.
void throttle_turn() {
    uint32_t now = bios_tick_count();
    if (mouse_poll_due(now)) last_mouse_poll = now;
}

// Between two polls only a key makes a difference, or a press once the throttle lets the
// driver be asked again; an idle hook may want every tick. A word being read aloud wakes the
// halt too, and its highlight moves on.
void halt_between_polls() {
    if (idle_hook)
        cpu_halt();
    else if (mouse_present && press_kept())
        cpu_halt_until_bios_tick(last_mouse_poll + 3);
    else if (mouse_present)
        cpu_halt_for_press(last_mouse_poll + 3, throttle_turn);
    else
        cpu_halt_for_input();
    read_aloud_follow();
}

// The input just polled belongs to the reading aloud (or stops it first).
bool took_read() {
    return read_aloud_took(input_event.ev_source == 0, input_event.ev_key);
}

void button_info(uint16_t function, int16_t button, MouseButtonInfo& info) {
    mouse_call(function, uint16_t(button));
    info.status = mouse_out.ax;
    info.count = mouse_out.bx;
    info.col = int16_t(mouse_out.cx / units_per_cell);
    info.row = int16_t(mouse_out.dx / units_per_cell);
}

// The presses of a button: those the driver counted, and those kept for it, which came first.
void press_info_with_kept(int16_t button, MouseButtonInfo& info) {
    mouse_press_info(button, info);
    MouseButtonInfo& kept = kept_presses[button];
    if (kept.count == 0) return;
    if (info.count == 0) {
        info.col = kept.col;
        info.row = kept.row;
    }
    info.count = uint16_t(info.count + kept.count);
    kept = {};
}

// A wait that reports a click keeps the presses of the buttons after its own.
void keep_later_presses() {
    if (input_event.ev_source != 1) return;
    for (int16_t button = int16_t(input_event.ev_button + 1); button < 3; ++button) {
        MouseButtonInfo info = {};
        press_info_with_kept(button, info);
        if (info.count != 0) kept_presses[button] = info;
    }
}

// A press the driver kept with its own place, and the low word of the tick it came at.
struct KeptPress {
    int16_t col = 0, row = 0;
    uint16_t tick = 0;
};

bool next_press(int16_t button, KeptPress& p, bool take) {
    mouse_call(mouse_fn::next_press, uint16_t(button), take ? 0 : 1);
    if (mouse_out.bx == 0) return false;
    p = {int16_t(mouse_out.cx / units_per_cell), int16_t(mouse_out.dx / units_per_cell),
         mouse_out.ax};
    return true;
}

bool take_press(int16_t button, KeptPress& p) {
    return next_press(button, p, true);
}

bool press_queued(int16_t button) {
    KeptPress p;
    return next_press(button, p, false);
}

// The presses kept after `first` on its cell, each within 4 ticks of the one before: with it
// they make one double click. A press elsewhere, or later, is a click of its own and stays.
int16_t take_presses_on(int16_t button, KeptPress& first) {
    int16_t n = 0;
    KeptPress p;
    while (next_press(button, p, false) && p.col == first.col && p.row == first.row &&
           uint16_t(p.tick - first.tick) <= 4) {
        take_press(button, first);
        ++n;
    }
    return n;
}

// The first press of a button not yet reported: one a wait kept for it (with their count),
// else the oldest the driver keeps.
bool first_press(int16_t button, KeptPress& first, uint8_t& clicks) {
    MouseButtonInfo& kept = kept_presses[button];
    if (kept.count != 0) {
        first = {kept.col, kept.row, uint16_t(bios_tick_count())};
        clicks = uint8_t(kept.count);
        kept = {};
        return true;
    }
    clicks = 1;
    return take_press(button, first);
}

// The driver's presses, made before the wait that drops them began.
void forget_driver_presses() {
    if (mouse_present == 0) return;
    MouseButtonInfo info = {};
    for (int16_t button = 0; button < 3; ++button) mouse_press_info(button, info);
}

// The last two clicks that input_poll reported, for input_click_repeats.
struct ReportedClick {
    bool seen = false;
    int16_t col = 0, row = 0;
    uint8_t button = 0;
    uint16_t tick = 0;
};
ReportedClick click_now, click_before;
constexpr uint16_t slow_double_click_ticks = 9; // about half a second

// Set from the moment a screen begins to show until its first wait or its first input.
bool presses_are_the_screens = false;

// The presses kept for a screen's first wait that finish the click reported last, on its cell
// with its button within the slow double click's time: the click that closed the screen before.
void drop_rest_of_last_click() {
    if (mouse_present == 0 || !click_now.seen) return;
    KeptPress p;
    while (next_press(click_now.button, p, false) && p.col == click_now.col &&
           p.row == click_now.row && uint16_t(p.tick - click_now.tick) <= slow_double_click_ticks)
        take_press(click_now.button, p);
}

// F1 where there is help: the help is shown and closed, and the wait goes on as before.
bool took_help() {
    if (input_event.ev_source != 0 || input_event.ev_key != key::f1) return false;
    return input_show_help();
}

} // namespace

void input_reset() {
    read_aloud_reset();
    input_event = {};
    input_press_tick = 0;
    mouse_present = 0;
    last_mouse_poll = 0;
    idle_hook = nullptr;
    help_hook = nullptr;
    help_topic = 0;
    mouse_in = mouse_out = {};
    std::fill(std::begin(kept_presses), std::end(kept_presses), MouseButtonInfo{});
    click_now = click_before = {};
    presses_are_the_screens = false;
}

KeyCode kbd_read_key() {
    uint16_t bios_key = bios_read_key();
    input_event.ev_shift = bios_shift_state();
    input_event.ev_key = key_code(bios_key);
    return input_event.ev_key;
}

// A press acts only on the screen where it was made. A keyboard-only wait leaves the presses
// made while it waited unread, and the waits that read the mouse take none made before they
// began: otherwise a click would act later, on whatever the screen shows by then.
KeyCode kbd_wait_key() {
    for (;;) {
        while (!dos_key_waiting()) {
            cpu_halt_for_input();
            read_aloud_follow();
        }
        KeyCode code = kbd_read_key();
        mouse_forget_presses();
        if (!read_aloud_took(true, code)) return code;
    }
}

void mouse_forget_presses() {
    forget_driver_presses();
    std::fill(std::begin(kept_presses), std::end(kept_presses), MouseButtonInfo{});
    presses_are_the_screens = false;
}

void mouse_presses_from_now() {
    forget_driver_presses();
    presses_are_the_screens = true;
}

KeyCode kbd_peek_key() {
    uint16_t bios_key = 0;
    if (!bios_peek_key(bios_key)) return 0;
    return key_code(bios_key);
}

int16_t input_poll() {
    if (dos_key_waiting()) {
        input_event.ev_source = 0;
        kbd_read_key();
        presses_are_the_screens = false;
        return 1;
    }
    if (mouse_present == 0) return 0;
    uint32_t now = bios_tick_count();
    if (!mouse_poll_due(now)) return 0;
    last_mouse_poll = now;

    int16_t button = 0;
    KeptPress first = {};
    uint8_t clicks = 0;
    for (; button < 3; ++button)
        if (first_press(button, first, clicks)) break;
    if (button == 3) return 0;
    input_event.ev_col = first.col;
    input_event.ev_row = first.row;
    input_press_tick = first.tick;
    input_event.ev_button = uint8_t(button);
    clicks = uint8_t(clicks + take_presses_on(button, first));
    if (clicks == 1 && !press_queued(button)) {
        wait_ticks(4); // a second press within 4 ticks makes a double click
        clicks = uint8_t(clicks + take_presses_on(button, first));
    }
    input_event.ev_clicks = clicks;
    input_event.ev_source = 1;
    presses_are_the_screens = false;
    click_before = click_now;
    click_now = {true, first.col, first.row, uint8_t(button), input_press_tick};
    return 1;
}

bool input_click_repeats() {
    return click_before.seen && click_now.col == click_before.col &&
           click_now.row == click_before.row && click_now.button == click_before.button &&
           uint16_t(click_now.tick - click_before.tick) <= slow_double_click_ticks;
}

int16_t input_wait() {
    if (std::exchange(presses_are_the_screens, false))
        drop_rest_of_last_click();
    else
        forget_driver_presses();
    for (;;) {
        if (idle_hook) idle_hook();
        int16_t result = input_poll();
        if (result && took_read()) continue; // the reading's own: look for the next input
        if (result && !took_help()) {
            keep_later_presses();
            return result;
        }
        if (!result) halt_between_polls();
    }
}

bool input_show_help() {
    if (!help_hook || help_topic == 0) return false;
    const int16_t topic = help_topic;
    HelpScope inside_help(0); // F1 in the help closes it like any other key
    help_hook(topic);
    return true;
}

// Presses made while the program was busy (a sound, a pause) are the screen's, as typed keys
// are: the screen that replaces another drops them itself.
KeyCode wait_key_or_click() {
    for (;;) {
        const bool taken = input_poll();
        if (taken && took_read()) continue; // the reading's own: look for the next input
        if (taken && !took_help())
            return input_event.ev_source == 0 ? input_event.ev_key : key::click;
        halt_between_polls();
    }
}

PointerCell mouse_pointer_cell() {
    if (!mouse_present) return {};
    MouseButtonInfo now = {};
    mouse_get_state(now);
    return {now.col, now.row};
}

KeyCode wait_key_click_or_point(PointerCell& seen) {
    for (;;) {
        const PointerCell now = mouse_pointer_cell();
        if (mouse_present && (now.col != seen.col || now.row != seen.row)) {
            seen = now;
            input_event.ev_col = now.col;
            input_event.ev_row = now.row;
            return key::point;
        }
        const bool taken = input_poll();
        if (taken && took_read()) continue; // the reading's own: look for the next input
        if (taken && !took_help()) {
            if (input_event.ev_source == 0) return input_event.ev_key;
            seen = {input_event.ev_col, input_event.ev_row};
            return key::click;
        }
        halt_between_polls();
    }
}

void set_idle_hook(IdleHook fn) {
    idle_hook = fn;
}

void set_help_hook(HelpHook fn) {
    help_hook = fn;
}

uint32_t wait_ticks(uint32_t n) {
    uint32_t start = bios_tick_count();
    for (;;) {
        uint32_t t = bios_tick_count();
        if (idle_hook) idle_hook();
        if (int32_t(t - start) >= int32_t(n)) return t - start;
        if (idle_hook)
            cpu_halt();
        else
            cpu_halt_until_bios_tick(start + n);
    }
}

void mouse_reset(int16_t& status, int16_t& buttons) {
    mouse_call(mouse_fn::reset);
    status = int16_t(mouse_out.ax);
    buttons = int16_t(mouse_out.bx);
}

void mouse_show() {
    if (mouse_present) mouse_call(mouse_fn::show);
}

void mouse_hide() {
    if (mouse_present) mouse_call(mouse_fn::hide);
}

void mouse_get_state(MouseButtonInfo& info) {
    mouse_call(mouse_fn::get_state);
    info.status = mouse_out.bx;
    info.col = int16_t(mouse_out.cx / units_per_cell);
    info.row = int16_t(mouse_out.dx / units_per_cell);
}

void mouse_set_pos(int16_t col, int16_t row) {
    mouse_call(mouse_fn::set_position, 0, uint16_t(col * units_per_cell),
               uint16_t(row * units_per_cell));
}

void mouse_press_info(int16_t button, MouseButtonInfo& info) {
    button_info(mouse_fn::press_info, button, info);
}

void mouse_release_info(int16_t button, MouseButtonInfo& info) {
    button_info(mouse_fn::release_info, button, info);
}

void mouse_set_x_range(int16_t min, int16_t max) {
    mouse_call(mouse_fn::set_x_range, 0, uint16_t(min * units_per_cell),
               uint16_t(max * units_per_cell));
}

void mouse_set_y_range(int16_t min, int16_t max) {
    mouse_call(mouse_fn::set_y_range, 0, uint16_t(min * units_per_cell),
               uint16_t(max * units_per_cell));
}

void mouse_text_cursor(int16_t type, uint16_t screen_mask, uint16_t cursor_mask) {
    mouse_call(mouse_fn::text_cursor, uint16_t(type), screen_mask, cursor_mask);
}

void mouse_motion(int16_t& horizontal, int16_t& vertical) {
    mouse_call(mouse_fn::motion);
    horizontal = int16_t(mouse_out.cx);
    vertical = int16_t(mouse_out.dx);
}

void mouse_pen_on() {
    mouse_call(mouse_fn::pen_on);
}

void mouse_pen_off() {
    mouse_call(mouse_fn::pen_off);
}

void mouse_set_ratio(int16_t h, int16_t v) {
    mouse_call(mouse_fn::set_ratio, 0, uint16_t(h), uint16_t(v));
}

void mouse_init() {
    int16_t buttons = 0;
    mouse_reset(mouse_present, buttons);
    if (mouse_present) {
        mouse_set_x_range(0, int16_t(screen_cols - 1));
        mouse_set_y_range(0, int16_t(screen_rows - 1));
    }
}

void mouse_shutdown() {
    if (!mouse_present) return;
    int16_t status = 0, buttons = 0;
    mouse_reset(status, buttons);
    mouse_present = 0;
}
