// From a key pressed on an X server to the first changed pixel of a window: the key goes in
// through the XTEST extension (as a keyboard's would), and the window's pixels are read back
// through shared memory until any of them differs. The two keys alternate, so each press
// undoes the last (Right and Left in a menu bar, a letter and Backspace in an editor). The
// area read is found first: the pixels that one press of each key changes.
//
//   key_to_pixels WINDOW_ID KEY KEY [PRESSES]      (keys by X keysym name: Right, x, BackSpace)
//
// Prints the median, the 10th and 90th percentiles and the range, in milliseconds. Reading
// the area back is one round trip to the server: the figure includes up to one of them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

// One shared-memory image of an area of the window, read again on each look.
class Snapshot {
  public:
    Snapshot(Display* d, Window w, Area a) : display_(d), window_(w), area_(a) {
        XWindowAttributes attrs{};
        XGetWindowAttributes(d, w, &attrs);
        image_ = XShmCreateImage(d, attrs.visual, unsigned(attrs.depth), ZPixmap, nullptr, &shm_,
                                 unsigned(a.w), unsigned(a.h));
        shm_.shmid =
            shmget(IPC_PRIVATE, size_t(image_->bytes_per_line * image_->height), IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(d, &shm_);
        XSync(d, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr); // gone once both sides detach
    }
    ~Snapshot() {
        XShmDetach(display_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::string take() {
        XShmGetImage(display_, window_, image_, area_.x, area_.y, AllPlanes);
        return {image_->data, size_t(image_->bytes_per_line * image_->height)};
    }

  private:
    Display* display_;
    Window window_;
    Area area_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
};

void press(Display* d, KeyCode code) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// The smallest area holding every pixel that differs between two images of the whole window.
Area changed_area(const XImage* a, const XImage* b) {
    int left = a->width, top = a->height, right = -1, bottom = -1;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            if (XGetPixel(const_cast<XImage*>(a), x, y) !=
                XGetPixel(const_cast<XImage*>(b), x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

XImage* whole(Display* d, Window w) {
    XWindowAttributes attrs{};
    XGetWindowAttributes(d, w, &attrs);
    return XGetImage(d, w, 0, 0, unsigned(attrs.width), unsigned(attrs.height), AllPlanes, ZPixmap);
}

// The area that the first key changes, its press undone by the second.
Area find_area(Display* d, Window w, KeyCode first, KeyCode second) {
    XImage* before = whole(d, w);
    press(d, first);
    settle();
    XImage* after = whole(d, w);
    Area a = changed_area(before, after);
    XDestroyImage(before);
    XDestroyImage(after);
    press(d, second);
    settle();
    return a;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

// The milliseconds from each press to the first pixel it changes.
std::vector<double> press_and_time(Display* d, Window w, Area area, const KeyCode (&keys)[2],
                                   int presses) {
    Snapshot snapshot(d, w, area);
    std::vector<double> ms;
    for (int i = 0; i < presses; ++i) {
        const std::string before = snapshot.take();
        const auto start = Clock::now();
        press(d, keys[i % 2]);
        const auto give_up = start + std::chrono::seconds(2);
        while (snapshot.take() == before && Clock::now() < give_up) {
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        settle();
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: key_to_pixels WINDOW_ID KEY KEY [PRESSES]\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int presses = argc > 4 ? std::atoi(argv[4]) : 40;
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor) || !XShmQueryExtension(d)) {
        std::fprintf(stderr, "key_to_pixels: no display with XTEST and MIT-SHM\n");
        return 1;
    }
    KeyCode keys[2] = {XKeysymToKeycode(d, XStringToKeysym(argv[2])),
                       XKeysymToKeycode(d, XStringToKeysym(argv[3]))};
    if (!keys[0] || !keys[1]) {
        std::fprintf(stderr, "key_to_pixels: unknown key %s or %s\n", argv[2], argv[3]);
        return 2;
    }
    XRaiseWindow(d, window);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    settle();
    const Area area = find_area(d, window, keys[0], keys[1]);
    if (area.w == 0) {
        std::fprintf(stderr, "key_to_pixels: %s changes nothing in the window\n", argv[2]);
        return 1;
    }
    const std::vector<double> ms = press_and_time(d, window, area, keys, presses);
    std::printf("key to pixels, %d presses (%dx%d pixels read): median %.2f ms, 10%% %.2f, "
                "90%% %.2f, range %.2f-%.2f\n",
                presses, area.w, area.h, percentile(ms, 0.5), percentile(ms, 0.1),
                percentile(ms, 0.9), percentile(ms, 0), percentile(ms, 1));
    XCloseDisplay(d);
    return 0;
}
