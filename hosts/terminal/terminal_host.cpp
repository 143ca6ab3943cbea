// The terminal host: the PC's screen in any terminal through ncursesw, keys and mouse presses
// from it, the speaker through the audio device, and the terminal put back on every way out.
#include "hosts/terminal/terminal_host.h"

#include "hosts/common/audio.h"
#include "hosts/common/signals.h"
#include "hosts/common/speech_player.h"
#include "hosts/common/steady_clock.h"
#include "hosts/terminal/display.h"
#include "hosts/terminal/input.h"
#include "hosts/terminal/keys.h"
#include "hosts/terminal/mouse.h"
#include "hosts/terminal/resize.h"
#include "hosts/terminal/session.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr uint64_t ns_per_s = 1000000000ull;

// Keys typed ahead wait here and go into the PC one at a time, whenever it has none waiting,
// so that a burst (a paste) loses none to the BIOS buffer of 15.
struct KeyQueue {
    static constexpr size_t capacity = 256;
    std::array<PcKey, capacity> keys{};
    size_t head = 0, count = 0;
    void push(PcKey k) {
        if (count < capacity) keys[(head + count++) % capacity] = k;
    }
    bool empty() const { return count == 0; }
    PcKey pop() {
        PcKey k = keys[head];
        head = (head + 1) % capacity;
        --count;
        return k;
    }
};

struct Ready {
    bool signal = false, input = false, speech = false;
};

class TerminalHost final : public Host {
  public:
    explicit TerminalHost(const HostSettings& options) : options_(options) {}
    ~TerminalHost() override { stop(); }
    HostInfo start() override;
    void present(const Screen& screen) override;
    uint64_t now() override;
    void wait(uint64_t until) override;
    void poll(PcInput& input) override;
    void wants_key(PcInput& input) override;
    void check_exit() override;
    void tone(uint32_t hz) override;
    HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance) override;
    void stop_speaking() override { speech_player_stop(); }
    void stop() override;

  private:
    Ready sleep_until(uint64_t until);
    void take_signals();
    void end_run(int status);
    void suspend();
    void resume();
    void resized();
    bool too_small() const;
    void hold_while_too_small();
    void read_input(PcInput* input);
    void give_mouse(const MouseEvent& m, PcInput& input);
    void give_button(int button, bool down, int col, int row, PcInput& input);
    void hold_sound(bool held);
    void feed(PcInput& input);

    HostSettings options_;
    Session session_;
    bool started_ = false;
    bool audio_ = false;
    bool input_ended_ = false;
    bool ending_ = false; // the run is ending: no second HostExit through the shutdown
    bool sound_held_ = false;
    uint32_t hz_ = 0;
    KeyQueue queue_;
    unsigned buttons_down_ = 0; // a bit for each PC button given down
    // The newest pointer move of the reads since the last poll: a burst of moves is one.
    bool moved_ = false;
    int moved_col_ = 0, moved_row_ = 0;
    // What the sleep of the last wait() found, for the poll() that follows it.
    Ready after_wait_;
    bool waited_ = false;
};

TerminalHost* active_host = nullptr;

// A run that leaves through exit() still gives the terminal back.
void stop_at_exit() {
    if (active_host) active_host->stop();
}

HostInfo TerminalHost::start() {
    // The audio device opens at the first tone, its output kept off the screen.
    audio_ = true;
    std::string error;
    if (!signals_install(SignalSet::terminal) ||
        !session_start(session_, options_.mouse, options_.look, error)) {
        signals_remove();
        std::fprintf(stderr, "quillby: %s\n",
                     error.empty() ? "cannot make the signal pipe" : error.c_str());
        std::exit(2);
    }
    // --mono asks for the look of a display without colour; the contrast look has its own grey
    // palette for such a display.
    if (options_.mono && !options_.look.contrast) session_.model = ColourModel::mono;
    display_begin(stdout, session_.model, session_.no_blink, session_.unicode, options_.narrow);
    started_ = true;
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(stop_at_exit) == 0;
    active_host = this;
    HostInfo info;
    info.mono = options_.mono || session_.model == ColourModel::mono;
    info.mouse = session_.mouse;
    return info;
}

void TerminalHost::present(const Screen& screen) {
    if (started_ && !session_.suspended) display_present(screen);
}

uint64_t TerminalHost::now() {
    return steady_ns();
}

// Sleeps in ppoll(2) until `until`, a signal or input; never spins.
Ready TerminalHost::sleep_until(uint64_t until) {
    pollfd fds[3] = {{signals_fd(), POLLIN, 0},
                     {input_ended_ ? -1 : STDIN_FILENO, POLLIN, 0},
                     {speech_player_fd(), POLLIN, 0}};
    timespec timeout{}, *tp = nullptr;
    if (until != no_deadline) {
        uint64_t t = now(), left = until > t ? until - t : 0;
        timeout = {time_t(left / ns_per_s), long(left % ns_per_s)};
        tp = &timeout;
    }
    Ready r;
    int n = ppoll(fds, 3, tp, nullptr);
    if (n < 0 && errno == EINTR) r.signal = true; // its handler has written to the pipe
    if (n <= 0) return r;
    r.signal = fds[0].revents != 0;
    r.input = fds[1].revents != 0;
    r.speech = fds[2].revents != 0;
    return r;
}

void TerminalHost::wait(uint64_t until) {
    if (!started_) return;
    for (;;) {
        if (too_small()) hold_while_too_small();
        if (now() >= until) return;
        // Nothing else wakes the host: the audio device closing after a silence, at most.
        Ready r = sleep_until(std::min(until, audio_ ? audio_close_when_silent() : no_deadline));
        if (r.signal) {
            take_signals();
            continue;
        }
        if (!r.input && !r.speech && now() < until) continue; // the device closed: sleep on
        after_wait_ = r; // the time came, or input that poll() will read
        waited_ = true;
        return;
    }
}

// Right after a wait the terminal was just looked at: no second look is needed.
void TerminalHost::poll(PcInput& input) {
    if (!started_) return;
    Ready r = waited_ ? after_wait_ : sleep_until(0);
    waited_ = false;
    if (r.signal) take_signals();
    if (r.input) read_input(&input);
    speech_player_deliver(input);
    feed(input);
}

// The program looks for a key: the next typed-ahead one, if any. The terminal itself is read
// after each halt, and a halt ends as soon as it is readable.
void TerminalHost::wants_key(PcInput& input) {
    if (started_) feed(input);
}

// A look at a flag the handlers set: cheap enough for every service of the PC.
void TerminalHost::check_exit() {
    if (started_ && !ending_ && signals_stop_pending()) take_signals();
}

void TerminalHost::feed(PcInput& input) {
    if (!input.key_waiting() && !queue_.empty()) {
        PcKey k = queue_.pop();
        input.key(k.scan, k.character, k.shift);
    }
    if (input_ended_ && queue_.empty() && !input.key_waiting()) end_run(0);
}

void TerminalHost::tone(uint32_t hz) {
    hz_ = hz;
    if (audio_ && !sound_held_) audio_tone(hz);
}

HostSpeech TerminalHost::speak(const std::vector<std::string>& words, uint32_t utterance) {
    if (!options_.speech) return HostSpeech::off;
    if (!audio_) return HostSpeech::no_voice;
    speech_player_set_language(options_.speech_language);
    return speech_player_say(words, utterance, options_.speech_rate);
}

void TerminalHost::stop() {
    if (!started_) return;
    started_ = false;
    active_host = nullptr;
    speech_player_stop();
    if (audio_) {
        audio_tone(0);
        audio_close();
        audio_ = false;
    }
    session_stop(session_);
    signals_remove();
}

void TerminalHost::end_run(int status) {
    if (ending_) return;
    ending_ = true;
    throw HostExit{status, true};
}

void TerminalHost::take_signals() {
    while (int sig = signals_take()) {
        switch (sig) {
        case SIGWINCH: resized(); break;
        case SIGTSTP: suspend(); break;
        case SIGCONT: resume(); break;
        default: end_run(128 + sig); break;
        }
    }
}

// Ctrl+Z: the terminal as it was, the speaker and the voice quiet, until the shell continues
// us. A reading does not wait for the resume: it ends here, and the program hears so then.
void TerminalHost::suspend() {
    hold_sound(true);
    speech_player_end();
    session_suspend(session_);
    signals_stop_self();
    signals_forget(SIGCONT); // the continue that woke us: resumed right here
    resume();
}

void TerminalHost::resume() {
    session_resume(session_);
    follow_terminal_size(STDOUT_FILENO); // the window may have changed meanwhile
    display_invalidate();
    display_redraw();
    hold_sound(false);
}

void TerminalHost::resized() {
    follow_terminal_size(STDOUT_FILENO);
    display_invalidate();
    display_redraw();
}

bool TerminalHost::too_small() const {
    const Layout& l = display_layout();
    return l.cols > 0 && !l.fits;
}

// While the notice asks for a larger window the program is held: the speaker is quiet and
// what is typed, unseen, is dropped. Signals are still taken.
void TerminalHost::hold_while_too_small() {
    hold_sound(true);
    while (too_small()) {
        Ready r = sleep_until(audio_ ? audio_close_when_silent() : no_deadline);
        if (r.signal) take_signals();
        if (r.input) {
            read_input(nullptr);
            queue_ = KeyQueue{};
            if (input_ended_) end_run(0);
        }
    }
    hold_sound(false);
}

void TerminalHost::read_input(PcInput* input) {
    Burst burst;
    do {
        burst = Burst{};
        read_burst(burst);
        std::array<PcKey, Burst::capacity> keys;
        size_t n = decode_burst(std::span(burst.keys.data(), burst.key_count), session_.keys, keys);
        int console_shift = session_.linux_console ? console_shift_state(STDIN_FILENO) : -1;
        for (size_t i = 0; i < n; ++i) {
            PcKey k = keys[i];
            if (console_shift > 0 && k.character == 0) k = with_console_shift(k, console_shift);
            queue_.push(k);
        }
        for (size_t i = 0; input && i < burst.mouse_count; ++i) give_mouse(burst.mice[i], *input);
    } while (burst.full());
    if (input && moved_) input->pointer(moved_col_, moved_row_);
    moved_ = false;
    if (input_state(STDIN_FILENO) == InputState::ended) input_ended_ = true;
}

// Presses and moves count only on the screen; a release anywhere ends the press it belongs to.
// A move waits for the end of the read, so that only the newest of a burst goes in.
void TerminalHost::give_mouse(const MouseEvent& m, PcInput& input) {
    const Layout& l = display_layout();
    int col = 0, row = 0;
    bool on_screen = cell_at(l, m.x, m.y, col, row);
    if (!on_screen) {
        col = std::clamp((m.x - l.left) / std::max(1, l.cell_width), 0, std::max(0, l.cols - 1));
        row = std::clamp(m.y - l.top + l.first_row, 0, std::max(0, l.rows - 1));
    }
    switch (m.kind) {
    case MouseKind::motion:
        if (!on_screen) return;
        moved_ = true;
        moved_col_ = col;
        moved_row_ = row;
        return;
    case MouseKind::press:
        if (on_screen) give_button(m.button, true, col, row, input);
        return;
    case MouseKind::release:
        for (int b = 0; b < 3; ++b)
            if (m.button == b || (m.button < 0 && (buttons_down_ & (1u << b))))
                give_button(b, false, col, row, input);
        return;
    case MouseKind::ignored: return;
    }
}

// A press or release puts the pointer where it happened: a move before it is spent.
void TerminalHost::give_button(int button, bool down, int col, int row, PcInput& input) {
    moved_ = false;
    if (down)
        buttons_down_ |= 1u << button;
    else
        buttons_down_ &= ~(1u << button);
    input.button(button, down, col, row);
}

void TerminalHost::hold_sound(bool held) {
    sound_held_ = held;
    if (audio_) audio_tone(held ? 0 : hz_);
}

} // namespace

std::unique_ptr<Host> make_terminal_host(const HostSettings& settings, std::string& error) {
    if (!terminal_usable(error, settings.look)) return nullptr;
    // A closed standard input reads as one at its end; left closed, the next file opened
    // would take its place and be read as keys.
    if (fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDONLY);
    return std::make_unique<TerminalHost>(settings);
}
