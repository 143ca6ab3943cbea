/*
 * Turns a command line, or the query part of a web page's address, into an Options value, and
 * builds the help text. The rows of a static table hold pointers to members of Options, so one
 * generic setter per kind of value can fill any field. parse_options stores the arguments one by
 * one through take_option and calls check_conflicts once they are all in; parse_page_options
 * splits and decodes a query and stores each parameter as it comes. A failure travels up as false
 * with its message in `error`, and the Options may then be partly filled.
 */
#include "app/options.h"

#include "app/start.h"
#include "base/excerpt.h"
#include "base/number.h"
#include "base/shown_text.h"
#include "hosts/common/host_settings.h"

#include <cstring>

// The help lines are for --help alone: the browser build, which never prints it, leaves them
// out of what a page sends.
#ifdef __EMSCRIPTEN__
#define HELP(text) ""
#else
// Either form yields a string literal and never null, so the walk over a row's help in help_text
// needs no null test; with the empty form it ends at once.
#define HELP(text) text
#endif

namespace {

using Kind = OptionSlot::Kind;

// The slots and the details of the rows, by what they are.
constexpr OptionSlot flag(bool Options::*on) {
    // The members not named here keep their defaults, so the other member pointers stay null.
    // `kind` says which pointer may be followed: reading slot.text of a flag row would go through
    // a null member pointer.
    return {.kind = Kind::flag, .on = on};
}
constexpr OptionSlot host(HostKind kind) {
    // Several rows share the one field Options::host, each with its own value. Such an option
    // therefore counts as given when the field equals the row's host.
    return {.kind = Kind::host, .host = kind};
}
constexpr OptionSlot text(std::optional<std::string> Options::*field, Kind kind = Kind::text) {
    // A value that may be left out is stored in the same type of field as a required one; the kind
    // changes only how take_option looks for the value.
    return {.kind = kind, .text = field};
}
constexpr OptionSlot number(std::optional<int> Options::*field, int low, int high,
                            const char* takes) {
    // The bounds serve twice: parse_bounded judges the value by them, and number_range prints
    // them. `takes` has to read well after "takes", as in "takes a number from 0 to 100".
    return {.kind = Kind::number, .number = field, .low = low, .high = high, .takes = takes};
}
constexpr OptionSlot words(std::vector<std::string> Options::*field, int count, const char* takes) {
    // `count` must be at least 1: option_given tells a row of words from its vector not being
    // empty. `takes` follows "needs" in the message here, not "takes".
    return {.kind = Kind::words, .words = field, .count = count, .takes = takes};
}

constexpr OptionDetails short_name(const char* name) {
    // The name includes its dash, as option_named compares it with the whole argument.
    return {.alias = name};
}
// A file the run reads, named so in messages; with `folder`, it may be a folder of files that
// the run reads, whose name it then has.
constexpr OptionDetails reads(const char* what, const char* folder = nullptr) {
    return {.file = OptionFile::input, .what = what, .folder = folder};
}
constexpr OptionDetails writes() {
    return {.file = OptionFile::output};
}
constexpr OptionDetails needing(const char* options, OptionDetails d = {}) {
    // The details come in by value and keep what they already hold, so calls nest:
    // needing("--check", reads("the file explained")) gives a row that both needs --check and
    // names an input. The names in `options` are split at single blanks by needs_met.
    d.needs = options;
    return d;
}
constexpr OptionDetails in_page(const char* parameter) {
    // Meant for rows of flags and numbers: take_page_option handles a row that is not a flag as a
    // number, so a text row with a page name would go through a null `number` pointer. The name
    // has no dashes, as the address writes it.
    return {.page = parameter};
}

using G = OptionGroup;
using U = OptionUse;

// One row an option. A new option is a row here and a field of Options, which the entry
// point hands on; the test of the option table holds --help, the manual page and the README
// to these rows.
const OptionRow options[] = {
    {"--terminal", nullptr, G::display, U::run,
     HELP("run in this terminal (the default when started from one)"), host(HostKind::terminal)},
    {"--window", nullptr, G::display, U::run,
     HELP("run in a window of its own (the default with a display and no terminal)"),
     host(HostKind::window)},
    {"--mono", nullptr, G::display, U::run,
     HELP("show the screen as a display without colour does (start-up mode 7)"),
     flag(&Options::mono), in_page("mono")},
    {"--no-mouse", nullptr, G::display, U::run, HELP("run without a mouse"),
     flag(&Options::no_mouse), in_page("no-mouse")},
    {"--quiet", nullptr, G::display, U::run, HELP("no sound, and nothing read aloud"),
     flag(&Options::quiet), in_page("quiet")},
    {"--volume", "N", G::display, U::run,
     HELP("the sound's volume, 0 (silent) to 100 (the default is 60)"),
     number(&Options::volume, 0, 100, "a number"), in_page("volume")},
    {"--lessons", "DIR", G::display, U::any,
     HELP("read the lessons and articles from DIR; LESSONS-UK: those in\n"
          "British usage that come with Quillby, read in a British voice"),
     text(&Options::lessons)},
    {"--start", "learn:N | practice:N | apply:N | review | placement", G::display, U::run,
     HELP("after the title, start in that activity on lesson or article N, in\n"
          "review, or in the check of every rule (for a new pupil)"),
     text(&Options::start)},

    {"--narrow", nullptr, G::accessibility, U::run,
     HELP("in a terminal, one column per cell: the view for screen readers and\n"
          "braille lines, where words read as words"),
     flag(&Options::narrow)},
    {"--no-blink", nullptr, G::accessibility, U::run,
     HELP("marked letters show on a bright background instead of blinking"),
     flag(&Options::no_blink), in_page("no-blink")},
    {"--contrast", nullptr, G::accessibility, U::run,
     HELP("colours with strong contrast, marks set apart by lightness (the window,\n"
          "a terminal of 256 colours, --png)"),
     flag(&Options::contrast), in_page("contrast")},
    {"--font", "pc | reading", G::accessibility, U::run,
     HELP("the screen's letters: the PC's (the default), or reading: letters of\n"
          "clearer shapes with the lines further apart (the window, --png)"),
     text(&Options::font)},
    {"--no-speech", nullptr, G::accessibility, U::run,
     HELP("R reads nothing aloud (the speaker still sounds)"), flag(&Options::no_speech),
     in_page("no-speech")},
    {"--speech-rate", "N", G::accessibility, U::run,
     HELP("read aloud at N words a minute, 80 to 450 (default 175)"),
     number(&Options::speech_rate, speech_rate_min, speech_rate_max, "words a minute"),
     in_page("speech-rate")},

    {"--check", "[DIR]", G::teachers, U::tool,
     HELP("check the lesson and article files in DIR and report each problem"),
     text(&Options::check, Kind::maybe_text)},
    {"--explain", "FILE", G::teachers, U::any,
     HELP("with --check: list each capital of the lesson or article FILE\n"
          "with the rule it was given"),
     text(&Options::explain), needing("--check", reads("the file explained"))},
    {"--worksheet", "lesson N | article N", G::teachers, U::tool,
     HELP("print a worksheet with its answer key"),
     words(&Options::worksheet, 2, "a kind (lesson or article) and a number")},
    {"--results", "FILE", G::teachers, U::run,
     HELP("append a row to the CSV file FILE for every score and finished lesson;\n"
          "with a folder, to the pupil's own file in it (a class folder)"),
     text(&Options::results), reads("the results file", "the class folder")},
    {"--pupil", "NAME", G::teachers, U::run,
     HELP("the pupil's name in the results (default: the login name)"), text(&Options::pupil),
     needing("--results")},
    {"--report", "FILE", G::teachers, U::tool,
     HELP("a table per pupil of the results in FILE (a file, or a class folder)"),
     text(&Options::report), reads("the results file", "the class folder")},
    {"--html", "OUT", G::teachers, U::any,
     HELP("with --report or --worksheet: write it to OUT as a web page to print"),
     text(&Options::html), needing("--report --worksheet", writes())},
    {"--class", "LIST", G::teachers, U::any,
     HELP("the class list LIST (a name a line, or a CSV file with a name column):\n"
          "with --results the pupil takes their name from it at the start; with\n"
          "--report, who has no rows yet, and who is not on the list"),
     text(&Options::class_list), needing("--report --results", reads("the class list"))},
    {"--xapi", "URL", G::teachers, U::any,
     HELP("with --report: send the rows not sent before to the learning record\n"
          "store at URL (https://) as xAPI statements; its KEY:SECRET from\n"
          "$QUILLBY_XAPI_KEY or from --xapi-key-file FILE"),
     text(&Options::xapi), needing("--report")},
    {"--xapi-key-file", "FILE", G::teachers, U::any,
     HELP("read the store's KEY:SECRET from the first line of FILE"), text(&Options::xapi_key_file),
     needing("--xapi", reads("the store's key"))},
    {"--xapi-ca", "FILE", G::teachers, U::any,
     HELP("trust the authorities in FILE for the store (a school's own certificate)"),
     text(&Options::xapi_ca), needing("--xapi", reads("the store's authorities"))},
    {"--xapi-home", "URL", G::teachers, U::any,
     HELP("the school's site: the home of the pupils' accounts and of the lessons'\n"
          "addresses in the statements (default: the store's own address)"),
     text(&Options::xapi_home), needing("--xapi")},
    {"--xapi-timeout", "S", G::teachers, U::any,
     HELP("give up on a store that has not answered in S seconds (default 30)"),
     number(&Options::xapi_timeout, 1, 600, "seconds"), needing("--xapi")},

    {"--headless", nullptr, G::scripted, U::run,
     HELP("no display: virtual time, input from a key script"), host(HostKind::headless)},
    {"--keys", "SCRIPT", G::scripted, U::scripted,
     HELP("the key script, tokens separated by blanks"), text(&Options::keys)},
    {"--keys-file", "FILE", G::scripted, U::scripted, HELP("read the key script from FILE"),
     text(&Options::keys_file), reads("the key script")},
    {"--dump", "FILE", G::scripted, U::scripted,
     HELP("at the end, write the screen to FILE as text"), text(&Options::dump), writes()},
    {"--sound-log", "FILE", G::scripted, U::scripted,
     HELP("write every change of the speaker to FILE"), text(&Options::sound_log), writes()},
    {"--png", "FILE", G::scripted, U::scripted,
     HELP("at the end, write the screen to FILE as a picture"), text(&Options::png), writes()},
    {"--speech-log", "FILE", G::scripted, U::scripted,
     HELP("write every word read aloud to FILE, one line each: TICK say WORD"),
     text(&Options::speech_log), writes()},

    {"--help", nullptr, G::general, U::any, HELP("show this help"), flag(&Options::help),
     short_name("-h")},
    {"--version", nullptr, G::general, U::any, HELP("show the version"), flag(&Options::version)},
};

// Options that each make sense but not together, and why.
struct Apart {
    // Both names must be names of rows in the table, since kept_apart follows the result of
    // option_named without a null test.
    const char* one;
    const char* other;
    // Ends the message after a colon, so it is a clause without a full stop.
    const char* why;
};
// needs_met alone would let these pairs through, because both options can rest on the same third
// one: --class and --xapi are each content with --report, for example.
const Apart apart[] = {
    {"--class", "--xapi", "the store gets the rows only"},
    {"--class", "--pupil", "with a class list the pupil takes their name from it"},
    {"--xapi", "--html", "send the rows, or write the page"},
};

// Each part of --help: its heading, and what follows its options.
struct GroupText {
    OptionGroup group;
    // Null for a part without a heading; its options then follow the blank line directly.
    const char* heading;
    // Appended as it is, so it must be "" and not null when nothing follows.
    const char* after;
};
// The parts are printed in this order. A new OptionGroup needs a row here, or help_text passes
// over the options in it.
const GroupText group_texts[] = {
    {G::display, "Display:", ""},
    {G::accessibility, "Accessibility:", ""},
    {G::teachers, "Teachers:", ""},
    {G::scripted, "Scripted runs and tests:",
     HELP("\nKey script tokens: Enter Esc Space Tab Backspace Home End Left Right Up Down PgUp "
          "PgDn\n  Ins Del C-Left C-Right F1..F10, A-x (Alt with a letter), a single character, "
          "\"text\",\n  click:C,R rclick:C,R mclick:C,R dclick:C,R move:C,R down:C,R up:C,R, "
          "wait:MS\n")},
    {G::general, nullptr, ""},
};

// The column of --help where the help lines start.
constexpr size_t help_column = 22;

// The result is false in every case, so that a caller can set the message and fail in one return
// statement.
bool given_twice(const std::string& name, std::string& error) {
    error = "option " + name + " may be given only once";
    return false;
}

// The same host given again is accepted, as it changes nothing: "--window --window" passes, while
// "--window --terminal" is refused because the field already holds another host than automatic.
bool set_host(const OptionRow& option, Options& o, std::string& error) {
    if (o.host != HostKind::automatic && o.host != option.slot.host) {
        error = "only one of --headless, --terminal and --window may be given";
        return false;
    }
    o.host = option.slot.host;
    return true;
}

// "takes a number from 0 to 100", as the command line and the page say it.
std::string number_range(const OptionSlot& slot) {
    return std::string("takes ") + slot.takes + " from " + std::to_string(slot.low) + " to " +
           std::to_string(slot.high);
}

// A value for a row of a kind that takes one; false with the message in `error`.
bool set_value(const OptionRow& option, const std::string& value, Options& o, std::string& error) {
    const OptionSlot& slot = option.slot;
    // Tested before anything is stored, so the first value is still in place when the second is
    // refused. An empty value counts as given too: "--pupil= --pupil=Ann" is an error.
    if (option_given(option, o)) return given_twice(option.name, error);
    // Rows of the kinds text and maybe_text both store the string unjudged; take_option sends no
    // flag, host or words here.
    if (slot.kind != Kind::number) {
        o.*slot.text = value;
        return true;
    }
    int n = 0;
    // The number goes to a local first, and the field is set only after the bounds have been
    // passed. "--volume 150" leaves the volume unset and reports that the option takes a number
    // from 0 to 100.
    if (!parse_bounded(value, slot.low, slot.high, n)) {
        error = std::string("option ") + option.name + " " + number_range(slot) + ", not " +
                excerpt(value);
        return false;
    }
    o.*slot.number = n;
    return true;
}

// An option without a value: a switch, or the host to run on.
bool set_switch(const OptionRow& option, bool inline_value, Options& o, std::string& error) {
    // Any '=' is refused, even in "--mono=" or "--mono=0". The page's address differs here: it
    // accepts ?mono=0.
    if (inline_value) {
        error = std::string("option ") + option.name + " takes no value";
        return false;
    }
    if (option.slot.kind == Kind::host) return set_host(option, o, error);
    // Setting a switch again has no effect, so a repeated flag is not an error, unlike a repeated
    // value.
    o.*option.slot.on = true;
    return true;
}

// The words after the option; `i` is left on the last.
bool take_words(const OptionRow& option, int argc, char** argv, int& i, bool inline_value,
                Options& o, std::string& error) {
    const OptionSlot& slot = option.slot;
    // The last word would be at index i + count, which must be below argc. For "--worksheet lesson
    // 3" argc is 4 and i is 1, so 3 < 4 passes; without the "3" argc is 3 and the option is
    // refused. The words cannot be joined with '=' either.
    if (inline_value || i + slot.count >= argc) {
        error = std::string("option ") + option.name + " needs " + slot.takes;
        return false;
    }
    if (option_given(option, o)) return given_twice(option.name, error);
    (o.*slot.words).assign(argv + i + 1, argv + i + 1 + slot.count);
    // Leaves `i` on the last word; the loop in parse_options then steps past it.
    i += slot.count;
    return true;
}

// One argument that begins with "--" (and those it takes after it); `i` is left on the last
// argument used.
bool take_option(int argc, char** argv, int& i, Options& o, std::string& error) {
    std::string arg = argv[i], name = arg, value;
    bool inline_value = false;
    // The first '=' splits, so later ones belong to the value: "--keys=a=b" gives the name
    // "--keys" and the value "a=b". `inline_value` keeps "--pupil=", an empty value, apart from
    // "--pupil", which has none yet.
    if (size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        inline_value = true;
    }
    const OptionRow* option = option_named(name);
    if (!option) {
        error = "unknown option " + excerpt(arg);
        return false;
    }
    switch (option->slot.kind) {
    case Kind::flag:
    case Kind::host: return set_switch(*option, inline_value, o, error);
    case Kind::words: return take_words(*option, argc, argv, i, inline_value, o, error);
    case Kind::maybe_text:
        // The value may be left out: the next argument is taken when it is not an option.
        if (!inline_value && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
            value = argv[++i];
        // With no value found the option is stored as an empty string, which option_given still
        // counts as given. That is how "--check" alone differs from no --check.
        return set_value(*option, value, o, error);
    case Kind::text:
    case Kind::number:
        // Unlike the kind above, these need a value and take the next argument whatever it begins
        // with: "--keys --mono" makes "--mono" the key script. "--pupil=" gets past this test with
        // an empty value.
        if (!inline_value && i + 1 >= argc) {
            error = "option " + name + " needs a value";
            return false;
        }
        if (!inline_value) value = argv[++i];
        return set_value(*option, value, o, error);
    }
    // The switch covers each kind and returns in each case; this satisfies the return type for a
    // value outside the enumeration.
    return false;
}

// The teacher's tool given, or null; false when two are.
bool one_tool(const Options& o, const OptionRow*& tool, std::string& error) {
    tool = nullptr;
    for (const OptionRow& option : options) {
        if (option.use != U::tool || !option_given(option, o)) continue;
        // The loop follows the table and not the command line, so "--report F --check" is reported
        // as "--check and --report". `tool` points into the static table and stays valid after the
        // call.
        if (tool) {
            error = std::string(tool->name) + " and " + option.name + " cannot be given together";
            return false;
        }
        tool = &option;
    }
    return true;
}

// A teacher's tool does one thing: what only a run of the lessons uses would be left unused
// beside it without a word.
bool alone_with_tool(const Options& o, const OptionRow& tool, std::string& error) {
    // Holds the first such option in table order. A host option counts as well, so --window beside
    // --report is refused. --lessons has the use `any` and is passed over by the loop, which is
    // why it gets tests of its own below.
    const char* unused = nullptr;
    for (const OptionRow& option : options)
        if (!unused && (option.use == U::run || option.use == U::scripted) &&
            option_given(option, o))
            unused = option.name;
    // The report reads no lessons.
    if (!unused && o.lessons && o.report) unused = "--lessons";
    // An empty --check names no folder, so "--check --lessons DIR" passes and only two named
    // folders clash.
    if (!unused && o.lessons && o.check && !o.check->empty()) {
        error =
            "--check " + *o.check + " and --lessons " + *o.lessons + " name two folders; give one";
        return false;
    }
    if (unused) {
        error = std::string(unused) + " is for runs of the lessons, not " + tool.name;
        return false;
    }
    // The first entry is the program's name, which parse_options puts there before any argument,
    // so a size above 1 means that a further word was given. "--report F q" fails and names the
    // "q".
    if (o.program_args.size() > 1) {
        error = std::string(tool.name) + " takes no other words: " + excerpt(o.program_args[1]);
        return false;
    }
    return true;
}

// An option that only works with another: --pupil names whose results --results keeps.
bool needs_met(const Options& o, std::string& error) {
    // Each given option is tested for itself, so a chain holds link by link: --xapi-key-file needs
    // --xapi, and --xapi in turn needs --report.
    for (const OptionRow& option : options) {
        if (!option.details.needs || !option_given(option, o)) continue;
        std::string_view needs = option.details.needs;
        bool met = false;
        // Cuts one name off the front at a time. "--report --worksheet" gives "--report" first and
        // leaves "--worksheet"; no blank is found then, substr takes the whole rest, and the empty
        // view ends the loop. One name that is given is enough.
        while (!needs.empty()) {
            size_t blank = needs.find(' ');
            const OptionRow* needed = option_named(needs.substr(0, blank));
            met = met || (needed && option_given(*needed, o));
            needs = blank == std::string_view::npos ? "" : needs.substr(blank + 1);
        }
        if (met) continue;
        std::string wanted = option.details.needs;
        // Only the last blank becomes " or ", giving "needs --report or --worksheet". A single
        // name has no blank and stays as it is.
        if (size_t blank = wanted.rfind(' '); blank != std::string::npos)
            wanted.replace(blank, 1, " or ");
        error = std::string("option ") + option.name + " needs " + wanted;
        return false;
    }
    return true;
}

bool kept_apart(const Options& o, std::string& error) {
    for (const Apart& a : apart) {
        if (!option_given(*option_named(a.one), o) || !option_given(*option_named(a.other), o))
            continue;
        error = std::string(a.one) + " and " + a.other + " cannot be given together: " + a.why;
        return false;
    }
    return true;
}

// Choices that cannot all be honoured are an error rather than one of them quietly winning.
bool check_conflicts(const Options& o, std::string& error) {
    const OptionRow* tool = nullptr;
    if (!one_tool(o, tool, error)) return false;
    // The tool's check comes before needs_met so that the message helps: for "--report F --pupil
    // Ann" it says that --pupil is for runs of the lessons. needs_met would ask for --results,
    // which is refused beside --report as well.
    if (tool && !alone_with_tool(o, *tool, error)) return false;
    if (!needs_met(o, error) || !kept_apart(o, error)) return false;
    // Only a terminal asked for by name is refused. Without a host option the host is still
    // automatic here, and the font passes.
    if (o.font == "reading" && o.host == HostKind::terminal) {
        error = "--font reading is drawn by the window and --png; a terminal shows its own font";
        return false;
    }
    const OptionRow* scripted = scripted_option(o);
    // Passes with --headless and with the automatic host, so "--dump F" needs no host option,
    // while "--dump F --window" is an error.
    if (scripted && (o.host == HostKind::terminal || o.host == HostKind::window)) {
        error = std::string(scripted->name) + " is for --headless runs, not " +
                (o.host == HostKind::terminal ? "--terminal" : "--window");
        return false;
    }
    return true;
}

// ---- the page's address

// A parameter's text as URLSearchParams gives it: '+' is a blank, %XX the byte XX.
std::string decoded(std::string_view s) {
    // Gives -1 for what is no hex digit, so the caller can test both digits before it uses them.
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Only the two digits are skipped here; the
            // loop's own step passes the '%'.
            out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            // A '%' without two hex digits after it is kept as text, so "50%" and "%zz" come out
            // unchanged.
            out += s[i];
        }
    }
    return out;
}

// Options without a page name are not found here even when the table has them: ?dump=x gives null
// and is treated like a parameter of the page's own.
const OptionRow* page_parameter(std::string_view name) {
    for (const OptionRow& option : options)
        if (option.details.page && name == option.details.page) return &option;
    return nullptr;
}

// The parameters of the page's own that are switched on or off as an option is: the page
// reads them itself, the program only judges their values.
constexpr const char* page_own_flags[] = {"results"};

std::string refusal(const std::string& name, const std::string& value) {
    // Ends in the parameter's name and a blank, for the caller to go on with "takes ...". The name
    // is put in as it stands; callers get here after matching it with a known parameter.
    return "the address's " + page_parameter_text(name, value) + " is refused: ?" + name + " ";
}

// A name alone or with "=1" turns a choice on, "=0" leaves it off; false for another value.
bool page_flag(const std::string& name, const std::string& value, bool& on, std::string& error) {
    // `on` is set in each case, and is false when the value is refused.
    on = value.empty() || value == "1";
    if (on || value == "0") return true;
    error = refusal(name, value) + "takes no value, or 1 to turn it on, 0 to leave it off";
    return false;
}

// A parameter that names an option; false with the message in `error`.
bool take_page_option(const OptionRow& option, const std::string& name, const std::string& value,
                      Options& o, std::string& error) {
    const OptionSlot& slot = option.slot;
    if (slot.kind == Kind::flag) {
        bool on = false;
        if (!page_flag(name, value, on, error)) return false;
        // A flag may be named more than once, and one that is on stays on: "?mono=1&mono=0" leaves
        // mono true.
        o.*slot.on = o.*slot.on || on;
        return true;
    }
    // What is no flag is a number from here on, and a second one is refused rather than replacing
    // the first.
    if (option_given(option, o)) {
        error = "the address names ?" + name + " twice";
        return false;
    }
    int n = 0;
    if (!parse_bounded(value, slot.low, slot.high, n)) {
        error = refusal(name, value) + number_range(slot);
        return false;
    }
    o.*slot.number = n;
    return true;
}

// ?lessons=uk: the lessons in British usage, which the page puts in /LESSONS-UK before the
// program starts; --lessons names the folder.
bool page_lessons(const std::string& name, const std::string& value, Options& o,
                  std::string& error) {
    if (o.lessons) {
        error = "the address names ?lessons twice";
        return false;
    }
    // The match is exact, so ?lessons alone, with an empty value, is refused too.
    if (value != "uk") {
        error = refusal(name, value) + "takes uk, for the lessons in British English";
        return false;
    }
    o.lessons = "/LESSONS-UK";
    return true;
}

// One parameter of the address; one that no option has is left for the page.
bool take_page_parameter(const std::string& name, const std::string& value, Options& o,
                         std::string& error) {
    // These names are no page names in the table; they are written into the field of --start in
    // its own form: ?learn=25 becomes "learn:25" and ?review becomes "review". The number is not
    // judged here. Since all the activities share the field, a second one finds it filled and is
    // refused, even the same one again.
    if (start_activity_named(name)) {
        if (o.start) {
            error = "the address may name only one of ?learn, ?practice, ?apply, ?review and "
                    "?placement";
            return false;
        }
        // ?review and ?placement alone; a number after them is said to be wrong.
        o.start = start_takes_no_number(name) && value.empty() ? name : name + ":" + value;
        return true;
    }
    if (name == "lessons") return page_lessons(name, value, o, error);
    if (const OptionRow* option = page_parameter(name))
        return take_page_option(*option, name, value, o, error);
    // The result is dropped: page_flag is called only to refuse a value that is not empty, "0" or
    // "1".
    bool on = false;
    for (const char* own : page_own_flags)
        if (name == own) return page_flag(name, value, on, error);
    // An unknown name is no error here, in contrast to an unknown "--" option on the command line.
    return true;
}

} // namespace

// Out of line: in the browser build the entry point that calls it can wait, and such a function
// grows with what is inlined into it.
__attribute__((noinline)) bool parse_page_options(std::string_view query, Options& o,
                                                  std::string& error) {
    // Takes the place of argv[0], so the program's arguments begin at index 1 for a page as they
    // do for a command line.
    o.program_args.emplace_back("quillby");
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view part = query.substr(0, end);
        query = end == std::string_view::npos ? "" : query.substr(end + 1);
        // Skips the empty parts that "a&&b" or a trailing '&' leaves.
        if (part.empty()) continue;
        // The query is split first and each piece decoded after, so "%26" and "%3D" in a value
        // stay text instead of acting as '&' and '='. Only the first '=' splits. A part without
        // one gets an empty value, which makes ?mono and ?mono= the same.
        size_t eq = part.find('=');
        std::string value = eq == std::string_view::npos ? "" : decoded(part.substr(eq + 1));
        if (!take_page_parameter(decoded(part.substr(0, eq)), value, o, error)) return false;
    }
    // check_conflicts is not called: what an address can set (flags, volume, speech rate, lessons,
    // start) includes no tool, no host, and no option that needs another or is kept apart from
    // one.
    return true;
}

std::string page_parameter_text(std::string_view name, std::string_view value) {
    constexpr size_t limit = 24;
    // The raw value is cut to 24 bytes before terminal_safe sees it, and the dots depend on the
    // raw length as well: a value of 30 bytes shows its first 24 and "...".
    std::string shown = terminal_safe(value.substr(0, limit));
    if (value.size() > limit) shown += "...";
    return "?" + std::string(name) + "=" + shown;
}

std::span<const OptionRow> option_table() {
    return options;
}

// Compares whole names, so abbreviations are not found. The text after an '=' must be cut off
// before the call.
const OptionRow* option_named(std::string_view name) {
    for (const OptionRow& option : options)
        if (name == option.name || (option.details.alias && name == option.details.alias))
            return &option;
    return nullptr;
}

bool option_given(const OptionRow& option, const Options& o) {
    // Reads the field that the row's kind points to; no separate record of the given options is
    // kept. A text or number counts once its optional holds a value, even an empty string, and a
    // flag only while it is true.
    const OptionSlot& slot = option.slot;
    switch (slot.kind) {
    case Kind::flag: return o.*slot.on;
    case Kind::host: return o.host == slot.host;
    case Kind::text:
    case Kind::maybe_text: return bool(o.*slot.text);
    case Kind::number: return bool(o.*slot.number);
    case Kind::words: return !(o.*slot.words).empty();
    }
    return false;
}

const OptionRow* scripted_option(const Options& o) {
    for (const OptionRow& option : options)
        if (option.use == U::scripted && option_given(option, o)) return &option;
    return nullptr;
}

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
    o.program_args.emplace_back(argc > 0 ? argv[0] : "quillby");
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A single dash makes an option only when the whole argument is a row's alias. "-h" is
        // one, while "-x" goes to the program's arguments. A bare "--" is looked up like any name
        // and reported as unknown.
        bool option = arg.starts_with("--") || (arg.starts_with('-') && option_named(arg));
        if (!option) {
            o.program_args.emplace_back(arg);
            continue;
        }
        // take_option moves `i` past the values it uses, so they are not read again as arguments.
        if (!take_option(argc, argv, i, o, error)) return false;
    }
    // Runs after the loop, so the order in which the options were given does not matter to the
    // checks.
    return check_conflicts(o, error);
}

const char* usage_line() {
    return "Usage: quillby [q] [--terminal|--window|--headless] [--lessons DIR] [OPTION]...";
}

std::string help_text() {
    std::string text = "Usage: quillby [q] [OPTION]...\n"
                       "Teaches when to use capital letters: lessons, practice and articles to "
                       "proofread.\n"
                       "A single argument that begins with q or Q (for example \"quiet\") turns "
                       "the sound off.\n";
    const std::string indent(help_column, ' ');
    for (const GroupText& g : group_texts) {
        text += "\n";
        if (g.heading) text += std::string(g.heading) + "\n";
        // Goes through the whole table once for each part, so rows of one group need not stand
        // together and keep their table order.
        for (const OptionRow& option : options) {
            if (option.group != g.group) continue;
            std::string names = "  ";
            if (option.details.alias) names += std::string(option.details.alias) + ", ";
            names += option.name;
            if (option.value) names += std::string(" ") + option.value;
            // The padding leaves at least two blanks before the help. "  --volume N" has 12
            // characters and gets 10 blanks to reach column 22; "  --xapi-key-file FILE" has 22
            // already, so its help starts on the next line, indented by 22.
            text += names;
            // A name too long for its column puts the help on the next line.
            text += names.size() + 1 < help_column ? std::string(help_column - names.size(), ' ')
                                                   : "\n" + indent;
            // A line break within the help is followed by the same indent, so its further lines
            // start in the help column.
            for (const char* c = option.help; *c; ++c)
                text += *c == '\n' ? "\n" + indent : std::string(1, *c);
            text += "\n";
        }
        text += g.after;
    }
    return text;
}
