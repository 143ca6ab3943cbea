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

namespace {

constexpr uint64_t ns_per_ms = 1000000;
constexpr int pending_size = 64;
constexpr uint64_t pump_interval_ns = ns_per_ms;
constexpr int connect_attempts = 5;
constexpr uint32_t connect_retry_ms = 100;

Frame frame; // the picture the window's texture is filled from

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
    explicit WindowHost(const WindowOptions& options) : options_(options) {}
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
    uint64_t wake_time(uint64_t until, uint64_t t) const;
    void refresh();
    void show();
    void toggle_fullscreen();
    Viewport viewport() const;
    void window_to_output(int& x, int& y) const;

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool video_ = false;
    bool endings_ = false; // this host's signal handlers are in place
    bool audio_ = false;
    uint64_t epoch_ = 0; // the blink phases count from here
    uint64_t last_pump_ = 0;
    Screen screen_{}; // as last presented; its cells stay valid while the PC lives
    bool have_screen_ = false;
    FrameState state_{};
    bool needs_show_ = false;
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
    sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // sharp pixels when scaled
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
    needs_show_ = true;
    show();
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
        renderer_ = sdl().CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_)
        texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, frame_width, frame_height);
    if (texture_) return true;
    error = "cannot open a window: " + one_line(sdl().GetError());
    return false;
}

void WindowHost::close() {
    QuietStderr quiet;
    speech_player_stop();
    speech_player_set_waker(nullptr);
    if (audio_) audio_close();
    audio_ = false;
    if (texture_) sdl().DestroyTexture(texture_);
    if (renderer_) sdl().DestroyRenderer(renderer_);
    if (window_) sdl().DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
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
        uint64_t wake = wake_time(std::min(until, audio_due), t);
        QuietStderr quiet;
        SDL_Event e;
        bool got = wake == no_deadline ? sdl().WaitEvent(&e)
                                       : sdl().WaitEventTimeout(&e, timeout_ms(wake - t));
        last_pump_ = now();
        if (got) {
            handle(e);
            pump();
        }
        if (needs_show_ || state_.text_blinks || state_.cursor_blinks) refresh();
    }
}

// Besides the PC's deadline, the next blink phase while something on the screen blinks.
uint64_t WindowHost::wake_time(uint64_t until, uint64_t t) const {
    bool cursor = state_.cursor_blinks;
    if (!have_screen_ || !(state_.text_blinks || cursor)) return until;
    return std::min(until, epoch_ + next_blink_change(t - epoch_, cursor));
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
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's pixels are gone: draw everything again.
        state_ = FrameState{};
        needs_show_ = true;
        break;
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
    std::optional<CellPos> cell = cell_at(viewport(), x, y, screen_.cols, screen_.rows);
    if (down && !cell) return;
    if (!cell) cell = nearest_cell(viewport(), x, y, screen_.cols, screen_.rows);
    queue({Pending::Kind::button, {}, button, down, *cell});
}

void WindowHost::handle_motion(const SDL_MouseMotionEvent& e) {
    if (!options_.mouse) return;
    int x = e.x, y = e.y;
    window_to_output(x, y);
    CellPos cell = nearest_cell(viewport(), x, y, screen_.cols, screen_.rows);
    queue({Pending::Kind::pointer, {}, 0, false, cell});
}

void WindowHost::handle_window(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: needs_show_ = true; break;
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

// Draws what changed since the last look (cells, cursor, blink phase) and shows the frame
// when it changed or the window needs it.
void WindowHost::refresh() {
    if (have_screen_) {
        PixelRect r =
            render_update(screen_, blink_phase(now() - epoch_), state_, frame, options_.look);
        if (!r.empty()) {
            QuietStderr quiet;
            SDL_Rect rect{r.x, r.y, r.w, r.h};
            sdl().UpdateTexture(texture_, &rect, &frame[size_t(r.y * frame_width + r.x)],
                                int(frame_width * sizeof(Pixel)));
            needs_show_ = true;
        }
    }
    if (needs_show_) show();
}

void WindowHost::show() {
    QuietStderr quiet;
    needs_show_ = false;
    sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl().RenderClear(renderer_);
    if (have_screen_) {
        Viewport v = viewport();
        SDL_Rect dst{v.x, v.y, frame_width * v.scale, frame_height * v.scale};
        sdl().RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    sdl().RenderPresent(renderer_);
}

void WindowHost::toggle_fullscreen() {
    bool full = sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    needs_show_ = true;
}

Viewport WindowHost::viewport() const {
    int w = frame_width, h = frame_height;
    sdl().GetRendererOutputSize(renderer_, &w, &h);
    return fit_picture(w, h);
}

// Mouse positions come in window coordinates, which differ from pixels on a high-density
// display.
void WindowHost::window_to_output(int& x, int& y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    sdl().GetWindowSize(window_, &ww, &wh);
    sdl().GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww > 0 && wh > 0) {
        x = x * ow / ww;
        y = y * oh / wh;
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

std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error) {
    std::string why;
    if (!sdl_library(&why)) {
        error = "cannot open a window: " + why;
        return nullptr;
    }
    auto host = std::make_unique<WindowHost>(options);
    if (!host->open(error)) return nullptr;
    return host;
}
