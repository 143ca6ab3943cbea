#include "app/run.h"

#include "platform/host.h"
#include "shell/program.h"
#include "sound/effects.h"

#include <exception>

int run_program(const std::vector<std::string>& program_args, bool quiet, std::string& fault) {
    std::vector<char*> argv;
    argv.reserve(program_args.size() + 1);
    for (const std::string& a : program_args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (quiet) sound_enabled = 0;
    int status = 0;
#if __cpp_exceptions
    try {
        quillby_main(int(argv.size() - 1), argv.data());
    } catch (const HostExit& e) {
        if (e.shutdown) program_shutdown();
        status = e.status;
    } catch (const std::exception& e) {
        fault = e.what();
        status = 3;
    }
#else
    // Built without exceptions (the browser's build): its host ends no run early.
    (void)fault;
    quillby_main(int(argv.size() - 1), argv.data());
#endif
    program_release(); // however the run ended, the program holds nothing after it
    return status;
}
