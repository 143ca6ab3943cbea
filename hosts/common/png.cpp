/*
 * Renders the screen into a frame, repacks its pixels as three-byte RGB, encodes them as a PNG in
 * memory and writes that to the path.
 */
#include "hosts/common/png.h"

#include "base/output_file.h"
#include "hosts/common/render.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Both buffers are static and overwritten by each call, so two calls must not overlap.
Frame frame;
std::array<uint8_t, 3 * frame_width * frame_height> rgb;

} // namespace

// Blinking cells and the cursor are drawn in their visible phase.
bool write_screen_png(const std::string& path, const Screen& screen, std::string& error,
                      const Look& look) {
    render_screen(screen, BlinkPhase{}, frame, look);
    for (size_t i = 0; i < frame.size(); ++i) {
        rgb[3 * i] = uint8_t(frame[i] >> 16);
        rgb[3 * i + 1] = uint8_t(frame[i] >> 8);
        rgb[3 * i + 2] = uint8_t(frame[i]);
    }
    int size = 0;
    unsigned char* png =
        stbi_write_png_to_mem(rgb.data(), 3 * frame_width, frame_width, frame_height, 3, &size);
    if (!png) {
        error = "the picture could not be made";
        return false;
    }
    bool written = write_output_file(
        path, std::string_view(reinterpret_cast<const char*>(png), size_t(size)), error);
    // The encoder allocated this buffer, so it is freed whether or not the write succeeded.
    STBIW_FREE(png);
    return written;
}
