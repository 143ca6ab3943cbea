// Speech through espeak-ng: the time from asking for a rule to be read to its first samples
// (what a pupil waits for after the key, less the audio device's own buffer), the first call
// (which opens the library) apart from later ones, and the CPU time of a whole rule against
// its spoken length. Then the same through the program and a host: from the read key to the
// first sample the audio device takes (SDL's disk driver, which takes samples in real time),
// and the CPU the whole process uses while the rule is read with its highlight.
#include "hosts/common/audio.h"
#include "hosts/common/espeak.h"
#include "hosts/common/speech_player.h"
#include "hosts/common/steady_clock.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "screen/read_aloud.h"
#include "screen/video.h"

#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> rule = {"Days", "of",     "the",     "week",    "start",
                                       "with", "a",      "capital", "letter.", "Monday",
                                       "and",  "Friday", "are",     "days."};

double first_chunk_ms() {
    const auto start = std::chrono::steady_clock::now();
    double ms = -1;
    espeak_speak(rule, 150, [&](const SpeechChunk&) {
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
        return false;
    });
    return ms;
}

void BM_FirstSamples(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(first_chunk_ms());
    }
}
BENCHMARK(BM_FirstSamples)->Unit(benchmark::kMillisecond);

// Real time to synthesize the whole rule; the counter is CPU seconds per second of speech.
void BM_WholeRule(benchmark::State& state) {
    double cpu = 0, spoken = 0;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        std::size_t samples = 0;
        espeak_speak(rule, 150, [&](const SpeechChunk& chunk) {
            samples += chunk.samples.size();
            return true;
        });
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        spoken += double(samples) / espeak_sample_rate();
    }
    state.counters["cpu_per_spoken_second"] = cpu / spoken;
}
BENCHMARK(BM_WholeRule)->Unit(benchmark::kMillisecond);

// A host with a voice and a speaker and nothing else, sleeping until a word starts.
class VoiceHost : public Host {
  public:
    HostInfo start() override { return {}; }
    void present(const Screen&) override {}
    uint64_t now() override { return steady_ns(); }
    void wait(uint64_t until) override {
        const uint64_t t = steady_ns();
        int ms = until == no_deadline ? 1000 : int(until > t ? (until - t) / 1000000 + 1 : 0);
        pollfd fd{speech_player_fd(), POLLIN, 0};
        ::poll(&fd, 1, ms);
    }
    void poll(PcInput& input) override { speech_player_deliver(input); }
    void tone(uint32_t hz) override { audio_tone(hz); }
    HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance) override {
        return speech_player_say(words, utterance, 150);
    }
    void stop_speaking() override { speech_player_stop(); }
    void stop() override {}
};

void write_rule_on_screen() {
    for (size_t i = 0; i < 3; ++i) {
        std::string line;
        for (size_t w = i * 5; w < std::min(rule.size(), i * 5 + 5); ++w) line += rule[w] + " ";
        for (size_t c = 0; c < line.size(); ++c)
            video_mem[2 * ((2 + i) * screen_cols + c)] = uint8_t(line[c]);
    }
}

// Milliseconds from the read key to the first sample of the rule, or -1 when none came.
double key_to_first_sample() {
    const uint64_t start = steady_ns();
    read_aloud_took(true, read_key::read);
    while (speech_player_first_sample_ns() < start && steady_ns() - start < 2000000000ull)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const uint64_t first = speech_player_first_sample_ns();
    read_aloud_took(true, read_key::read); // the key again stops it
    return first < start ? -1 : double(first - start) / 1e6;
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || ms.front() < 0) {
        std::printf("%-34s no sample came\n", what);
        return;
    }
    std::printf("%-34s median %6.2f ms   max %6.2f ms   (%zu reads)\n", what, ms[ms.size() / 2],
                ms.back(), ms.size());
}

// The whole rule read with its highlight following the words, as the program's waits do.
void cpu_while_reading() {
    const std::clock_t c0 = std::clock();
    const uint64_t t0 = steady_ns();
    read_aloud_took(true, read_key::read);
    while (read_aloud_active()) {
        cpu_halt_for_input();
        read_aloud_follow();
    }
    const double wall = double(steady_ns() - t0) / 1e9;
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    std::printf("reading the rule aloud: %.2f s, CPU %.3f s (%.1f %% of one core)\n", wall, cpu,
                100 * cpu / wall);
}

void through_the_host() {
    const std::string file = "/tmp/quillby-speech-bench.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    VoiceHost host;
    pc_attach(&host);
    video_setup(1, 40, 25);
    write_rule_on_screen();
    ReadScope scope({{0, 2, 39, 4}});
    std::vector<double> closed, open;
    for (int i = 0; i < 10; ++i) {
        audio_close();
        closed.push_back(key_to_first_sample());
    }
    audio_close();
    audio_open();
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * i % 11)); // any phase
        open.push_back(key_to_first_sample());
    }
    std::printf("read key to first sample, SDL disk audio driver:\n");
    report("device closed (opens)", closed);
    report("device already open", open);
    cpu_while_reading();
    audio_close();
    pc_detach();
    std::remove(file.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    if (!espeak_open(why)) {
        std::fprintf(stderr, "speech_bench: %s\n", why.c_str());
        return 1;
    }
    const double open_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("opening the library and its voice: %.1f ms; first samples of the first rule: "
                "%.1f ms\n",
                open_ms, first_chunk_ms());
    through_the_host();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
