#include "hosts/common/png.h"

#include "hosts/common/render.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

Frame frame;
std::array<uint8_t, 3 * frame_width * frame_height> rgb;

} // namespace

// Blinking cells and the cursor are drawn in their visible phase.
bool write_screen_png(const std::string& path, const Screen& screen, std::string& error) {
    render_screen(screen, BlinkPhase{}, frame);
    for (size_t i = 0; i < frame.size(); ++i) {
        rgb[3 * i] = uint8_t(frame[i] >> 16);
        rgb[3 * i + 1] = uint8_t(frame[i] >> 8);
        rgb[3 * i + 2] = uint8_t(frame[i]);
    }
    errno = 0;
    if (stbi_write_png(path.c_str(), frame_width, frame_height, 3, rgb.data(), 3 * frame_width))
        return true;
    error = errno ? std::strerror(errno) : "the picture could not be written";
    return false;
}
