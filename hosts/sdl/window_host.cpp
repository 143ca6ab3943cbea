#include "hosts/sdl/window_host.h"

#include "hosts/common/audio.h"
#include "hosts/common/render.h"
#include "hosts/common/sdl_library.h"
#include "hosts/common/speech_player.h"
#include "hosts/common/steady_clock.h"
#include "hosts/sdl/endings.h"
#include "hosts/sdl/keys.h"
#include "hosts/sdl/quiet.h"
#include "hosts/sdl/view.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint64_t ns_per_ms = 1000000;
constexpr int pending_size = 64;
constexpr uint64_t pump_interval_ns = ns_per_ms;
constexpr int connect_attempts = 5;
constexpr uint32_t connect_retry_ms = 100;

// Input that arrived since the PC last looked, in the order it came.
struct Pending {
    enum class Kind { key, button, pointer } kind = Kind::key;
    PcKey key{};
    int button = 0;
    bool down = false;
    CellPos cell{};
};

void no_log(void*, int, SDL_LogPriority, const char*) {}

std::string one_line(const char* text) {
    std::string s = text && *text ? text : "unknown error";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

int timeout_ms(uint64_t ns) {
    uint64_t ms = (ns + ns_per_ms - 1) / ns_per_ms; // round up: never wake before the time
    return int(std::min<uint64_t>(std::max<uint64_t>(ms, 1), INT_MAX));
}

int mouse_button(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

class WindowHost final : public Host {
  public:
    explicit WindowHost(const HostSettings& options) : options_(options) {}
    ~WindowHost() override { close(); }
    bool open(std::string& error);
    HostInfo start() override;
    void present(const Screen& screen) override;
    uint64_t now() override;
    void wait(uint64_t until) override;
    void poll(PcInput& input) override;
    void tone(uint32_t hz) override;
    HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance) override;
    void stop_speaking() override { speech_player_stop(); }
    void check_exit() override;
    void stop() override { close(); }

  private:
    bool connect_display(std::string& error);
    bool on_a_display(std::string& error);
    bool create_window(std::string& error);
    void close();
    void pump();
    void pump_if_stale();
    void handle(const SDL_Event& e);
    void handle_key(const SDL_KeyboardEvent& e);
    void handle_text(const SDL_TextInputEvent& e);
    void handle_button(const SDL_MouseButtonEvent& e);
    void handle_motion(const SDL_MouseMotionEvent& e);
    void handle_window(const SDL_WindowEvent& e);
    void queue(const Pending& p);
    void deliver(const Pending& p, PcInput& input);
    bool input_arrived() const { return quit_ || wakes_ > 0; }
    SDL_Surface* surface();
    void refresh();
    void draw(SDL_Surface* s, PixelRect area);
    void draw_all(SDL_Surface* s);
    void toggle_fullscreen();
    bool fit_view();
    Viewport viewport() const { return view_; }
    void window_to_output(int& x, int& y) const;

    HostSettings options_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the window's, as last drawn on
    int surface_w_ = 0, surface_h_ = 0;
    Viewport view_{};              // where the picture sits in the surface
    std::vector<Pixel> picture_;   // the screen as drawn for the surface's size
    std::vector<Pixel> converted_; // an area in the picture's format, for a surface of another
    bool video_ = false;
    bool endings_ = false; // this host's signal handlers are in place
    bool audio_ = false;
    uint64_t epoch_ = 0; // the blink phases count from here
    uint64_t last_pump_ = 0;
    Screen screen_{}; // as last presented; its cells stay valid while the PC lives
    bool have_screen_ = false;
    FrameState state_{};
    bool needs_show_ = false;   // the window lost its pixels: the surface is shown again whole
    bool needs_redraw_ = false; // a new surface: drawn whole
    bool quit_ = false, quit_thrown_ = false;
    bool swallow_text_ = false;
    uint16_t key_mod_ = 0; // modifiers of the last key press, for the text it sends
    std::array<Pending, pending_size> pending_{};
    int pending_count_ = 0;
    int wakes_ = 0; // input among the pending (the pointer too: a menu follows it)
};

bool WindowHost::open(std::string& error) {
    sdl().LogSetOutputFunction(no_log, nullptr);
    QuietStderr quiet;
    // The picture goes to the window as an image in shared memory, only the cells that changed,
    // rather than through a GL driver that takes a hundred megabytes and a dozen threads.
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    sdl().SetHint(SDL_HINT_APP_NAME, "Quillby");
    sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"); // a program left at its menu is idle
    sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // ours tell which signal it was
    if (!connect_display(error)) return false;
    video_ = true;
    endings_ = window_endings_install();
    if (!endings_) {
        error = "cannot open a window: no pipe for the signals";
        return false;
    }
    if (!create_window(error)) return false;
    sdl().StartTextInput();
    epoch_ = now();
    needs_redraw_ = true;
    refresh();
    return true;
}

// A display server may turn a connection away for a moment while other clients come and go
// (Xvfb does), so a refusal is tried again a few times before it counts.
bool WindowHost::connect_display(std::string& error) {
    for (int attempt = 1;; ++attempt) {
        if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
            error = "cannot open a window: " + one_line(sdl().GetError());
        else if (on_a_display(error))
            return true;
        else
            sdl().QuitSubSystem(SDL_INIT_VIDEO);
        if (attempt == connect_attempts) return false;
        sdl().Delay(connect_retry_ms);
    }
}

// When no display answers, SDL falls back to drawing off the screen, where no one would see
// the window; that is only wanted when asked for by name.
bool WindowHost::on_a_display(std::string& error) {
    const char* driver = sdl().GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && name == asked) return true;
    const char* display = std::getenv("DISPLAY");
    error = "cannot open a window: no display";
    if (display && *display) error += std::string(" answers at ") + display;
    return false;
}

bool WindowHost::create_window(std::string& error) {
    SDL_Rect usable{};
    int scale =
        sdl().GetDisplayUsableBounds(0, &usable) == 0 ? initial_scale(usable.w, usable.h) : 1;
    window_ = sdl().CreateWindow("Quillby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 frame_width * scale, frame_height * scale, SDL_WINDOW_RESIZABLE);
    if (window_) {
        sdl().SetWindowMinimumSize(window_, frame_width, frame_height);
        if (surface()) return true;
    }
    error = "cannot open a window: " + one_line(sdl().GetError());
    return false;
}

void WindowHost::close() {
    QuietStderr quiet;
    speech_player_stop();
    speech_player_set_waker(nullptr);
    if (audio_) audio_close();
    audio_ = false;
    if (window_) sdl().DestroyWindow(window_); // and its surface
    surface_ = nullptr;
    window_ = nullptr;
    if (endings_) window_endings_remove();
    endings_ = false;
    if (video_) sdl().QuitSubSystem(SDL_INIT_VIDEO);
    if (video_ && sdl().WasInit(SDL_INIT_EVERYTHING) == 0) sdl().Quit();
    video_ = false;
}

HostInfo WindowHost::start() {
    audio_ = true; // the device opens at the first tone
    HostInfo info;
    info.mono = options_.mono;
    info.mouse = options_.mouse;
    return info;
}

uint64_t WindowHost::now() {
    return steady_ns();
}

void WindowHost::present(const Screen& screen) {
    screen_ = screen;
    have_screen_ = true;
    refresh();
}

// Sleeps in SDL until the time comes, input arrives or a blink phase turns, so that a waiting
// program costs nothing but the wake-ups of its own timer.
void WindowHost::wait(uint64_t until) {
    for (;;) {
        if (input_arrived()) return;
        uint64_t t = now();
        if (t >= until) return;
        // The audio device closes after a silence; nothing else wakes the host.
        uint64_t audio_due = audio_ ? audio_close_when_silent() : no_deadline;
        uint64_t wake = blink_wake_time(state_, epoch_, std::min(until, audio_due), t);
        QuietStderr quiet;
        SDL_Event e;
        bool got = wake == no_deadline ? sdl().WaitEvent(&e)
                                       : sdl().WaitEventTimeout(&e, timeout_ms(wake - t));
        last_pump_ = now();
        if (got) {
            handle(e);
            pump();
        }
        if (needs_show_ || needs_redraw_ || state_.text_blinks || state_.cursor_blinks) refresh();
    }
}

void WindowHost::poll(PcInput& input) {
    pump_if_stale();
    for (int i = 0; i < pending_count_; ++i) deliver(pending_[size_t(i)], input);
    pending_count_ = 0;
    wakes_ = 0;
    speech_player_deliver(input);
    if (quit_ && !quit_thrown_) {
        quit_thrown_ = true; // once: the program's shutdown order runs after this
        int sig = window_ending_signal();
        throw HostExit{sig ? 128 + sig : 0, true};
    }
}

void WindowHost::check_exit() {
    if (int sig = window_ending_signal(); sig && !quit_thrown_) {
        quit_thrown_ = true;
        throw HostExit{128 + sig, true};
    }
}

void WindowHost::deliver(const Pending& p, PcInput& input) {
    switch (p.kind) {
    case Pending::Kind::key: input.key(p.key.scan, p.key.character, p.key.shift); break;
    case Pending::Kind::button: input.button(p.button, p.down, p.cell.col, p.cell.row); break;
    case Pending::Kind::pointer: input.pointer(p.cell.col, p.cell.row); break;
    }
}

// A word read aloud starts: the audio thread puts an event in the queue the host sleeps on.
Uint32 speech_event = 0;

void wake_for_speech() {
    SDL_Event e{};
    e.type = speech_event;
    sdl().PushEvent(&e);
}

HostSpeech WindowHost::speak(const std::vector<std::string>& words, uint32_t utterance) {
    if (!options_.speech) return HostSpeech::off;
    if (!audio_) return HostSpeech::no_voice;
    if (speech_event == 0) speech_event = sdl().RegisterEvents(1);
    if (speech_event == Uint32(-1)) return HostSpeech::no_voice;
    speech_player_set_waker(wake_for_speech);
    QuietStderr quiet;
    speech_player_set_language(options_.speech_language);
    return speech_player_say(words, utterance, options_.speech_rate);
}

void WindowHost::tone(uint32_t hz) {
    if (!audio_) return;
    QuietStderr quiet;
    audio_tone(hz);
}

void WindowHost::pump() {
    QuietStderr quiet;
    sdl().PumpEvents();
    last_pump_ = now();
    SDL_Event e;
    while (sdl().PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

// The PC looks for input several times on each turn of a waiting loop; one look at the window
// system a millisecond is plenty.
void WindowHost::pump_if_stale() {
    if (now() - last_pump_ >= pump_interval_ns) pump();
}

void WindowHost::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_KEYDOWN: handle_key(e.key); break;
    case SDL_TEXTINPUT: handle_text(e.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handle_button(e.button); break;
    case SDL_MOUSEMOTION: handle_motion(e.motion); break;
    case SDL_WINDOWEVENT: handle_window(e.window); break;
    default:
        if (speech_event != 0 && e.type == speech_event) ++wakes_;
        break;
    }
}

void WindowHost::handle_key(const SDL_KeyboardEvent& e) {
    swallow_text_ = false;
    key_mod_ = e.keysym.mod;
    KeyDown k = translate_key_down(e.keysym.sym, e.keysym.scancode, e.keysym.mod);
    if (k.use == KeyUse::fullscreen) {
        if (!e.repeat) toggle_fullscreen();
        return;
    }
    if (k.use == KeyUse::key) queue({Pending::Kind::key, k.key, 0, false, {}});
    swallow_text_ = k.swallow_text;
}

void WindowHost::handle_text(const SDL_TextInputEvent& e) {
    if (swallow_text_) {
        swallow_text_ = false;
        return;
    }
    std::array<PcKey, SDL_TEXTINPUTEVENT_TEXT_SIZE> keys{};
    int n = keys_of_text(e.text, shift_state_of(key_mod_), keys);
    for (int i = 0; i < n; ++i) queue({Pending::Kind::key, keys[size_t(i)], 0, false, {}});
}

// A press in the black bars around the picture is on no cell and is dropped; a release always
// counts, on the nearest cell, so that no button stays down in the driver.
void WindowHost::handle_button(const SDL_MouseButtonEvent& e) {
    int button = mouse_button(e.button);
    if (!options_.mouse || button < 0) return;
    int x = e.x, y = e.y;
    window_to_output(x, y);
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    std::optional<CellPos> cell = cell_at(viewport(), x, y);
    if (down && !cell) return;
    if (!cell) cell = nearest_cell(viewport(), x, y);
    queue({Pending::Kind::button, {}, button, down, *cell});
}

void WindowHost::handle_motion(const SDL_MouseMotionEvent& e) {
    if (!options_.mouse) return;
    int x = e.x, y = e.y;
    window_to_output(x, y);
    CellPos cell = nearest_cell(viewport(), x, y);
    queue({Pending::Kind::pointer, {}, 0, false, cell});
}

void WindowHost::handle_window(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED: needs_show_ = true; break;
    // A new surface, to be drawn whole; its size is the one clicks are mapped to from now on.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        needs_redraw_ = true;
        surface();
        break;
    default: break;
    }
}

// Only the latest pointer position matters; when the queue is full, input is lost as it is
// when the keyboard buffer of a PC fills.
void WindowHost::queue(const Pending& p) {
    if (p.kind == Pending::Kind::pointer && pending_count_ > 0 &&
        pending_[size_t(pending_count_ - 1)].kind == Pending::Kind::pointer) {
        pending_[size_t(pending_count_ - 1)] = p;
        return;
    }
    if (pending_count_ == pending_size) return;
    pending_[size_t(pending_count_++)] = p;
    ++wakes_;
}

// The window's surface; one that SDL made anew (the window's size changed) is drawn whole.
// Null, when SDL cannot make one now, leaves the old size in place.
SDL_Surface* WindowHost::surface() {
    QuietStderr quiet;
    SDL_Surface* s = sdl().GetWindowSurface(window_);
    if (s && (s != surface_ || s->w != surface_w_ || s->h != surface_h_)) {
        surface_ = s;
        surface_w_ = s->w;
        surface_h_ = s->h;
        needs_redraw_ = true;
    }
    return s;
}

// The picture's cells for the surface's size and the screen's cells; a new size is drawn anew.
bool WindowHost::fit_view() {
    const int cols = have_screen_ ? screen_.cols : 40, rows = have_screen_ ? screen_.rows : 25;
    const Viewport v = fit_picture(surface_w_, surface_h_, cols, rows);
    if (v == view_ && !picture_.empty()) return false;
    view_ = v;
    picture_.assign(size_t(v.w()) * size_t(v.h()), 0);
    state_ = {};
    return true;
}

// Draws what changed since the last look (cells, cursor, blink phase) and sends those pixels
// alone to the window; all of them when the window needs it.
void WindowHost::refresh() {
    QuietStderr quiet;
    SDL_Surface* s = surface();
    if (!s) {
        needs_redraw_ = true; // the picture is not shown: all of it, when it can be
        return;
    }
    if (fit_view()) needs_redraw_ = true;
    PixelRect r;
    if (have_screen_)
        r = render_update(screen_, blink_phase(now() - epoch_), state_,
                          Picture{picture_.data(), view_.w(), view_.cell}, options_.look);
    if (r.empty() && !needs_redraw_ && !needs_show_) return; // the usual halt: nothing new
    if (needs_redraw_) {
        draw_all(s);
    } else if (!r.empty()) {
        draw(s, r);
        const PixelRect out = clipped(output_area(view_, r), s->w, s->h);
        SDL_Rect rect{out.x, out.y, out.w, out.h};
        if (!needs_show_ && !out.empty()) sdl().UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    if (needs_redraw_ || needs_show_) sdl().UpdateWindowSurface(window_);
    needs_redraw_ = needs_show_ = false;
}

// The picture's area copied into the surface, converted when the surface's pixels are not the
// picture's own.
void WindowHost::draw(SDL_Surface* s, PixelRect area) {
    const PixelRect to = clipped(output_area(view_, area), s->w, s->h);
    if (to.empty()) return;
    const bool locked = SDL_MUSTLOCK(s);
    if (locked && sdl().LockSurface(s) != 0) return;
    if (s->format->format == SDL_PIXELFORMAT_RGB888 && s->pitch % int(sizeof(Pixel)) == 0) {
        copy_area(picture_.data(), area, view_,
                  {static_cast<Pixel*>(s->pixels), s->pitch / int(sizeof(Pixel)), s->w, s->h});
    } else {
        converted_.resize(size_t(to.w) * size_t(to.h));
        Viewport at = view_;
        at.x -= to.x;
        at.y -= to.y;
        copy_area(picture_.data(), area, at, {converted_.data(), to.w, to.w, to.h});
        auto* out = static_cast<uint8_t*>(s->pixels) + ptrdiff_t(to.y) * s->pitch +
                    ptrdiff_t(to.x) * s->format->BytesPerPixel;
        sdl().ConvertPixels(to.w, to.h, SDL_PIXELFORMAT_RGB888, converted_.data(),
                            to.w * int(sizeof(Pixel)), s->format->format, out, s->pitch);
    }
    if (locked) sdl().UnlockSurface(s);
}

// Black bars around the whole picture.
void WindowHost::draw_all(SDL_Surface* s) {
    sdl().FillRect(s, nullptr, 0); // black in any format
    if (have_screen_) draw(s, {0, 0, view_.w(), view_.h()});
}

void WindowHost::toggle_fullscreen() {
    bool full = sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    needs_redraw_ = true;
}

// Mouse positions come in window coordinates, which may differ from the surface's pixels on
// a high-density display.
void WindowHost::window_to_output(int& x, int& y) const {
    int ww = 0, wh = 0;
    sdl().GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) {
        x = x * surface_w_ / ww;
        y = y * surface_h_ / wh;
    }
}

bool variable_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

bool window_display_available() {
    return variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY") ||
           variable_set("SDL_VIDEODRIVER");
}

std::unique_ptr<Host> make_window_host(const HostSettings& settings, std::string& error) {
    std::string why;
    if (!sdl_library(&why)) {
        error = "cannot open a window: " + why;
        return nullptr;
    }
    auto host = std::make_unique<WindowHost>(settings);
    if (!host->open(error)) return nullptr;
    return host;
}
