#include "hosts/sdl/endings.h"

#include "hosts/common/sdl_library.h"
#include "hosts/common/signals.h"
#include "hosts/sdl/quiet.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> stop_watching{false};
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

// A handler may not call SDL; this thread does, and a pushed event ends SDL's wait at once.
// It sleeps on the signals' pipe, so that it wakes only for a signal.
void watch() {
    pollfd p = {signals_fd(), POLLIN, 0};
    while (!stop_watching) {
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
        signals_drain();
        if (stop_watching || !signals_ending()) continue;
        SDL_Event e{};
        e.type = SDL_QUIT;
        sdl().PushEvent(&e);
    }
}

// The watcher takes no signals: their handler runs on the program's own thread.
std::thread start_watcher() {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread t(watch);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return t;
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
    if (!signals_install(SignalSet::ending)) return false;
    xlib = find_xlib();
    if (xlib.set_error_handler) {
        old_io_handler = xlib.set_io_error_handler(display_gone);
        old_error_handler = xlib.set_error_handler(window_refused);
    }
    stop_watching = false;
    watcher = start_watcher();
    installed = true;
    return true;
}

void window_endings_remove() {
    if (!installed) return;
    stop_watching = true;
    signals_wake();
    watcher.join();
    if (xlib.set_error_handler) {
        xlib.set_io_error_handler(old_io_handler);
        xlib.set_error_handler(old_error_handler);
    }
    signals_remove();
    installed = false;
}

int window_ending_signal() {
    return signals_ending();
}
