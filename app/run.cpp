#include "app/run.h"

#include "lessons/mastery.h"
#include "shell/program.h"
#include "sound/effects.h"

#include <ctime>
#include <exception>
#include <vector>

namespace {

// Today in the pupil's own time zone, as the rows' dates are written: review spaces what it
// brings back over these days.
int32_t local_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return mastery_day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Runs the program with its own arguments, argv[0] first.
int run_program(const std::vector<std::string>& program_args, std::string& fault) {
    std::vector<char*> argv;
    argv.reserve(program_args.size() + 1);
    for (const std::string& a : program_args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    mastery_set_today(local_day());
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

} // namespace

HostSettings host_settings(const Options& o) {
    HostSettings s;
    s.mono = o.mono;
    s.mouse = !o.no_mouse;
    s.look.no_blink = o.no_blink;
    s.look.contrast = o.contrast;
    s.look.reading_font = o.font == "reading";
    s.speech = !o.no_speech && !o.quiet;
    s.speech_rate = o.speech_rate.value_or(speech_rate_default);
    s.narrow = o.narrow;
    return s;
}

int run_on_host(Host& host, const Options& o, std::string& fault,
                const std::function<int()>& at_end) {
    pc_attach(&host);
    pc_set_sound_log(bool(o.sound_log));
    pc_set_speech_log(bool(o.speech_log));
    if (o.quiet) sound_enabled = 0;
    int status = run_program(o.program_args, fault);
    int ended = at_end ? at_end() : 0;
    pc_detach();
    return status ? status : ended;
}
