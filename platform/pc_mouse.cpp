// The mouse driver (INT 33h): the pointer's place and the buttons' presses and releases, counted
// as the host hands them over at a poll, until the program reads them. A press is fresh for the
// age a host asks about, reckoned from the host's clock at the moment it arrived.
#include "platform/internal.h"

#include <algorithm>

using namespace pc_internal;

namespace {

uint16_t mouse_clamp(uint16_t v, uint16_t lo, uint16_t hi) {
    return std::clamp(v, lo, hi);
}

void mouse_reset_state() {
    Mouse& m = pc.mouse;
    uint16_t buttons = m.buttons;
    m = Mouse{};
    m.buttons = buttons;
    m.x = 320;
    m.y = 100;
}

void mouse_info(bool press, const MouseRegs& in, MouseRegs& out) {
    Mouse& m = pc.mouse;
    out.ax = m.buttons;
    if (in.bx > 2) {
        out.bx = 0;
        return;
    }
    MouseButton& b = m.button[in.bx];
    if (press) {
        out.bx = b.presses;
        out.cx = b.press_x;
        out.dx = b.press_y;
        b.presses = 0;
        b.queued = 0;
    } else {
        out.bx = b.releases;
        out.cx = b.release_x;
        out.dx = b.release_y;
        b.releases = 0;
    }
}

// The oldest press of button BX not yet taken: BX 1 and its place in CX, DX, with the low
// word of its BIOS tick in AX; BX 0 when none. CX 1 looks without taking it.
void mouse_next_press(const MouseRegs& in, MouseRegs& out) {
    out = {0, 0, 0, 0};
    if (in.bx > 2) return;
    MouseButton& b = pc.mouse.button[in.bx];
    if (b.queued == 0) return;
    const PressPlace& p = b.queue[0];
    out = {uint16_t(p.tick), 1, p.x, p.y};
    if (in.cx == 1) return;
    std::copy(b.queue.begin() + 1, b.queue.end(), b.queue.begin());
    --b.queued;
    if (b.presses > 0) --b.presses;
}

} // namespace

namespace pc_internal {

bool press_waiting() {
    for (const MouseButton& b : pc.mouse.button)
        if (b.presses) return true;
    return false;
}

} // namespace pc_internal

void mouse_driver(const MouseRegs& in, MouseRegs& out) {
    service();
    out = in;
    if (!pc.info.mouse) return; // no driver: the registers come back as they went in
    Mouse& m = pc.mouse;
    switch (in.ax) {
    case mouse_fn::reset:
        mouse_reset_state();
        out.ax = 0xFFFF;
        out.bx = 3;
        break;
    case mouse_fn::show:
        if (m.shown < 0) ++m.shown;
        break;
    case mouse_fn::hide: --m.shown; break;
    case mouse_fn::get_state:
        out.bx = m.buttons;
        out.cx = m.x;
        out.dx = m.y;
        break;
    case mouse_fn::set_position:
        m.x = mouse_clamp(in.cx, m.min_x, m.max_x);
        m.y = mouse_clamp(in.dx, m.min_y, m.max_y);
        break;
    case mouse_fn::press_info: mouse_info(true, in, out); break;
    case mouse_fn::release_info: mouse_info(false, in, out); break;
    case mouse_fn::next_press: mouse_next_press(in, out); break;
    case mouse_fn::set_x_range:
        m.min_x = std::min(in.cx, in.dx);
        m.max_x = std::max(in.cx, in.dx);
        m.x = mouse_clamp(m.x, m.min_x, m.max_x);
        break;
    case mouse_fn::set_y_range:
        m.min_y = std::min(in.cx, in.dx);
        m.max_y = std::max(in.cx, in.dx);
        m.y = mouse_clamp(m.y, m.min_y, m.max_y);
        break;
    case mouse_fn::text_cursor:
        m.text_type = in.bx;
        m.text_screen = in.cx;
        m.text_cursor = in.dx;
        break;
    case mouse_fn::motion:
        out.cx = uint16_t(m.motion_x);
        out.dx = uint16_t(m.motion_y);
        m.motion_x = m.motion_y = 0;
        break;
    case mouse_fn::pen_on: m.pen = true; break;
    case mouse_fn::pen_off: m.pen = false; break;
    case mouse_fn::set_ratio:
        m.ratio_h = in.cx;
        m.ratio_v = in.dx;
        break;
    default: break;
    }
}

void PcInput::pointer(int col, int row) {
    Mouse& m = pc.mouse;
    uint16_t x = mouse_clamp(uint16_t(std::clamp(col, 0, 1023) * 8), m.min_x, m.max_x);
    uint16_t y = mouse_clamp(uint16_t(std::clamp(row, 0, 1023) * 8), m.min_y, m.max_y);
    m.motion_x = int16_t(m.motion_x + (x - m.x));
    m.motion_y = int16_t(m.motion_y + (y - m.y));
    m.x = x;
    m.y = y;
}

void PcInput::button(int button, bool down, int col, int row) {
    if (button < 0 || button > 2 || !pc.info.mouse) return;
    pointer(col, row);
    Mouse& m = pc.mouse;
    MouseButton& b = m.button[size_t(button)];
    uint16_t bit = uint16_t(1 << button);
    if (down) {
        b.last_press = host_now();
        ++b.presses;
        b.press_x = m.x;
        b.press_y = m.y;
        if (b.queued == press_queue_size) { // full: the oldest goes, and is counted no more
            std::copy(b.queue.begin() + 1, b.queue.end(), b.queue.begin());
            --b.queued;
            --b.presses;
        }
        b.queue[size_t(b.queued++)] = {m.x, m.y, pc.bios_ticks};
        m.buttons |= bit;
    } else {
        ++b.releases;
        b.release_x = m.x;
        b.release_y = m.y;
        m.buttons &= uint16_t(~bit);
    }
}

uint64_t PcInput::press_fresh_until(uint64_t max_age_ns) const {
    uint64_t until = 0;
    for (const MouseButton& b : pc.mouse.button)
        if (b.presses) until = std::max(until, b.last_press + max_age_ns);
    return until;
}

bool PcInput::press_waiting(uint64_t max_age_ns) const {
    return host_now() < press_fresh_until(max_age_ns);
}
