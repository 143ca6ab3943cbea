// The served page's reading font: none until the page hands over the font's own file, which it
// fetches only when a pupil turns the font on, so that a first visit carries none of it. Until
// then, and with a file that is not whole, the PC's glyphs are drawn.
#include "hosts/common/reading_font_file.h"

#include <emscripten.h>

namespace {
ReadingFontFile file;
ReadingFont shown;
} // namespace

const ReadingFont& reading_font() {
    return shown;
}

extern "C" {

// For the page: the font's file of `size` bytes at `data`; 1 when it is one and is drawn from now.
EMSCRIPTEN_KEEPALIVE int web_reading_font(const uint8_t* data, size_t size) {
    if (!reading_font_file_read(data, size, file)) return 0;
    shown = reading_font_of(file);
    return 1;
}
}
