#include "app/options.h"

#include "base/excerpt.h"
#include "base/number.h"

#include <cstring>
#include <utility>

namespace {

bool takes_value(const std::string& name) {
    static const char* const with_value[] = {
        "--keys",    "--keys-file",     "--dump",    "--sound-log",  "--png",
        "--lessons", "--results",       "--pupil",   "--report",     "--html",
        "--volume",  "--explain",       "--start",   "--speech-log", "--speech-rate",
        "--xapi",    "--xapi-key-file", "--xapi-ca", "--xapi-home",  "--xapi-timeout",
        "--class"};
    for (const char* n : with_value)
        if (name == n) return true;
    return false;
}

std::optional<std::string>* value_slot(const std::string& name, Options& o) {
    if (name == "--keys") return &o.keys;
    if (name == "--keys-file") return &o.keys_file;
    if (name == "--dump") return &o.dump;
    if (name == "--sound-log") return &o.sound_log;
    if (name == "--png") return &o.png;
    if (name == "--lessons") return &o.lessons;
    if (name == "--results") return &o.results;
    if (name == "--pupil") return &o.pupil;
    if (name == "--report") return &o.report;
    if (name == "--html") return &o.html;
    if (name == "--explain") return &o.explain;
    if (name == "--start") return &o.start;
    if (name == "--speech-log") return &o.speech_log;
    if (name == "--class") return &o.class_list;
    if (name == "--xapi") return &o.xapi;
    if (name == "--xapi-key-file") return &o.xapi_key_file;
    if (name == "--xapi-ca") return &o.xapi_ca;
    if (name == "--xapi-home") return &o.xapi_home;
    return nullptr;
}

bool set_flag(const std::string& name, Options& o) {
    struct Flag {
        const char* name;
        bool Options::*field;
    };
    static const Flag flags[] = {
        {"--help", &Options::help},           {"--version", &Options::version},
        {"--quiet", &Options::quiet},         {"--mono", &Options::mono},
        {"--no-mouse", &Options::no_mouse},   {"--narrow", &Options::narrow},
        {"--no-blink", &Options::no_blink},   {"--contrast", &Options::contrast},
        {"--no-speech", &Options::no_speech},
    };
    for (const Flag& f : flags) {
        if (name == f.name) {
            o.*f.field = true;
            return true;
        }
    }
    return false;
}

bool set_host(const std::string& name, Options& o, std::string& error) {
    HostKind kind = name == "--headless"   ? HostKind::headless
                    : name == "--terminal" ? HostKind::terminal
                                           : HostKind::window;
    if (o.host != HostKind::automatic && o.host != kind) {
        error = "only one of --headless, --terminal and --window may be given";
        return false;
    }
    o.host = kind;
    return true;
}

// A whole number from 0 (silent) to 100, in digits only.
bool parse_volume(const std::string& value, Options& o, std::string& error) {
    int n = 0;
    if (!parse_bounded(value, 0, 100, n)) {
        error = "option --volume takes a number from 0 to 100, not " + excerpt(value);
        return false;
    }
    o.volume = n;
    return true;
}

// A whole number of words a minute within the range, or an error that gives the range.
bool set_speech_rate(const std::string& value, Options& o, std::string& error) {
    if (o.speech_rate_given) {
        error = "option --speech-rate may be given only once";
        return false;
    }
    o.speech_rate_given = true;
    int rate = 0;
    if (!parse_bounded(value, speech_rate_min, speech_rate_max, rate)) {
        error = "--speech-rate takes words a minute from " + std::to_string(speech_rate_min) +
                " to " + std::to_string(speech_rate_max) + ", not " + excerpt(value);
        return false;
    }
    o.speech_rate = rate;
    return true;
}

// Seconds to wait for a record store's answer: long enough for a slow school line, short
// enough that a store that never answers is said to be so while the teacher waits.
bool parse_xapi_timeout(const std::string& value, Options& o, std::string& error) {
    int n = 0;
    bool digits = !value.empty() && value.size() <= 3;
    for (char c : value) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) n = n * 10 + (c - '0');
    }
    if (!digits || n < 1 || n > 600) {
        error = "option --xapi-timeout takes seconds from 1 to 600, not " + excerpt(value);
        return false;
    }
    o.xapi_timeout = n;
    return true;
}

// A value given twice would leave one of them unused without a word.
bool given_twice(const std::string& name, std::string& error) {
    error = "option " + name + " may be given only once";
    return false;
}

// The first option given that only a run of the lessons uses, or null.
const char* run_only_option(const Options& o) {
    const std::pair<bool, const char*> run_only[] = {
        {bool(o.results), "--results"},
        {bool(o.pupil), "--pupil"},
        {bool(o.start), "--start"},
        {bool(o.keys), "--keys"},
        {bool(o.keys_file), "--keys-file"},
        {bool(o.dump), "--dump"},
        {bool(o.sound_log), "--sound-log"},
        {bool(o.png), "--png"},
        {o.host == HostKind::headless, "--headless"},
        {o.host == HostKind::terminal, "--terminal"},
        {o.host == HostKind::window, "--window"},
        {o.quiet, "--quiet"},
        {bool(o.volume), "--volume"},
        {o.mono, "--mono"},
        {o.no_mouse, "--no-mouse"},
        {o.narrow, "--narrow"},
        {o.no_blink, "--no-blink"},
        {o.contrast, "--contrast"},
        {o.no_speech, "--no-speech"},
        {o.speech_rate_given, "--speech-rate"},
        {bool(o.speech_log), "--speech-log"},
    };
    for (const auto& [given, name] : run_only)
        if (given) return name;
    return nullptr;
}

// Choices that cannot all be honoured are an error rather than one of them quietly winning.
bool check_conflicts(const Options& o, std::string& error) {
    // The teachers' tools each do one thing and start no lesson.
    const char* tools[] = {o.check ? "--check" : nullptr,
                           o.worksheet.empty() ? nullptr : "--worksheet",
                           o.report ? "--report" : nullptr};
    const char* tool = nullptr;
    for (const char* t : tools) {
        if (!t) continue;
        if (tool) {
            error = std::string(tool) + " and " + t + " cannot be given together";
            return false;
        }
        tool = t;
    }
    if (tool) {
        // What only a run of the lessons uses would be left unused without a word.
        const char* unused = run_only_option(o);
        if (!unused && o.lessons && o.report) unused = "--lessons";
        if (!unused && o.lessons && o.check && !o.check->empty()) {
            error = "--check " + *o.check + " and --lessons " + *o.lessons +
                    " name two folders; give one";
            return false;
        }
        if (unused) {
            error = std::string(unused) + " is for runs of the lessons, not " + tool;
            return false;
        }
        if (o.program_args.size() > 1) {
            error = std::string(tool) + " takes no other words: " + excerpt(o.program_args[1]);
            return false;
        }
    }
    if (o.pupil && !o.results) {
        error = "option --pupil needs --results";
        return false;
    }
    const char* scripted = o.keys         ? "--keys"
                           : o.keys_file  ? "--keys-file"
                           : o.dump       ? "--dump"
                           : o.sound_log  ? "--sound-log"
                           : o.png        ? "--png"
                           : o.speech_log ? "--speech-log"
                                          : nullptr;
    if (scripted && (o.host == HostKind::terminal || o.host == HostKind::window)) {
        error = std::string(scripted) + " is for --headless runs, not " +
                (o.host == HostKind::terminal ? "--terminal" : "--window");
        return false;
    }
    return true;
}

} // namespace

// Out of line: in the browser build the entry point that calls it can wait, and such a function
// grows with what is inlined into it.
__attribute__((noinline)) bool parse_options(int argc, char** argv, Options& o,
                                             std::string& error) {
    o.program_args.emplace_back(argc > 0 ? argv[0] : "quillby");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            o.program_args.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        bool inline_value = false;
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        if (name == "--headless" || name == "--terminal" || name == "--window") {
            if (inline_value || !set_host(name, o, error)) {
                if (error.empty()) error = "option " + name + " takes no value";
                return false;
            }
        } else if (takes_value(name)) {
            if (!inline_value) {
                if (i + 1 >= argc) {
                    error = "option " + name + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
            if (name == "--volume") {
                if (o.volume) return given_twice(name, error);
                if (!parse_volume(value, o, error)) return false;
                continue;
            }
            if (name == "--speech-rate") {
                if (!set_speech_rate(value, o, error)) return false;
                continue;
            }
            if (name == "--xapi-timeout") {
                if (o.xapi_timeout) return given_twice(name, error);
                if (!parse_xapi_timeout(value, o, error)) return false;
                continue;
            }
            std::optional<std::string>& slot = *value_slot(name, o);
            if (slot) return given_twice(name, error);
            slot = value;
        } else if (name == "--check") {
            // The directory is optional: take the next argument when it is not an option.
            if (!inline_value && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                value = argv[++i];
            if (o.check) return given_twice(name, error);
            o.check = value;
        } else if (name == "--worksheet") {
            if (i + 2 >= argc) {
                error = "option --worksheet needs a kind (lesson or article) and a number";
                return false;
            }
            if (!o.worksheet.empty()) return given_twice(name, error);
            o.worksheet = {argv[i + 1], argv[i + 2]};
            i += 2;
        } else if (inline_value || !set_flag(name, o)) {
            error = inline_value && set_flag(name, o) ? "option " + name + " takes no value"
                                                      : "unknown option " + excerpt(arg);
            return false;
        }
    }
    if (o.explain && !o.check) {
        error = "option --explain needs --check";
        return false;
    }
    if (o.html && !o.report && o.worksheet.empty()) {
        error = "option --html needs --report or --worksheet";
        return false;
    }
    if (o.class_list && o.xapi) {
        error = "--class and --xapi cannot be given together: the store gets the rows only";
        return false;
    }
    if (o.class_list && !o.report && !o.results) {
        error = "option --class needs --report or --results";
        return false;
    }
    if (o.class_list && o.pupil) {
        error = "--class and --pupil cannot be given together: with a class list the pupil "
                "takes their name from it";
        return false;
    }
    if (o.xapi && !o.report) {
        error = "option --xapi needs --report";
        return false;
    }
    if (o.xapi && o.html) {
        error = "--xapi and --html cannot be given together: send the rows, or write the page";
        return false;
    }
    const std::pair<bool, const char*> with_xapi[] = {{bool(o.xapi_key_file), "--xapi-key-file"},
                                                      {bool(o.xapi_ca), "--xapi-ca"},
                                                      {bool(o.xapi_home), "--xapi-home"},
                                                      {bool(o.xapi_timeout), "--xapi-timeout"}};
    for (const auto& [given, name] : with_xapi)
        if (given && !o.xapi) {
            error = std::string("option ") + name + " needs --xapi";
            return false;
        }
    return check_conflicts(o, error);
}

const char* usage_line() {
    return "Usage: quillby [q] [--terminal|--window|--headless] [--lessons DIR] [OPTION]...";
}

const char* help_text() {
    return R"(Usage: quillby [q] [OPTION]...
Teaches when to use capital letters: lessons, practice and articles to proofread.
A single argument that begins with q or Q (for example "quiet") turns the sound off.

Display:
  --terminal          run in this terminal (the default when started from one)
  --window            run in a window of its own (the default with a display and no terminal)
  --mono              show the screen as a display without colour does (start-up mode 7)
  --no-mouse          run without a mouse
  --quiet             no sound, and nothing read aloud
  --volume N          the sound's volume, 0 (silent) to 100 (the default is 60)
  --lessons DIR       read the lessons and articles from DIR
  --start learn:N | practice:N | apply:N
                      after the title, start in that activity on lesson or article N

Accessibility:
  --narrow            in a terminal, one column per cell: the view for screen readers and
                      braille lines, where words read as words
  --no-blink          marked letters show on a bright background instead of blinking
  --contrast          colours with strong contrast, marks set apart by lightness (the window,
                      a terminal of 256 colours, --png)
  --no-speech         R reads nothing aloud (the speaker still sounds)
  --speech-rate N     read aloud at N words a minute, 80 to 450 (default 175)

Teachers:
  --check [DIR]       check the lesson and article files in DIR and report each problem
  --explain F         with --check: list each capital of the lesson or article file F
                      with the rule it was given
  --worksheet lesson N | article N
                      print a worksheet with its answer key
  --results F         append a row to the CSV file F for every score and finished lesson;
                      with a folder F, to the pupil's own file in it (a class folder)
  --pupil NAME        the pupil's name in the results (default: the login name)
  --report F          a table per pupil of the results in F (a file, or a class folder)
  --html OUT          with --report or --worksheet: write it to OUT as a web page to print
  --class F           the class list F (a name a line, or a CSV file with a name column):
                      with --results the pupil takes their name from it at the start; with
                      --report, who has no rows yet, and who is not on the list
  --xapi URL          with --report: send the rows not sent before to the learning record
                      store at URL (https://) as xAPI statements; its KEY:SECRET from
                      $QUILLBY_XAPI_KEY or from --xapi-key-file F
  --xapi-key-file F   read the store's KEY:SECRET from the first line of F
  --xapi-ca F         trust the authorities in F for the store (a school's own certificate)
  --xapi-home URL     the school's site: the home of the pupils' accounts and of the lessons'
                      addresses in the statements (default: the store's own address)
  --xapi-timeout S    give up on a store that has not answered in S seconds (default 30)

Scripted runs and tests:
  --headless          no display: virtual time, input from a key script
  --keys SCRIPT       the key script, tokens separated by blanks
  --keys-file F       read the key script from F
  --dump F            at the end, write the screen to F as text
  --sound-log F       write every change of the speaker to F
  --png F             at the end, write the screen to F as a picture
  --speech-log F      write every word read aloud to F, one line each: TICK say WORD

Key script tokens: Enter Esc Space Tab Backspace Home End Left Right Up Down PgUp PgDn
  Ins Del C-Left C-Right F1..F10, A-x (Alt with a letter), a single character, "text",
  click:C,R rclick:C,R mclick:C,R dclick:C,R move:C,R down:C,R up:C,R, wait:MS

  -h, --help          show this help
  --version           show the version
)";
}
