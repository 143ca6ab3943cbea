// The program's run on a host the PC is attached to, as every entry point makes it.
#pragma once

#include <string>
#include <vector>

// Runs the program with its own arguments (argv[0] first), the speaker silenced for `quiet`.
// A host that ends the run has the shutdown order run when it asks; a fault leaves its text
// in `fault`. Returns the exit status: the host's, 3 for a fault, else 0.
int run_program(const std::vector<std::string>& program_args, bool quiet, std::string& fault);
