// Frames of the terminal host: drawing the whole screen, a one-cell change, and an unchanged
// screen into an 80x25 xterm, counting the bytes sent; beside them the naive way, a full
// repaint whatever changed. The terminal is a temporary file, so only the drawing is timed.
#include "hosts/terminal/display.h"
#include "hosts/terminal/look.h"

#include <benchmark/benchmark.h>
#include <curses.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// A curses screen that writes to a temporary file and reads from /dev/null. Each benchmark makes
// its own, so the byte counts start from an empty file.
struct Terminal {
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = nullptr;

    Terminal() {
        // Curses reads LINES and COLUMNS while newterm sets up, so they must be in the environment
        // first; a plain file has no window size to ask for.
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        screen = newterm("xterm-256color", out, in);
        start_color();
        ColourModel model = colour_model(true, COLORS, COLOR_PAIRS);
        // COLORS and COLOR_PAIRS are set by start_color. Pairs count from 1 because curses keeps
        // pair 0 for the default colours.
        for (short pair = 1; pair <= last_pair(model); ++pair) {
            short fg, bg;
            pair_colours(pair, model, fg, bg);
            init_pair(pair, fg, bg);
        }
        display_begin(out, model, false, true, false);
    }
    ~Terminal() {
        // endwin still writes to the terminal, so the files are closed last.
        endwin();
        delscreen(screen);
        std::fclose(out);
        std::fclose(in);
    }
    // The file starts empty and is never rewound, so its position is the total of bytes sent.
    long sent() {
        std::fflush(out);
        return std::ftell(out);
    }
};

// The screen points into this object's own array, so a copy would still show the original's cells.
struct Cells {
    std::array<uint8_t, 2 * 40 * 25> cells{};
    Screen screen;
    Cells() {
        screen.mode = 1;
        screen.cols = 40;
        screen.rows = 25;
        screen.cells = cells.data();
        fill(0);
    }
    // Consecutive seeds change the character and attribute of every cell. With seed 0, cell 500
    // gets 33 + 50 = 83 ('S') and 0x10 + 20 = 0x24.
    void fill(int seed) {
        for (int i = 0; i < 40 * 25; ++i) {
            cells[size_t(2 * i)] = uint8_t(33 + (i + seed) % 90);
            cells[size_t(2 * i + 1)] = uint8_t(0x10 + (i + seed) % 0x60);
        }
    }
};

void report_bytes(benchmark::State& state, Terminal& t, long before) {
    state.counters["bytes"] =
        benchmark::Counter(double(t.sent() - before), benchmark::Counter::kAvgIterations);
}

void BM_TerminalFullFrame(benchmark::State& state) {
    Terminal t;
    Cells c;
    int seed = 0;
    display_present(c.screen);
    // Taken after the first frame, so setup and that first drawing stay out of the average.
    long before = t.sent();
    for (auto _ : state) {
        c.fill(++seed);
        display_present(c.screen);
    }
    report_bytes(state, t, before);
}
BENCHMARK(BM_TerminalFullFrame);

void BM_TerminalOneCell(benchmark::State& state) {
    Terminal t;
    Cells c;
    display_present(c.screen);
    long before = t.sent();
    for (auto _ : state) {
        // Byte 1000 is the character at row 12, column 20; the flip alternates 'S' and 's', so
        // each frame differs from the last.
        c.cells[2 * 500] ^= 0x20;
        display_present(c.screen);
    }
    report_bytes(state, t, before);
}
BENCHMARK(BM_TerminalOneCell);

// The naive way: everything sent again for a one-cell change.
void BM_TerminalOneCellFullRepaint(benchmark::State& state) {
    Terminal t;
    Cells c;
    display_present(c.screen);
    long before = t.sent();
    for (auto _ : state) {
        c.cells[2 * 500] ^= 0x20;
        display_invalidate();
        // Makes the next refresh clear and repaint everything; otherwise curses would send only
        // what differs.
        clearok(curscr, TRUE);
        display_present(c.screen);
    }
    report_bytes(state, t, before);
}
BENCHMARK(BM_TerminalOneCellFullRepaint);

void BM_TerminalUnchanged(benchmark::State& state) {
    Terminal t;
    Cells c;
    display_present(c.screen);
    long before = t.sent();
    for (auto _ : state) display_present(c.screen);
    report_bytes(state, t, before);
}
BENCHMARK(BM_TerminalUnchanged);

} // namespace

BENCHMARK_MAIN();
