// The hosts' clock: monotonic nanoseconds, the time every native host gives the PC (its now())
// and that the audio and speech threads stamp what they play with, so that all of them agree.
#pragma once

#include <chrono>
#include <cstdint>

inline uint64_t steady_ns() {
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count());
}
