// The program run in this process, on the host already attached to the PC, as the entry point
// runs it: for tests and benchmarks that look at what a host sees along the way.
#pragma once

#include "platform/host.h"
#include "shell/program.h"

// Runs the program with the argument "q" (the speaker silent) when `quiet`; true when it
// quit, false when the host ended the run (a key script that ran out).
inline bool run_program_here(bool quiet) {
    static char name[] = "quillby";
    static char q[] = "q";
    char* argv[] = {name, q, nullptr};
    try {
        quillby_main(quiet ? 2 : 1, argv);
        return true;
    } catch (const HostExit&) {
        return false;
    }
}
