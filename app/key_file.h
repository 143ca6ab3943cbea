// The key script of a scripted run, read from a file, a pipe or a device.
#pragma once

#include <string>

// A key script far longer than anyone types; /dev/zero is refused at this size.
constexpr size_t key_script_limit = 1 << 20;
// How long a pipe may keep the script waiting, with nothing written to it.
constexpr int key_file_wait_ms = 5000;

// Reads the script at `path`. False with a one-line message when it cannot be read, is longer
// than the limit, or comes from a pipe or device that gives nothing for the wait's length.
bool read_key_file(const std::string& path, std::string& text, std::string& error,
                   int wait_ms = key_file_wait_ms);
