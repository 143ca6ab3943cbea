// Frames of the window host: drawing the whole screen and a one-cell change into pixels, the
// look made on every halt when nothing changed, and the same through a real window (the
// changed pixels scaled into the window's surface and sent to the display) on whatever video
// driver SDL finds; with no display, SDL's offscreen driver stands in.
#include "hosts/common/render.h"
#include "hosts/sdl/window_host.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

struct BenchScreen {
    std::array<uint8_t, 2 * max_screen_cols * max_screen_rows> cells{};
    Screen screen;

    explicit BenchScreen(int cols) {
        screen.mode = cols == 40 ? 1 : 3;
        screen.cols = cols;
        screen.rows = 25;
        screen.cells = cells.data();
        for (int i = 0; i < cols * 25; ++i) {
            cells[size_t(2 * i)] = uint8_t(32 + i % 95);
            cells[size_t(2 * i + 1)] = uint8_t(i % 128);
        }
    }
    void flip_one_cell() { cells[2 * 500] ^= 0x20; }
};

Frame frame;

void render_full(benchmark::State& state, int cols) {
    BenchScreen s(cols);
    for (auto _ : state) {
        render_screen(s.screen, BlinkPhase{}, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderFullFrame40(benchmark::State& state) {
    render_full(state, 40);
}
void BM_RenderFullFrame80(benchmark::State& state) {
    render_full(state, 80);
}

void BM_RenderOneCellChange(benchmark::State& state) {
    BenchScreen s(40);
    auto drawn = std::make_unique<FrameState>();
    render_update(s.screen, BlinkPhase{}, *drawn, frame);
    for (auto _ : state) {
        s.flip_one_cell();
        PixelRect r = render_update(s.screen, BlinkPhase{}, *drawn, frame);
        benchmark::DoNotOptimize(r);
    }
}

void BM_RenderNothingChanged(benchmark::State& state) {
    BenchScreen s(40);
    auto drawn = std::make_unique<FrameState>();
    render_update(s.screen, BlinkPhase{}, *drawn, frame);
    for (auto _ : state) {
        PixelRect r = render_update(s.screen, BlinkPhase{}, *drawn, frame);
        benchmark::DoNotOptimize(r);
    }
}

// One window for all the benchmarks, opened on first use.
Host* window_host(benchmark::State& state) {
    static std::unique_ptr<Host> host;
    static std::string error;
    if (!host && error.empty()) {
        const char* display = std::getenv("DISPLAY");
        if (!(display && *display)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        host = make_window_host(HostSettings{}, error);
    }
    if (!host) state.SkipWithError(error.c_str());
    return host.get();
}

void BM_WindowFullFrame(benchmark::State& state) {
    Host* host = window_host(state);
    if (!host) return;
    BenchScreen a(40), b(80);
    bool flip = false;
    for (auto _ : state) {
        host->present((flip = !flip) ? a.screen : b.screen); // a mode change redraws it all
    }
}

void BM_WindowOneCellChange(benchmark::State& state) {
    Host* host = window_host(state);
    if (!host) return;
    BenchScreen s(40);
    host->present(s.screen);
    for (auto _ : state) {
        s.flip_one_cell();
        host->present(s.screen);
    }
}

// One turn of a waiting loop with nothing to do: present, a wait already due, and a poll.
void BM_WindowIdleTurn(benchmark::State& state) {
    Host* host = window_host(state);
    if (!host) return;
    BenchScreen s(40);
    host->present(s.screen);
    PcInput input;
    for (auto _ : state) {
        host->present(s.screen);
        host->wait(host->now());
        host->poll(input);
    }
}

} // namespace

BENCHMARK(BM_RenderFullFrame40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullFrame80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderOneCellChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowOneCellChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowIdleTurn)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
