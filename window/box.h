// A framed box over a page (the score box, a notice, the help): made over the page, drawn by
// its owner, read aloud from its own inner rectangle, waited on for a key or a click, and
// freed, the page under it back as it was.
#pragma once

#include "screen/video.h"
#include "window/window.h"

struct BoxLook {
    Attr text, frame;
    const char* title = nullptr;
    bool scrolls = true; // false: text written past the last row does not scroll the box
};

// The box is opened at once, framed in blocks over what it saves. The presses made before it
// showed were not on it and are dropped; those made on it, or while it is still busy (a
// fanfare), are its own: the first closes it, the rest go with it.
class Box {
  public:
    Box(const Rect& rect, const BoxLook& look);
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    // Without its buffers the box shows nothing and waits for nothing.
    bool shown() const;
    TextWindow& win() { return held_.win; }
    // A key or a click closes it, F1 too; R reads what it shows. Then the presses made on it
    // are dropped and it is freed. Should the run end meanwhile, the box stays on the screen
    // as the run left it and holds nothing.
    void wait();

  private:
    HeldWindow held_;
};
