// The command line: the host's options (those that begin with "--") and the program's own
// arguments, which are left for the program's entry point.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class HostKind { automatic, headless, terminal, window };

// Reading aloud, in words a minute: slow enough for a child who listens word by word, and no
// faster than a voice stays clear.
constexpr int speech_rate_min = 80, speech_rate_max = 450, speech_rate_default = 175;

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
    bool no_speech = false;
    int speech_rate = speech_rate_default; // --speech-rate N, words a minute
    bool speech_rate_given = false;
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
    std::optional<std::string> html;          // --html F, with --report
    std::optional<std::string> class_list;    // --class F, with --report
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

// Returns false with a one-line message naming the option that was wrong.
bool parse_options(int argc, char** argv, Options& options, std::string& error);
const char* usage_line();
const char* help_text();
