// ncurses without a terminal, for the terminal host's tests: a terminal type of our choice, its
// output thrown away, its input a pipe the test writes the terminal's bytes into.
#pragma once

#include "hosts/terminal/input.h"
#include "hosts/terminal/keys.h"
#include "hosts/terminal/mouse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <curses.h>
#include <string>
#include <unistd.h>
#include <vector>

class CursesOnPipe {
  public:
    explicit CursesOnPipe(const char* term, bool mouse = false) {
        if (pipe(fds_) != 0) return;
        in_ = fdopen(fds_[0], "r");
        out_ = std::fopen("/dev/null", "w");
        screen_ = newterm(term, out_, in_);
        if (!screen_) return;
        // The modes the host sets.
        cbreak();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        set_escdelay(25);
        keys_define(map_);
        if (mouse) mouse_keys_define();
    }
    ~CursesOnPipe() {
        if (screen_) {
            endwin();
            delscreen(screen_);
        }
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    CursesOnPipe(const CursesOnPipe&) = delete;
    CursesOnPipe& operator=(const CursesOnPipe&) = delete;

    bool ok() const { return screen_ != nullptr; }

    // What the host reads after the terminal sent these bytes.
    Burst burst(const std::string& bytes) {
        EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        Burst b;
        read_burst(b);
        return b;
    }

    std::vector<PcKey> read(const std::string& bytes) {
        Burst b = burst(bytes);
        std::vector<PcKey> keys(b.key_count + 1);
        keys.resize(decode_burst(std::span(b.keys.data(), b.key_count), map_, keys));
        return keys;
    }

  private:
    int fds_[2] = {-1, -1};
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    SCREEN* screen_ = nullptr;
    KeyMap map_;
};

// Bytes as a person reads them: ESC for the escape character.
inline std::string shown(const std::string& bytes) {
    std::string s;
    for (char c : bytes) s += c == '\033' ? std::string("ESC") : std::string(1, c);
    return s;
}
