// The command line: the host's options (those that begin with "--") and the program's own
// arguments, which are left for the program's entry point. Every option is one row of one
// table (options.cpp), which the parser, --help, the checks of what goes together, the page's
// address and the test of the manual page and the README read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class HostKind { automatic, headless, terminal, window };

struct Options {
    HostKind host = HostKind::automatic;
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool mono = false;
    bool no_mouse = false;
    bool narrow = false;
    bool no_blink = false;
    bool contrast = false;
    std::optional<std::string> font; // --font pc|reading
    bool no_speech = false;
    std::optional<int> speech_rate;           // --speech-rate N, words a minute
    std::optional<std::string> speech_log;    // --speech-log F
    std::optional<std::string> keys;          // --keys SCRIPT
    std::optional<std::string> keys_file;     // --keys-file F
    std::optional<std::string> dump;          // --dump F
    std::optional<std::string> sound_log;     // --sound-log F
    std::optional<std::string> png;           // --png F
    std::optional<std::string> lessons;       // --lessons DIR
    std::optional<std::string> check;         // --check [DIR]; empty for the default directory
    std::vector<std::string> worksheet;       // --worksheet lesson|article N
    std::optional<std::string> results;       // --results F
    std::optional<std::string> pupil;         // --pupil NAME
    std::optional<std::string> report;        // --report F
    std::optional<std::string> html;          // --html F, with --report or --worksheet
    std::optional<std::string> class_list;    // --class F, with --report or --results
    std::optional<std::string> xapi;          // --xapi URL, with --report: send to a record store
    std::optional<std::string> xapi_key_file; // --xapi-key-file F
    std::optional<std::string> xapi_ca;       // --xapi-ca F
    std::optional<std::string> xapi_home;     // --xapi-home URL
    std::optional<int> xapi_timeout;          // --xapi-timeout SECONDS
    std::optional<int> volume;                // --volume N, 0 to 100
    std::optional<std::string> explain;       // --explain F, with --check
    std::optional<std::string> start;         // --start learn:N|practice:N|apply:N
    std::vector<std::string> program_args;    // argv[0] and the arguments without "--"
};

// The part of --help an option is listed in.
enum class OptionGroup : uint8_t { display, accessibility, teachers, scripted, general };

// Where an option may be given.
enum class OptionUse : uint8_t {
    any,      // with a run of the lessons and with a teacher's tool
    run,      // a run of the lessons only: beside a teacher's tool it would be left unused
    scripted, // a run on the headless host only: it chooses that host
    tool,     // a teacher's tool: it does one thing, alone, and starts no lesson
};

// What a file an option names is to the run, for the check that no output is written over
// what the run reads.
enum class OptionFile : uint8_t { none, input, output };

// Where an option's value goes in Options, and what it takes.
struct OptionSlot {
    enum class Kind : uint8_t {
        flag,       // no value
        host,       // no value: the host to run on
        text,       // a value
        maybe_text, // a value, or none when the next argument is an option
        number,     // a whole number from `low` to `high`
        words,      // the next `count` arguments
    };
    Kind kind = Kind::flag;
    bool Options::*on = nullptr;
    HostKind host = HostKind::automatic;
    std::optional<std::string> Options::*text = nullptr;
    std::optional<int> Options::*number = nullptr;
    std::vector<std::string> Options::*words = nullptr;
    int low = 0, high = 0, count = 0;
    const char* takes = nullptr; // what a number or the words are, for messages: "a number"
};

// What only some options have.
struct OptionDetails {
    const char* alias = nullptr; // a short name: "-h"
    // Options of which one must be given with it, blank-separated: "--report --worksheet".
    const char* needs = nullptr;
    OptionFile file = OptionFile::none;
    const char* what = nullptr;   // an input, as a message names it: "the results file"
    const char* folder = nullptr; // the same input when it is a folder: "the class folder"
    const char* page = nullptr;   // its parameter in the web page's address: "volume"
};

struct OptionRow {
    const char* name;  // "--dump"
    const char* value; // its value as --help names it ("FILE"), or null when it takes none
    OptionGroup group;
    OptionUse use;
    const char* help; // its line of --help; a '\n' goes on with the next line
    OptionSlot slot;
    OptionDetails details = {};
};

// Every option, in the order --help lists them.
std::span<const OptionRow> option_table();
// The row of `name` ("--dump"), or null.
const OptionRow* option_named(std::string_view name);
// Whether the option of `option` is given in `o`.
bool option_given(const OptionRow& option, const Options& o);
// The first option given that only a run on the headless host uses, or null.
const OptionRow* scripted_option(const Options& o);

// Returns false with a one-line message naming the option that was wrong.
bool parse_options(int argc, char** argv, Options& options, std::string& error);
// The options of a web page's address ("?mono&volume=40&practice=3"): each parameter that is
// an option's in the table, and the links to a lesson (?learn=N, ?practice=N, ?apply=N) as
// --start; the other parameters are the page's own. False with a one-line message naming the
// parameter that was wrong.
bool parse_page_options(std::string_view query, Options& options, std::string& error);
// "?learn=25" as a message about the page's address shows it, the value made safe to show.
std::string page_parameter_text(std::string_view name, std::string_view value);
const char* usage_line();
std::string help_text();
