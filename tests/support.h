// Shared helpers for the tests: a virtual PC on the headless host for in-process tests, and
// runs of the real program with its screen dump read back.
#pragma once

#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_script.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A fresh PC on a headless host for one test; the given script feeds its key tests.
class Machine {
  public:
    explicit Machine(const std::string& script = "", bool mono = false, bool mouse = true);
    ~Machine();
    HeadlessHost& host() { return *host_; }
    void keys(const std::string& script); // more events at the end of the script
    Screen screen() const;
    uint8_t ch(int col, int row) const;
    uint8_t attr(int col, int row) const;
    std::string row_text(int row) const; // the characters of a row, as bytes

  private:
    std::unique_ptr<HeadlessHost> host_;
};

// Brings the program's module state back to how it is at start-up.
void reset_program_state();

// A screen dump read back from its text form.
struct Dump {
    std::vector<std::string> rows;  // UTF-8
    std::vector<std::string> attrs; // hex, two digits a cell
    long ticks = -1;
    bool valid = false;
    std::string text;
    std::string row(int r) const { return r < int(rows.size()) ? rows[size_t(r)] : ""; }
    int attr(int col, int row) const;
};
Dump parse_dump(const std::string& text);

struct RunResult {
    int status = -1;
    std::string out, err;
    Dump dump;
    std::vector<std::string> sound; // lines of the sound log
};

// Runs the real binary headless with the given script and extra arguments, in `cwd` (the
// source directory when empty), and reads back its dump and sound log.
RunResult run_quillby(const std::string& script, const std::vector<std::string>& args = {},
                      const std::string& cwd = "");
// Runs the binary with exactly these arguments (no headless options added).
RunResult run_plain(const std::vector<std::string>& args, const std::string& cwd = "");

// Compares a dump with tests/golden/NAME.txt (DIR/NAME.txt with a dir); on a mismatch, or
// with no NAME.txt yet, writes the actual dump beside it as NAME.actual.txt and prints the
// command that shows the difference and the one that accepts the new screen.
void expect_golden(const Dump& dump, const std::string& name, const std::string& dir = "");

std::string temp_dir(); // a new empty directory
std::string read_text(const std::string& path);
// What `write` writes to the stream it is given.
std::string written_by(const std::function<void(std::FILE*)>& write);
void write_text(const std::string& path, const std::string& text);
std::string source_path(const std::string& relative);
std::string fixture_path(const std::string& relative);
// The lesson folders Quillby ships, below the source tree: American usage, and British.
inline const char* const shipped_lesson_folders[] = {"LESSONS", "LESSONS-UK"};
