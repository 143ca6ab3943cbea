// Fuzz target for the key-script reader: any bytes (NUL-filled, megabytes without a blank)
// must parse or be refused with a short, printable message naming the token, never crash.
#include "hosts/headless/key_script.h"
#include "tests/fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    std::string error;
    bool ok = parse_key_script(text, events, error);
    if (ok != error.empty()) __builtin_trap();
    if (error.size() > 120) __builtin_trap();
    for (char c : error)
        if (c < ' ' || c > '~') __builtin_trap();
    return 0;
}
