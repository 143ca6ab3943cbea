// Benchmarks of the program on the headless host, each beside the naive way of doing the
// same thing, measured in the same run:
// - loading every lesson and article, and the same with one read(2) call per character;
// - a scripted session through every activity (events per second), on the halting PC and on
//   a PC whose waiting loops spin instead of halting (each turn costing a microsecond of
//   virtual time, as a busy loop on real hardware would).
#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_script.h"
#include "lessons/store.h"
#include "platform/host.h"
#include "shell/program.h"
#include "tests/run_here.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string source_dir() {
    return QUILLBY_SOURCE_DIR;
}

void load_everything() {
    for (int16_t n = 1; n <= 20; ++n) benchmark::DoNotOptimize(lesson_load(n));
    for (int16_t n = 1; n <= 10; ++n) benchmark::DoNotOptimize(article_load(n));
}

void BM_LoadAllLessons(benchmark::State& state) {
    lessons_set_dir(source_dir() + "/LESSONS");
    for (auto _ : state) load_everything();
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_LoadAllLessons);

// The naive reader: one system call per character, lines kept in a growing string.
void BM_LoadAllLessonsNaive(benchmark::State& state) {
    std::string dir = source_dir() + "/LESSONS/";
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            std::string name =
                i < 20 ? "LEARN." + std::to_string(i + 1) : "APPLY." + std::to_string(i - 19);
            int fd = open((dir + name).c_str(), O_RDONLY);
            std::string text;
            char c;
            while (read(fd, &c, 1) == 1) text += c;
            close(fd);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_LoadAllLessonsNaive);

// Every activity in turn: the Info pages, guided practice in Learn, Practice with a score box,
// and Apply, each with the cursor moved about, then Quit.
std::vector<ScriptEvent> session_script(size_t& count) {
    static const char* const moves[] = {"Right", "Down", "C-Right", "Left", "Up",
                                        "End",   "Home", "C-Left",  "x"};
    std::mt19937 rng(1);
    std::uniform_int_distribution<size_t> pick(0, std::size(moves) - 1);
    auto wander = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += std::string(moves[pick(rng)]) + " ";
        return s;
    };
    std::string script = "i Enter Enter ";
    script += "l Enter Left Enter " + wander(300) + "Esc ";
    script += "p Enter " + wander(150) + "Enter Space Enter " + wander(150) + "Esc ";
    script += "a Enter " + wander(150) + "Enter Space Enter " + wander(150) + "Esc ";
    script += "q";
    std::vector<ScriptEvent> events;
    std::string error;
    parse_key_script(script, events, error);
    count = events.size();
    return events;
}

// A PC whose waiting loops spin: every halt lets only a microsecond pass.
class SpinningHost : public HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;
    void wait(uint64_t until) override { HeadlessHost::wait(std::min(until, now() + 1000)); }
};

template <typename H> void run_session(benchmark::State& state) {
    size_t count = 0;
    std::vector<ScriptEvent> script = session_script(count);
    for (auto _ : state) {
        HeadlessOptions options;
        options.script = script;
        H host(options);
        program_reset();
        lessons_set_dir(source_dir() + "/LESSONS");
        pc_attach(&host);
        if (!run_program_here(false)) program_shutdown();
        pc_detach();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    state.counters["events"] = double(count);
}

void BM_ScriptedSession(benchmark::State& state) {
    run_session<HeadlessHost>(state);
}
BENCHMARK(BM_ScriptedSession)->Unit(benchmark::kMillisecond);

void BM_ScriptedSessionSpinning(benchmark::State& state) {
    run_session<SpinningHost>(state);
}
BENCHMARK(BM_ScriptedSessionSpinning)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
