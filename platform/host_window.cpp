#include "platform/host_window.h"

// Placeholder until the window host is written.
bool window_display_available() { return false; }

std::unique_ptr<Host> make_window_host(const WindowOptions&, std::string& error) {
    error = "the window host is not built yet; use --headless";
    return nullptr;
}
