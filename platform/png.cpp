#include "platform/png.h"

// Placeholder until the renderer is written.
bool write_screen_png(const std::string&, const Screen&, std::string& error) {
    error = "pictures are not supported yet";
    return false;
}
