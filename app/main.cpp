// The entry point: the host's options, the choice of host, and the run.
#include "app/dump.h"
#include "app/key_file.h"
#include "app/lessons_dir.h"
#include "app/options.h"
#include "app/outputs.h"
#include "app/run.h"
#include "app/start.h"
#include "base/excerpt.h"
#include "base/output_file.h"
#include "hosts/common/audio.h"
#include "hosts/common/png.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_script.h"
#include "hosts/sdl/window_host.h"
#include "hosts/terminal/terminal_host.h"
#include "lessons/results.h"
#include "lessons/store.h"
#include "platform/host.h"
#include "shell/program.h"
#include "tools/check.h"
#include "tools/check_capitals.h"
#include "tools/class_list.h"
#include "tools/pupil_name.h"
#include "tools/report.h"
#include "tools/results_file.h"
#include "tools/worksheet.h"
#include "tools/xapi_send.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#ifndef QUILLBY_VERSION
#define QUILLBY_VERSION "0.0.0"
#endif

namespace {

// A wrong command line gets the usage line after its message; other errors are one line.
int fail(const std::string& message, bool with_usage = false) {
    std::fprintf(stderr, "quillby: %s\n", message.c_str());
    if (with_usage) std::fprintf(stderr, "%s\n", usage_line());
    return 2;
}

// Standard input, output and error closed at start are held open on /dev/null, so that no file
// the program opens later takes their place (and a dump is not written over by messages).
// Standard output remembers it was closed: what was to be printed there is then lost.
bool stdout_closed = false;

void hold_standard_streams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) stdout_closed = true;
        int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) close(held);
    }
}

// What was printed on standard output reached it, or the run fails saying why.
int finish_stdout(int status) {
    errno = 0;
    int failure = std::fflush(stdout) != 0 ? errno : 0;
    if (!failure && std::ferror(stdout)) failure = EIO;
    if (stdout_closed) failure = EBADF;
    if (!failure) return status;
    std::fprintf(stderr, "quillby: cannot write to standard output: %s\n", std::strerror(failure));
    return 2;
}

// The headless host for scripted options, else the terminal on a terminal, else a window
// where there is a display; or the host asked for. `language`: the English of the lessons in
// use, which the voice reads them in.
std::unique_ptr<Host> make_host(const Options& o, const std::string& language, std::string& error) {
    HostSettings settings = host_settings(o);
    settings.speech_language = language;
    HostKind kind = o.host;
    if (kind == HostKind::automatic && scripted_option(o)) kind = HostKind::headless;
    if (kind == HostKind::automatic) {
        if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
            kind = HostKind::terminal;
        else if (window_display_available())
            kind = HostKind::window;
    }
    switch (kind) {
    case HostKind::headless: {
        HeadlessOptions h{host_settings(o), {}};
        std::string script;
        if (o.keys_file && !read_key_file(*o.keys_file, script, error)) return nullptr;
        if (o.keys) script += (script.empty() ? "" : " ") + *o.keys;
        if (!parse_key_script(script, h.script, error)) return nullptr;
        return std::make_unique<HeadlessHost>(std::move(h));
    }
    case HostKind::terminal:
        if (o.font == "reading") {
            error = "--font reading is drawn by the window and --png; a terminal shows its own "
                    "font (use --window)";
            return nullptr;
        }
        if (!isatty(STDIN_FILENO)) {
            error = "--terminal reads the keys from the terminal, and standard input is not one";
            return nullptr;
        }
        return make_terminal_host(settings, error);
    case HostKind::window: return make_window_host(settings, error);
    case HostKind::automatic: break;
    }
    error = "no terminal or display to run on; use --headless for a scripted run";
    return nullptr;
}

// Where the results of the pupil taken from the class list go, and why the last name taken
// could not have them, said when the run ends.
std::string chosen_results, chosen_refused;

std::string open_chosen_results(const std::string& pupil) {
    std::string error;
    if (!results_file_open(chosen_results, pupil, error)) {
        chosen_refused = error;
        return error;
    }
    chosen_refused.clear();
    results_file_load_marks();
    return "";
}

// The rows of the results sent to a record store; its address, key and site checked first.
int send_to_store(const Options& o) {
    XapiSend send;
    std::string error;
    if (!xapi_endpoint(*o.xapi, send.endpoint, error) ||
        !xapi_key(o.xapi_key_file.value_or(""), send.key, error))
        return fail(error);
    if (o.xapi_home) {
        send.home = *o.xapi_home;
        if (send.home.rfind("https://", 0) != 0 && send.home.rfind("http://", 0) != 0)
            return fail("--xapi-home takes the school's site, beginning with https:// or http://");
        if (send.home.back() != '/') send.home += '/';
    }
    send.ca_file = o.xapi_ca.value_or("");
    send.timeout_seconds = o.xapi_timeout.value_or(30);
    return xapi_send_results(*o.report, send, stdout, stderr);
}

// What was asked for is written however the run ended; each output that fails says why.
int write_outputs(const Options& o) {
    int status = 0;
    auto failed = [&](const std::string& path, const std::string& error) {
        std::fprintf(stderr, "quillby: cannot write %s: %s\n", path.c_str(), error.c_str());
        status = 1;
    };
    std::string error;
    if (o.dump &&
        !write_output_file(*o.dump, screen_dump(pc_screen(), pc_interrupts_delivered()), error))
        failed(*o.dump, error);
    if (o.sound_log && !write_output_file(*o.sound_log, sound_log_text(pc_sound_log()), error))
        failed(*o.sound_log, error);
    if (o.speech_log && !write_output_file(*o.speech_log, sound_log_text(pc_speech_log()), error))
        failed(*o.speech_log, error);
    if (o.png && !write_screen_png(*o.png, pc_screen(), error, host_settings(o).look))
        failed(*o.png, error);
    return status;
}

int run(const Options& o, Host& host) {
    if (o.volume) audio_set_volume(*o.volume);
    std::string fault;
    return run_on_host(host, o, fault, [&] {
        if (!fault.empty()) std::fprintf(stderr, "quillby: %s\n", fault.c_str());
        return write_outputs(o);
    });
}

// A teacher's tool: the checker, the report (or the rows sent to a record store) or a
// worksheet, each alone.
int run_tool(const Options& o) {
    std::string error;
    if (o.check && o.explain) return finish_stdout(explain_capitals(*o.explain, stdout, stderr));
    if (o.check) {
        std::optional<std::string> named = o.lessons;
        if (!o.check->empty()) named = *o.check;
        LessonsLookup lookup = find_lessons(named);
        if (!lookup.found) return fail(lessons_missing_message(lookup));
        if (!lookup.unreadable.empty()) return fail(lessons_empty_message(lookup));
        return finish_stdout(check_lessons(lookup.dir, stdout));
    }
    if (o.report && o.xapi) return finish_stdout(send_to_store(o));
    if (o.report) {
        if (!outputs_safe(o, "", error)) return fail(error);
        ReportClassList class_list;
        if (o.class_list) {
            class_list.path = *o.class_list;
            if (!class_list_read(class_list.path, class_list.names, stderr)) return 2;
        }
        return finish_stdout(report_results(*o.report, o.html, stdout, stderr,
                                            o.class_list ? &class_list : nullptr));
    }
    LessonsLookup lookup = find_lessons(o.lessons);
    if (!lookup.found) return fail(lessons_missing_message(lookup));
    if (!lookup.unreadable.empty()) return fail(lessons_empty_message(lookup));
    if (!outputs_safe(o, lookup.dir, error)) return fail(error);
    return finish_stdout(
        print_worksheet(lookup.dir, o.worksheet[0], o.worksheet[1], o.html, stdout, stderr));
}

// The results file is opened before the screen changes, so that a file that cannot be written
// stops the start with nothing but its message; with a class list the pupil takes their name
// from the class on the screen, and the results are opened then. False with `error`, or with
// it empty when the class list said what was wrong.
bool open_results(const Options& o, std::string& error) {
    if (o.class_list) {
        std::vector<ClassName> names;
        if (!class_list_read(*o.class_list, names, stderr)) return false;
        std::vector<std::string> offered;
        offered.reserve(names.size());
        for (ClassName& n : names) offered.push_back(std::move(n.name));
        chosen_results = *o.results;
        results_offer_pupils(std::move(offered), open_chosen_results);
        return true;
    }
    std::string pupil = o.pupil ? *o.pupil : login_name();
    if (pupil.empty()) {
        error = "cannot tell the pupil's login name: give --pupil NAME";
        return false;
    }
    if (!pupil_name_valid(pupil, error) || !results_file_open(*o.results, pupil, error))
        return false;
    results_file_load_marks();
    return true;
}

// What a run of the lessons needs before the screen changes: a bad name, an output over an
// input, results that cannot be kept or a link that leads nowhere stops the start with nothing
// but its message.
bool prepare_run(const Options& o, const LessonsLookup& lookup, std::string& error) {
    if (o.pupil && !pupil_name_valid(*o.pupil, error)) return false;
    if (!outputs_safe(o, lookup.dir, error)) return false;
    if (o.results && !open_results(o, error)) return false;
    if (o.font && *o.font != "pc" && *o.font != "reading") {
        error = "option --font takes pc or reading, not " + excerpt(*o.font);
        return false;
    }
    if (o.start) {
        StartIn start;
        if (!start_parse_option(*o.start, lookup.dir, start, error)) {
            error = "--start " + *o.start + ": " + error;
            return false;
        }
        program_start_in(start.choice, start.number);
    }
    return true;
}

int run_lessons(const Options& o) {
    LessonsLookup lookup = find_lessons(o.lessons);
    std::string error;
    if (!prepare_run(o, lookup, error)) return error.empty() ? 2 : fail(error);
    // The program runs on without lessons (each one shows its notice), but the terminal says
    // where it looked before the screen starts.
    if (!lookup.found || lookup.empty) {
        std::string why =
            lookup.found ? lessons_empty_message(lookup) : lessons_missing_message(lookup);
        std::fprintf(stderr, "quillby: %s; each lesson will show a notice\n", why.c_str());
    }
    lessons_set_dir(lookup.dir);
    std::unique_ptr<Host> host = make_host(o, lessons_language(lookup.dir), error);
    if (!host) {
        results_file_close(stderr);
        return fail(error);
    }
    // A signal that ends the run ends it while a row waits for the lock, too.
    results_file_on_wait([&host] { host->check_exit(); });
    int status = run(o, *host);
    results_file_on_wait(nullptr);
    host.reset();
    // A row lost to a full disk did not stop the lesson; it is said now, on the terminal.
    int lost = results_file_close(stderr);
    if (!chosen_refused.empty()) {
        std::fprintf(stderr, "quillby: %s\n", chosen_refused.c_str());
        lost = 2;
    }
    return status ? status : lost;
}

} // namespace

int main(int argc, char** argv) {
    hold_standard_streams();
    // Whole outputs in one buffer: a write that fails at the end says its own reason (a full
    // disk), where a failure inside a smaller buffer's flushes would leave only "an error".
    static char stdout_buffer[1 << 16];
    std::setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
    Options options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) return fail(error, true);
    if (options.help) {
        std::fputs(help_text().c_str(), stdout);
        return finish_stdout(0);
    }
    if (options.version) {
        std::printf("quillby %s\n", QUILLBY_VERSION);
        return finish_stdout(0);
    }
    if (options.lessons && options.lessons->empty())
        return fail("--lessons needs the name of a folder", true);
    if (options.check || options.report || !options.worksheet.empty()) return run_tool(options);
    return run_lessons(options);
}
