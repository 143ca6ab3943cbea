// The entry point that libFuzzer calls: each *_fuzz.cpp defines it, and the replayer
// (tests/fuzz_replay.cpp) calls it once for every saved input.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
