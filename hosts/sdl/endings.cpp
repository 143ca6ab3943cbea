#include "hosts/sdl/endings.h"

#include "hosts/common/sdl_library.h"
#include "hosts/sdl/quiet.h"

#include <X11/Xlib.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::array stopping = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr char stop_watching = 0;

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t signalled = 0;
struct sigaction old_actions[stopping.size()];
XIOErrorHandler old_io_handler = nullptr;
XErrorHandler old_error_handler = nullptr;

// The Xlib that SDL loaded for its X11 driver, if it did: its handlers are the ones to set.
struct Xlib {
    decltype(&XSetIOErrorHandler) set_io_error_handler = nullptr;
    decltype(&XSetErrorHandler) set_error_handler = nullptr;
    decltype(&XGetErrorText) get_error_text = nullptr;
};
Xlib xlib;

Xlib find_xlib() {
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) return {};
    Xlib x;
    x.set_io_error_handler =
        reinterpret_cast<decltype(x.set_io_error_handler)>(dlsym(handle, "XSetIOErrorHandler"));
    x.set_error_handler =
        reinterpret_cast<decltype(x.set_error_handler)>(dlsym(handle, "XSetErrorHandler"));
    x.get_error_text = reinterpret_cast<decltype(x.get_error_text)>(dlsym(handle, "XGetErrorText"));
    if (!x.set_io_error_handler || !x.set_error_handler || !x.get_error_text) return {};
    return x;
}
std::thread watcher;
bool installed = false;

void note(int sig) {
    int saved_errno = errno;
    if (!signalled) signalled = sig;
    char byte = char(sig);
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

// A handler may not call SDL; this thread does, and a pushed event ends SDL's wait at once.
void watch() {
    char byte = 0;
    while (true) {
        ssize_t n = read(wake_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == stop_watching) return;
        SDL_Event e{};
        e.type = SDL_QUIT;
        sdl().PushEvent(&e);
    }
}

// Xlib would end the process when this returns, through exit() and the destructors of a host
// that is still running; the process ends here instead, with the message on the real
// standard error even while the library's own output is silenced.
[[noreturn]] int display_gone(Display*) {
    const char* display = std::getenv("DISPLAY");
    std::string message = "quillby: the display went away";
    if (display && *display) message += std::string(" (") + display + ")";
    message += "\n";
    ssize_t ignored = write(quiet_real_stderr(), message.data(), message.size());
    (void)ignored;
    _exit(1);
}

// An X error that nothing in SDL expected (the window destroyed by another client) would end
// the process in Xlib's exit() as above, silenced and with the watcher still running; it ends
// here the same way, saying what the server refused.
int window_refused(Display* display, XErrorEvent* e) {
    char what[128] = "";
    xlib.get_error_text(display, e->error_code, what, sizeof what);
    std::string message = std::string("quillby: the window went away (") + what + ")\n";
    ssize_t ignored = write(quiet_real_stderr(), message.data(), message.size());
    (void)ignored;
    _exit(1);
}

} // namespace

bool window_endings_install() {
    if (installed) return true;
    if (pipe2(wake_pipe, O_CLOEXEC) != 0) return false;
    signalled = 0;
    for (size_t i = 0; i < stopping.size(); ++i) {
        struct sigaction sa = {};
        sa.sa_handler = note;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(stopping[i], &sa, &old_actions[i]);
    }
    xlib = find_xlib();
    if (xlib.set_error_handler) {
        old_io_handler = xlib.set_io_error_handler(display_gone);
        old_error_handler = xlib.set_error_handler(window_refused);
    }
    watcher = std::thread(watch);
    installed = true;
    return true;
}

void window_endings_remove() {
    if (!installed) return;
    char byte = stop_watching;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
    watcher.join();
    if (xlib.set_error_handler) {
        xlib.set_io_error_handler(old_io_handler);
        xlib.set_error_handler(old_error_handler);
    }
    for (size_t i = 0; i < stopping.size(); ++i) sigaction(stopping[i], &old_actions[i], nullptr);
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    installed = false;
}

int window_ending_signal() {
    return signalled;
}
