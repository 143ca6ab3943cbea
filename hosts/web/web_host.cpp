#include "hosts/web/web_host.h"

#include "hosts/common/render.h"
#include "hosts/web/keys.h"
#include "hosts/web/screen_text.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// The page's side (hosts/web/page.js) lives in Module.host.

// The picture is `width` x `height` pixels at `rgba`; the area x, y, w, h of it changed.
EM_JS(void, js_blit,
      (const uint32_t* rgba, int width, int height, int x, int y, int w, int h, int cols, int rows),
      { Module.host.blit(rgba, width, height, x, y, w, h, cols, rows); });

EM_JS(int, js_next_input, (int32_t * out), { return Module.host.nextInput(out); });

EM_JS(int, js_input_pending, (), { return Module.host.inputPending(); });

// Resolves at the timeout, or at once when input arrives (a negative timeout waits for input
// alone). `for_key` says that the program looked for a key just before and found none.
EM_ASYNC_JS(void, js_sleep, (double ms, int for_key), { await Module.host.sleep(ms, for_key); });

EM_JS(void, js_tone, (uint32_t hz, double ticks), { Module.host.tone(hz, ticks); });

// The text copy of the screen for screen readers (a box's text while one is up), and the cell
// that is the cursor.
EM_JS(void, js_screen_text, (const char* text, int box, int col, int row, const char* ch),
      { Module.host.screenCopy(UTF8ToString(text), !!box, col, row, UTF8ToString(ch)); });

// The browser's speech: 1 when it speaks the words (one a line), 0 when it has no voice.
EM_JS(int, js_speak, (const char* words, uint32_t utterance, int rate),
      { return Module.host.speak(UTF8ToString(words), utterance, rate); });

EM_JS(void, js_stop_speaking, (), { Module.host.stopSpeaking(); });

EM_JS(void, js_ended, (int status, const char* message),
      { Module.host.ended(status, UTF8ToString(message)); });

namespace {

constexpr uint64_t ns_per_ms = 1000000;
// A press that the program has not counted within a second is one it does not look for.
constexpr uint64_t press_patience = 1000 * ns_per_ms;

// The page's room for the picture, in the display's own pixels; the VGA's picture until the
// page says.
int room_w = frame_width, room_h = frame_height;
bool room_changed = false;
// What the page's switches chose before the program started.
std::optional<Look> page_look;
std::optional<int> page_speech_rate;

enum InputKind { input_key = 0, input_button = 1, input_pointer = 2, input_speech = 3 };

class WebHost final : public Host {
  public:
    explicit WebHost(const HostSettings& options) : options_(options) {}
    ~WebHost() override;
    HostInfo start() override;
    void present(const Screen& screen) override;
    uint64_t now() override;
    void wait(uint64_t until) override;
    void poll(PcInput& input) override;
    void wants_key(PcInput& input) override;
    void tone(uint32_t hz) override;
    HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance) override;
    void stop_speaking() override { js_stop_speaking(); }
    void stop() override {}
    void refresh();
    // The page's switches, at once: the look (drawn anew) and the pace of reading aloud.
    void set_look(const Look& look);
    void set_speech_rate(int rate) { options_.speech_rate = rate; }

  private:
    void fit();
    void copy_text();

    HostSettings options_;
    uint64_t epoch_ = 0; // the blink phases count from here
    Screen screen_{};    // as last presented; its cells stay valid while the PC lives
    bool have_screen_ = false;
    FrameState state_{};
    CellSize cell_{16, 16};
    std::vector<Pixel> picture_; // the screen as the canvas shows it, red, green, blue, alpha
    bool wants_key_ = false;     // since the last wait
    uint32_t hz_ = 0;            // the speaker's tone, 0 when silent
    ScreenText copied_;          // what the page's text copy shows
};

WebHost* active_host = nullptr; // the one the page's room goes to

HostInfo WebHost::start() {
    epoch_ = now();
    active_host = this;
    HostInfo info;
    info.mono = options_.mono;
    info.mouse = options_.mouse;
    return info;
}

uint64_t WebHost::now() {
    return uint64_t(std::llround(emscripten_get_now() * 1e6));
}

void WebHost::present(const Screen& screen) {
    screen_ = screen;
    have_screen_ = true;
    refresh();
    copy_text();
}

// Only a change of the text or of the cursor reaches the page.
void WebHost::copy_text() {
    ScreenText now = screen_text(screen_);
    if (now == copied_) return;
    copied_ = std::move(now);
    js_screen_text(copied_.text.c_str(), copied_.box ? 1 : 0, copied_.cursor_col,
                   copied_.cursor_row, copied_.cursor_char.c_str());
}

HostSpeech WebHost::speak(const std::vector<std::string>& words, uint32_t utterance) {
    if (!options_.speech) return HostSpeech::off;
    std::string lines;
    for (const std::string& w : words) lines += w + "\n";
    return js_speak(lines.c_str(), utterance, options_.speech_rate) ? HostSpeech::speaking
                                                                    : HostSpeech::no_voice;
}

// Gives the browser its turn until the time comes, input arrives or a blink phase turns; a
// program waiting for a key alone sleeps until one comes.
void WebHost::wait(uint64_t until) {
    // A wait with a deadline (the pause that tells a click from a double click) is the
    // program's own: a test must not type then as if it waited for a key.
    bool for_key = wants_key_ && until == no_deadline;
    wants_key_ = false;
    for (;;) {
        if (js_input_pending()) return;
        uint64_t t = now();
        if (t >= until) return;
        uint64_t wake = blink_wake_time(state_, epoch_, until, t);
        js_sleep(wake == no_deadline ? -1.0 : double(wake - t) / double(ns_per_ms), for_key);
        if (state_.text_blinks || state_.cursor_blinks) refresh();
    }
}

void WebHost::poll(PcInput& input) {
    std::array<int32_t, 5> e{};
    while (js_next_input(e.data())) {
        switch (e[0]) {
        case input_key: input.key(uint8_t(e[1]), uint8_t(e[2]), uint8_t(e[3])); break;
        case input_button:
            if (options_.mouse) input.button(e[1], e[2] != 0, e[3], e[4]);
            break;
        case input_pointer:
            if (options_.mouse) input.pointer(e[3], e[4]);
            break;
        case input_speech:
            if (e[2] < 0)
                input.speech_done(uint32_t(e[1]));
            else
                input.speech_word(uint32_t(e[1]), e[2]);
            break;
        default: break;
        }
    }
}

// The page learns when the program waits right after looking for a key with nothing left to
// read (web_input_wanted): a test types its next key only then, as a person would.
void WebHost::wants_key(PcInput& input) {
    poll(input);
    if (!input.key_waiting()) wants_key_ = true;
}

// Only changes reach the page; the PC silences a silent speaker once more when it stops.
void WebHost::tone(uint32_t hz) {
    if (hz == hz_) return;
    hz_ = hz;
    js_tone(hz, double(pc_interrupts_delivered()));
}

// The picture's cells for the page's room, in the display's own pixels so that the browser
// shows them as they are, never scaled; a new size is drawn anew.
void WebHost::fit() {
    const CellSize cell = fit_cell(room_w, room_h, screen_.cols, screen_.rows);
    const size_t size = size_t(screen_.cols * cell.w) * size_t(screen_.rows * cell.h);
    // A new room may have cleared the canvas: it is drawn whole even at the same size.
    const bool anew = room_changed;
    room_changed = false;
    if (!anew && cell == cell_ && picture_.size() == size) return;
    cell_ = cell;
    picture_.assign(size, 0);
    state_ = {};
}

// Draws what changed since the last look and hands that area to the canvas.
void WebHost::refresh() {
    if (!have_screen_) return;
    if (room_changed || picture_.empty() || screen_.cols != state_.cols ||
        screen_.rows != state_.rows)
        fit();
    const int width = screen_.cols * cell_.w, height = screen_.rows * cell_.h;
    PixelRect r = render_update(screen_, blink_phase(now() - epoch_), state_,
                                Picture{picture_.data(), width, cell_, true}, options_.look);
    if (r.empty()) return;
    js_blit(picture_.data(), width, height, r.x, r.y, r.w, r.h, screen_.cols, screen_.rows);
}

void WebHost::set_look(const Look& look) {
    if (look == options_.look) return;
    options_.look = look;
    state_ = {};
    refresh();
}

WebHost::~WebHost() {
    if (active_host == this) active_host = nullptr;
}

} // namespace

std::unique_ptr<Host> make_web_host(const HostSettings& settings) {
    HostSettings s = settings;
    if (page_look) s.look = *page_look;
    if (page_speech_rate) s.speech_rate = *page_speech_rate;
    return std::make_unique<WebHost>(s);
}

void web_ended(int status, const char* message) {
    js_ended(status, message);
}

// Called by the page from its event handlers, also while the program is suspended in a wait.
extern "C" {

// The key as use | scan << 8 | character << 16 | shift << 24, `use` as WebKeyUse.
EMSCRIPTEN_KEEPALIVE uint32_t web_key_down(const char* key, const char* code, int mods) {
    WebKeyDown k = translate_web_key(key, code, uint8_t(mods));
    return uint32_t(k.use) | uint32_t(k.key.scan) << 8 | uint32_t(k.key.character) << 16 |
           uint32_t(k.key.shift) << 24;
}

// The page's room for the picture changed (a new window size, full screen, another display):
// the picture is made for it at once, also while the program waits.
// With `cleared`, the page's canvas lost its pixels: the picture is drawn whole again.
EMSCRIPTEN_KEEPALIVE void web_room(int w, int h, int cleared) {
    if (w == room_w && h == room_h && !room_changed && !cleared) return;
    room_w = w;
    room_h = h;
    room_changed = true;
    if (active_host) active_host->refresh();
}

// The page's switches of the look and of the pace of reading aloud (words a minute), at once
// while the program runs; before it starts, they are what the host begins with. The page has
// weighed them against the address.
EMSCRIPTEN_KEEPALIVE void web_look(int contrast, int no_blink, int reading_font) {
    Look look;
    look.contrast = contrast != 0;
    look.no_blink = no_blink != 0;
    look.reading_font = reading_font != 0;
    if (active_host)
        active_host->set_look(look);
    else
        page_look = look;
}

EMSCRIPTEN_KEEPALIVE void web_speech_rate(int rate) {
    rate = std::clamp(rate, speech_rate_min, speech_rate_max);
    if (active_host)
        active_host->set_speech_rate(rate);
    else
        page_speech_rate = rate;
}

// No key is waiting and no press less than a second old is still to be counted: with the
// program asleep after looking for a key, it is a person's turn to type.
EMSCRIPTEN_KEEPALIVE int web_input_wanted() {
    PcInput input;
    return !input.key_waiting() && !input.press_waiting(press_patience);
}
}
