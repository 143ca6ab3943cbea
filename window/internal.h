// Helpers the window files share. They are no part of the windows' interface: only window/*.cpp
// includes this header.
#pragma once

#include "window/window.h"

#include <array>
#include <cstddef>
#include <span>

namespace win_internal {

inline bool flag_set(const TextWindow& win, uint16_t flag) {
    return (win.flags & flag) != 0;
}

inline void set_flag(TextWindow& win, uint16_t flag, bool on) {
    win.flags = on ? uint16_t(win.flags | flag) : uint16_t(win.flags & ~flag);
}

// How far inner coordinates lie from the window's edge: one cell while has_frame is set.
inline int frame_offset(const TextWindow& win) {
    return flag_set(win, win_flag::has_frame) ? 1 : 0;
}

// The window state an operation changes while it draws and then puts back. Each operation
// pushes its own choice of these, in its own order, onto the state stack; they are kept here as
// well, so they come back even when the stack was full and refused them.
enum class Kept : uint8_t { attr, advance, frame, col, row };

struct KeptState {
    std::array<uint16_t, 5> value; // by Kept; advance and frame as their flag bits
};

inline uint16_t& kept(KeptState& s, Kept k) {
    return s.value[size_t(k)];
}

inline KeptState keep_state(const TextWindow& win) {
    return {{win.text_attr, uint16_t(win.flags & win_flag::auto_advance),
             uint16_t(win.flags & win_flag::has_frame), uint16_t(win.cur_col),
             uint16_t(win.cur_row)}};
}

inline void push_state(KeptState& s, std::span<const Kept> order) {
    for (Kept k : order) win_state_push(kept(s, k));
}

// Pops in the reverse of the push order; a refused pop leaves the kept value.
inline void pop_state(KeptState& s, std::span<const Kept> order) {
    for (auto k = order.rbegin(); k != order.rend(); ++k) win_state_pop(kept(s, *k));
}

inline void put_back(TextWindow& win, KeptState& s, std::span<const Kept> fields) {
    for (Kept k : fields) {
        const uint16_t v = kept(s, k);
        switch (k) {
        case Kept::attr: win.text_attr = v; break;
        case Kept::advance: set_flag(win, win_flag::auto_advance, v != 0); break;
        case Kept::frame: set_flag(win, win_flag::has_frame, v != 0); break;
        case Kept::col: win.cur_col = int16_t(v); break;
        case Kept::row: win.cur_row = int16_t(v); break;
        }
    }
}

} // namespace win_internal
