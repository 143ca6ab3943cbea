// Helpers for the tests of the paragraph editor, the score box, Practice and Apply: the
// program started as an activity finds it, blocks built from lines, the speaker's log.
#pragma once

#include "tests/support.h"

#include "lessons/store.h"
#include "platform/pc.h"
#include "shell/program.h"
#include "window/window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Start-up as the program does it: screen, mouse, timer, main window, main menu, titles.
inline void activity_start() {
    static char name[] = "quillby";
    char* argv[] = {name, nullptr};
    program_start_up(1, argv);
}

inline void activity_end() {
    program_shutdown();
}

inline TextBlock block_of(std::initializer_list<const char*> lines) {
    TextBlock block;
    block_clear(block);
    for (const char* line : lines) block_append(block, line);
    return block;
}

// Runs an activity; false when the script ran out while it still waited for a key.
template <class F> bool runs_to_end(F activity) {
    try {
        activity();
        return true;
    } catch (const HostExit&) {
        return false;
    }
}

// The speaker's changes since the log had `mark` lines, without their tick counts.
inline std::vector<std::string> sound_since(size_t mark) {
    std::vector<std::string> out;
    const auto& log = pc_sound_log();
    for (size_t i = mark; i < log.size(); ++i) out.push_back(log[i].substr(log[i].find(' ') + 1));
    return out;
}

// What one effect does to the speaker, to compare a run with.
inline std::vector<std::string> sound_of(void (*effect)()) {
    size_t mark = pc_sound_log().size();
    effect();
    return sound_since(mark);
}

// Whether a list of speaker changes holds a run of changes, in order and without gaps.
inline bool contains_run(const std::vector<std::string>& all, const std::vector<std::string>& run) {
    if (run.empty()) return true;
    for (size_t i = 0; i + run.size() <= all.size(); ++i) {
        if (std::equal(run.begin(), run.end(), all.begin() + long(i))) return true;
    }
    return false;
}

// The characters of columns [from, to) of a screen row.
inline std::string cells_text(const Machine& m, int row, int from = 0, int to = 40) {
    return m.row_text(row).substr(size_t(from), size_t(to - from));
}

// A headless host that lets a test look at the screen whenever the speaker changes, and act
// whenever the program looks for a key that has not been typed yet.
class ProbeHost : public HeadlessHost {
  public:
    explicit ProbeHost(const std::string& script) : HeadlessHost(options_of(script)) {}
    std::function<void(uint32_t hz)> on_tone;
    std::function<void()> before_key;
    std::function<void(uint64_t until)> on_wait; // before each wait, with its deadline
    void wait(uint64_t until) override {
        if (on_wait) on_wait(until);
        HeadlessHost::wait(until);
    }
    void tone(uint32_t hz) override {
        if (on_tone) on_tone(hz);
    }
    void wants_key(PcInput& input) override {
        if (before_key && !input.key_waiting()) before_key();
        HeadlessHost::wants_key(input);
    }

  private:
    static HeadlessOptions options_of(const std::string& script) {
        HeadlessOptions o;
        std::string error;
        if (!parse_key_script(script, o.script, error)) ADD_FAILURE() << error;
        return o;
    }
};

// A virtual PC driven by a ProbeHost, started as far as an activity needs.
class Bench {
  public:
    // With `lessons` the files come from that fixture directory.
    explicit Bench(const std::string& script = "", const std::string& lessons = "")
        : probe_(script) {
        pc_attach(&probe_);
        if (!lessons.empty()) lessons_set_dir(fixture_path(lessons));
        activity_start();
        pc_set_sound_log(true);
        mark_ = pc_sound_log().size();
    }
    ~Bench() {
        probe_.on_tone = nullptr;
        probe_.before_key = nullptr;
        probe_.on_wait = nullptr;
        activity_end();
    }
    ProbeHost& host() { return probe_; }
    const Machine& m() const { return machine_; }
    // The speaker's changes since start-up.
    std::vector<std::string> sound() const { return sound_since(mark_); }

  private:
    ProbeHost probe_; // declared first: the machine detaches it when it goes
    Machine machine_;
    size_t mark_ = 0;
};
