#include "platform/host_terminal.h"

// Placeholder until the terminal host is written.
std::unique_ptr<Host> make_terminal_host(const TerminalOptions&, std::string& error) {
    error = "the terminal host is not built yet; use --headless";
    return nullptr;
}
