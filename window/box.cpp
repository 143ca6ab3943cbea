/*
 * Opens a framed window in the constructor; wait then blocks for input and frees it, so a box
 * waits once.
 */
#include "window/box.h"

#include "screen/input.h"
#include "screen/read_aloud.h"

namespace {

constexpr int16_t block_frame = 3;

} // namespace

Box::Box(const Rect& rect, const BoxLook& look) {
    mouse_presses_from_now();
    TextWindow& w = held_.win;
    // On failure the window holds no buffers, so wait returns at once.
    if (win_create(rect.left, rect.top, rect.right, rect.bottom, block_frame, 1, w) != 0) return;
    if (!look.scrolls) w.flags &= uint16_t(~win_flag::scroll_enabled);
    w.text_attr = look.text;
    w.frame_attr = look.frame;
    w.title = look.title;
    win_open(w);
}

bool Box::shown() const {
    return win_has_buffers(held_.win);
}

void Box::wait() {
    if (!shown()) return;
    const Rect& r = held_.win.rect;
    {
        // The inner braces end both scopes before the window is freed.
        HelpScope no_help(0);
        ReadScope read({{int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 1),
                         int16_t(r.bottom - 1)}});
        input_wait();
    }
    mouse_forget_presses();
    win_free(held_.win);
}
