// Helpers for the tests of the lesson files, the pickers and Learn: a fresh PC started as far
// as the pages need it, lessons read from a fixture directory, and a look at the screen at
// every timer tick (to see what showed during a sound or a pause).
#pragma once

#include "tests/support.h"

#include "lessons/paragraph.h"
#include "lessons/store.h"
#include "platform/pc.h"
#include "screen/input.h"
#include "shell/program.h"
#include "sound/timer.h"
#include "window/window.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The screen's characters at each timer tick since spy_on_screen, oldest first.
inline std::vector<std::string> screen_at_ticks;

inline void spying_timer_isr() {
    Screen s = pc_screen();
    std::string text;
    for (int i = 0; i < s.cols * s.rows; ++i) text += char(s.cells[2 * i]);
    screen_at_ticks.push_back(text);
    timer_isr();
}

// Puts the spy in front of the program's timer handler; timer_remove takes it out again.
inline void spy_on_screen() {
    screen_at_ticks.clear();
    dos_set_vector(8, spying_timer_isr);
}

inline std::string row_at_tick(size_t tick, int row) {
    return screen_at_ticks[tick].substr(size_t(row * 40), 40);
}

// How many of the spied ticks found the text at the start of the row.
inline long ticks_showing(int row, const std::string& text) {
    long n = 0;
    for (size_t t = 0; t < screen_at_ticks.size(); ++t)
        n += row_at_tick(t, row).compare(0, text.size(), text) == 0;
    return n;
}

// The screen at the first look for a key or a click by input_wait (the pickers and Learn read
// keys with kbd_wait_key, which does not call the idle hook, so this is the notice box's wait).
inline std::vector<uint8_t> screen_at_input_wait;

inline void snapshot_at_input_wait() {
    Screen s = pc_screen();
    if (screen_at_input_wait.empty())
        screen_at_input_wait.assign(s.cells, s.cells + 2 * s.cols * s.rows);
}

inline void watch_input_wait() {
    screen_at_input_wait.clear();
    set_idle_hook(snapshot_at_input_wait);
}

// A character type under which the C library's toupper keeps 'i' small, as in Turkish; when no
// such locale is installed, one is built with localedef in a temporary directory. False when
// none can be had. Set back with leave_turkish_ctype.
inline bool use_turkish_ctype() {
    auto takes = [](const char* name) {
        return std::setlocale(LC_CTYPE, name) && std::toupper('i') != 'I';
    };
    for (const char* name : {"tr_TR.UTF-8", "tr_TR.utf8", "tr_TR"})
        if (takes(name)) return true;
    const std::string dir = temp_dir();
    const std::string build = "localedef -i tr_TR -f UTF-8 " + dir + "/tr_TR.UTF-8 >/dev/null 2>&1";
    if (std::system(build.c_str()) == -1) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return takes("tr_TR.UTF-8");
}

inline void leave_turkish_ctype() {
    std::setlocale(LC_CTYPE, "C");
    unsetenv("LOCPATH");
}

// Runs part of the program; false when the script ran out while it still waited for input.
template <class F> bool finishes(F run) {
    try {
        run();
        return true;
    } catch (const HostExit&) {
        return false;
    }
}

class LessonPages : public ::testing::Test {
  protected:
    // A new PC with the key script, the stores empty, lessons from tests/fixtures/<fixture>.
    void start(const std::string& script, const std::string& fixture = "lesson_set") {
        if (m) stop();
        m = std::make_unique<Machine>(script);
        lessons_set_dir(fixture_path(fixture));
        static char name[] = "quillby";
        char* argv[] = {name, nullptr};
        program_start_up(1, argv);
        if (main_window.cells) return;
        win_create(0, 0, 39, 24, 0, 0, main_window);
        main_window.flags &= uint16_t(~win_flag::scroll_enabled);
        main_window.text_attr = main_window.frame_attr = 0x0F;
        win_open(main_window);
    }

    void stop() {
        program_shutdown();
        if (main_window.cells) win_free(main_window);
        m.reset();
    }

    void TearDown() override {
        if (m) stop();
    }

    std::string text(int col, int row, int length) const {
        return m->row_text(row).substr(size_t(col), size_t(length));
    }

    // The whole screen, characters and attributes, to compare two moments.
    std::vector<uint8_t> cells() const {
        Screen s = pc_screen();
        return std::vector<uint8_t>(s.cells, s.cells + 2 * s.cols * s.rows);
    }

    std::unique_ptr<Machine> m;
};
