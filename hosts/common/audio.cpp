// The PC speaker is a square wave: PIT channel 2 toggles the cone at the tone's frequency.
// Here an SDL audio callback renders that tone, softened (tone_wave.h), at the volume chosen;
// the tone only changes the frequency it reads.
#include "hosts/common/audio.h"

#include "hosts/common/sdl_library.h"
#include "hosts/common/steady_clock.h"
#include "hosts/common/tone_wave.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int sample_rate = 44100;
// 441 samples are 10 ms: a buffer of whole milliseconds keeps drivers that run at buffer
// granularity (the disk driver) on time.
constexpr int buffer_samples = 441;
std::atomic<float> amplitude{32767.0f * tone_level(default_volume)};
// The wave fades in and out over 2 ms: a speaker switched on or off at full swing clicks.
constexpr float ramp_per_sample = 1.0f / (sample_rate * 0.002f);
// Silence this long closes the device: the effects follow each other within a second or two,
// and opening again costs a few milliseconds.
constexpr uint64_t close_after_ns = 3000000000ull;

struct Voice {
    std::atomic<uint32_t> hz{0}; // written by the program, read by the callback
    // Owned by the audio callback:
    uint32_t playing_hz = 0; // kept while a stopped tone fades out
    double phase = 0;        // 0..1 through one period
    float gain = 0;
    std::atomic<bool> sounding{false}; // the last buffer was not silent
    std::atomic<uint64_t> played{0};
    std::atomic<uint64_t> onset{0}; // when a tone last began from silence
};

Voice voice;
std::atomic<AudioMix> mix{nullptr};
bool (*mix_busy)() = nullptr;
SDL_AudioDeviceID device = 0;
bool unavailable = false;  // an open failed: there is no device to try again
uint64_t silent_since = 0; // steady time of the last change to silence, with the device open

void render_tone(int16_t* out, int samples);

// The tone, then the second voice added to it.
void render(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    int samples = bytes / int(sizeof(int16_t));
    render_tone(out, samples);
    if (AudioMix m = mix.load(std::memory_order_acquire)) m(out, samples);
}

void render_tone(int16_t* out, int samples) {
    uint32_t hz = voice.hz.load(std::memory_order_relaxed);
    if (hz) voice.playing_hz = hz; // a new frequency starts where the old wave left off
    float target = hz ? 1.0f : 0.0f;
    if (target == 0 && voice.gain == 0) {
        std::fill(out, out + samples, int16_t(0)); // silence, the usual case
        voice.sounding.store(false, std::memory_order_relaxed);
        voice.played.fetch_add(uint64_t(samples), std::memory_order_release);
        return;
    }
    if (hz && voice.gain == 0) voice.onset.store(steady_ns(), std::memory_order_relaxed);
    double step = double(voice.playing_hz) / sample_rate;
    const float level_now = amplitude.load(std::memory_order_relaxed);
    for (int i = 0; i < samples; ++i) {
        if (voice.gain < target)
            voice.gain = std::min(target, voice.gain + ramp_per_sample);
        else if (voice.gain > target)
            voice.gain = std::max(target, voice.gain - ramp_per_sample);
        voice.phase += step;
        if (voice.phase >= 1.0) voice.phase -= 1.0;
        float level = level_now * tone_wave(voice.phase, voice.playing_hz, sample_rate);
        out[i] = int16_t(level * voice.gain);
    }
    voice.sounding.store(voice.gain > 0, std::memory_order_relaxed);
    voice.played.fetch_add(uint64_t(samples), std::memory_order_release);
}

// ALSA reports a missing sound card on stderr through its error handler; this one is quiet.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

// SDL loads ALSA at run time; loading it here first lets us set its handler before SDL opens
// a device. The library stays loaded, so the handler stays set.
void silence_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) set_handler(alsa_quiet);
}

// Whatever SDL and its drivers print while a device opens or closes goes nowhere, and the
// threads they start take no signals: those are for the program's own thread. SDL's own
// handlers for SIGINT and SIGTERM are not left behind either: the host has its own.
class Quiet {
  public:
    Quiet() {
        sigaction(SIGINT, nullptr, &old_int_);
        sigaction(SIGTERM, nullptr, &old_term_);
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &signals_);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~Quiet() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
        pthread_sigmask(SIG_SETMASK, &signals_, nullptr);
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGTERM, &old_term_, nullptr);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    int saved_ = -1;
    sigset_t signals_{};
    struct sigaction old_int_ {};
    struct sigaction old_term_ {};
};

} // namespace

bool audio_open() {
    if (device) return true;
    Quiet quiet;
    silence_alsa();
    if (!sdl_library() || sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want = {};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffer_samples;
    want.callback = render;
    device = sdl().OpenAudioDevice(nullptr, 0, &want, nullptr, 0); // SDL converts if need be
    if (!device) {
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        unavailable = true;
        return false;
    }
    voice.played = 0;
    unavailable = false;
    silent_since = steady_ns();
    sdl().PauseAudioDevice(device, 0);
    return true;
}

void audio_tone(uint32_t hz) {
    // Above half the sample rate the wave cannot be drawn; the speaker would be inaudible.
    if (hz >= sample_rate / 2) hz = 0;
    // The callback renders the new frequency from its first buffer, as soon as the device runs.
    voice.hz.store(hz, std::memory_order_relaxed);
    if (hz == 0) {
        if (device) silent_since = steady_ns();
        return;
    }
    if (!device && !unavailable) audio_open();
}

void audio_set_volume(int volume) {
    amplitude.store(32767.0f * tone_level(volume), std::memory_order_relaxed);
}

void audio_set_mix(AudioMix m, bool (*busy)()) {
    mix_busy = busy;
    mix.store(m, std::memory_order_release);
}

bool audio_start_mix() {
    if (!device && !unavailable) audio_open();
    return device != 0;
}

bool audio_is_open() {
    return device != 0;
}

uint64_t audio_close_when_silent() {
    if (!device) return UINT64_MAX;
    if (voice.hz.load(std::memory_order_relaxed) != 0) return UINT64_MAX; // a tone sounds on
    if (mix_busy && mix_busy()) {
        silent_since = steady_ns(); // the silence starts when the second voice ends
        return UINT64_MAX;
    }
    uint64_t due = silent_since + close_after_ns;
    if (steady_ns() < due) return due;
    audio_close();
    return UINT64_MAX;
}

uint64_t audio_last_onset() {
    return voice.onset.load(std::memory_order_relaxed);
}

void audio_close() {
    unavailable = false; // the next tone tries again
    if (!device) return;
    voice.hz = 0; // a tone that comes later opens the device again
    if (voice.sounding) sdl().Delay(3 * buffer_samples * 1000 / sample_rate); // let it fade out
    Quiet quiet;
    sdl().CloseAudioDevice(device);
    device = 0;
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    voice.playing_hz = 0;
    voice.phase = 0;
    voice.gain = 0;
    voice.sounding = false;
}

uint64_t audio_samples_played() {
    return voice.played.load(std::memory_order_acquire);
}
