#include "hosts/common/speech_player.h"

#include "hosts/common/audio.h"
#include "hosts/common/espeak.h"
#include "hosts/common/steady_clock.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int device_rate = 44100;
// The voice a little below the tone's level, so that neither drowns the other.
constexpr int voice_gain_percent = 60;

struct Mark {
    uint64_t sample; // in the device's samples since the words began
    int word;        // -1: the end
};

struct Event {
    uint32_t utterance;
    int word;
};

// Shared by the program's thread, the synthesizer's and the audio callback's, under `lock`.
struct Player {
    std::mutex lock;
    uint32_t utterance = 0;
    std::deque<int16_t> samples;
    std::deque<Mark> marks;
    uint64_t played = 0; // samples of this utterance taken by the device
    bool made = true;    // the synthesizer has handed over everything
    std::vector<Event> events;
    std::atomic<bool> busy{false};
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> first_sample{0};
    void (*waker)() = nullptr;
};

Player player;
std::thread synthesizer;
int pipe_fds[2] = {-1, -1};

// A run that ends while the words are still being made waits for the thread, at exit.
struct JoinAtExit {
    ~JoinAtExit() {
        player.cancel = true;
        if (synthesizer.joinable()) synthesizer.join();
    }
} join_at_exit;

void signal_events() {
    if (pipe_fds[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(pipe_fds[1], &byte, 1);
    }
    if (player.waker) player.waker();
}

void drain_pipe() {
    char buffer[64];
    while (pipe_fds[0] >= 0 && read(pipe_fds[0], buffer, sizeof buffer) > 0) {
    }
}

bool make_pipe() {
    if (pipe_fds[0] >= 0) return true;
    if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        pipe_fds[0] = pipe_fds[1] = -1;
        return false;
    }
    return true;
}

// The audio callback: the next samples added to the tone, and the marks they pass.
void mix(int16_t* out, int count) {
    std::unique_lock guard(player.lock, std::try_to_lock);
    if (!guard.owns_lock() || !player.busy.load(std::memory_order_relaxed)) return;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        while (!player.marks.empty() && player.marks.front().sample <= player.played) {
            player.events.push_back({player.utterance, player.marks.front().word});
            player.marks.pop_front();
            any = true;
        }
        if (player.samples.empty()) break;
        if (player.played == 0) player.first_sample.store(steady_ns(), std::memory_order_relaxed);
        const int mixed = out[i] + player.samples.front() * voice_gain_percent / 100;
        out[i] = int16_t(std::clamp(mixed, -32768, 32767));
        player.samples.pop_front();
        ++player.played;
    }
    if (player.made && player.samples.empty()) {
        for (const Mark& m : player.marks) player.events.push_back({player.utterance, m.word});
        player.marks.clear();
        player.events.push_back({player.utterance, -1});
        player.busy.store(false, std::memory_order_release);
        any = true;
    }
    if (any) signal_events();
}

bool mix_busy() {
    return player.busy.load(std::memory_order_acquire);
}

// Linear steps from the synthesizer's rate to the device's; the word starts move with them.
// The lock is held only to append, so that the audio callback seldom finds it taken.
void hand_over(const SpeechChunk& chunk, uint32_t utterance, uint64_t& made, double& position) {
    const double step = double(espeak_sample_rate()) / device_rate;
    std::vector<Mark> marks;
    for (const SpeechWordStart& w : chunk.words)
        marks.push_back({made + uint64_t(double(w.sample) / step), int(w.word)});
    std::vector<int16_t> samples;
    const double n = double(chunk.samples.size());
    for (; position < n; position += step) {
        const size_t i = size_t(position);
        const double f = position - double(i);
        const double a = chunk.samples[i];
        const double b = i + 1 < chunk.samples.size() ? chunk.samples[i + 1] : a;
        samples.push_back(int16_t(a + (b - a) * f));
    }
    position -= n;
    made += samples.size();
    const std::lock_guard guard(player.lock);
    if (player.utterance != utterance) return;
    player.marks.insert(player.marks.end(), marks.begin(), marks.end());
    player.samples.insert(player.samples.end(), samples.begin(), samples.end());
}

void synthesize(std::vector<std::string> words, uint32_t utterance, int rate) {
    uint64_t made = 0;
    double position = 0;
    espeak_speak(words, rate, [&](const SpeechChunk& chunk) {
        if (player.cancel.load(std::memory_order_relaxed)) return false;
        hand_over(chunk, utterance, made, position);
        return true;
    });
    const std::lock_guard guard(player.lock);
    if (player.utterance == utterance) player.made = true;
}

} // namespace

HostSpeech speech_player_say(const std::vector<std::string>& words, uint32_t utterance,
                             int words_per_minute) {
    speech_player_stop();
    std::string why;
    if (!espeak_open(why) || !make_pipe()) return HostSpeech::no_voice;
    audio_set_mix(mix, mix_busy);
    {
        const std::lock_guard guard(player.lock);
        player.utterance = utterance;
        player.samples.clear();
        player.marks.clear();
        player.played = 0;
        player.made = false;
        player.first_sample = 0;
        player.busy = true;
    }
    if (!audio_start_mix()) {
        speech_player_stop();
        return HostSpeech::no_device;
    }
    player.cancel = false;
    // The thread takes no signals: those are for the program's own thread.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    synthesizer = std::thread(synthesize, words, utterance, words_per_minute);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return HostSpeech::speaking;
}

void speech_player_set_language(const std::string& language) {
    espeak_set_language(language);
}

void speech_player_stop() {
    player.cancel = true;
    if (synthesizer.joinable()) synthesizer.join();
    const std::lock_guard guard(player.lock);
    player.busy = false;
    player.samples.clear();
    player.marks.clear();
    player.events.clear();
    player.made = true;
    drain_pipe();
}

void speech_player_end() {
    uint32_t utterance = 0;
    bool owed = false; // the program has not been told of the end yet
    {
        const std::lock_guard guard(player.lock);
        utterance = player.utterance;
        owed = player.busy || std::any_of(player.events.begin(), player.events.end(),
                                          [](const Event& e) { return e.word < 0; });
    }
    speech_player_stop();
    if (!owed) return;
    {
        const std::lock_guard guard(player.lock);
        player.events.push_back({utterance, -1});
    }
    signal_events();
}

void speech_player_deliver(PcInput& input) {
    std::vector<Event> events;
    {
        const std::lock_guard guard(player.lock);
        events.swap(player.events);
        drain_pipe();
    }
    for (const Event& e : events) {
        if (e.word < 0)
            input.speech_done(e.utterance);
        else
            input.speech_word(e.utterance, e.word);
    }
}

int speech_player_fd() {
    return pipe_fds[0];
}

void speech_player_set_waker(void (*wake)()) {
    const std::lock_guard guard(player.lock);
    player.waker = wake;
}

uint64_t speech_player_first_sample_ns() {
    return player.first_sample.load(std::memory_order_relaxed);
}
