// Speech through espeak-ng: the time from asking for a rule to be read to its first samples
// (what a pupil waits for after the key, less the audio device's own buffer), the first call
// (which opens the library) apart from later ones, and the CPU time of a whole rule against
// its spoken length.
#include "hosts/common/espeak.h"

#include <benchmark/benchmark.h>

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
