/*
 * Lets tests drive the program in two ways. In process, a Machine turns a key script into events
 * for a headless host and attaches that host to the PC, whose screen is then read cell by cell.
 * Out of process, a shell runs the real binary with its output going to files in a temporary
 * directory, which are parsed back into a result. Dumps can then be compared with golden files.
 */
#include "tests/support.h"

#include "shell/program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// A script that does not parse is recorded as a test failure, but the machine is still built.
// Module state is reset before the host is attached.
Machine::Machine(const std::string& script, bool mono, bool mouse) {
    HeadlessOptions o;
    o.mono = mono;
    o.mouse = mouse;
    std::string error;
    if (!parse_key_script(script, o.script, error)) ADD_FAILURE() << error;
    host_ = std::make_unique<HeadlessHost>(std::move(o));
    reset_program_state();
    pc_attach(host_.get());
}

Machine::~Machine() {
    pc_detach();
}

void Machine::keys(const std::string& script) {
    std::vector<ScriptEvent> events;
    std::string error;
    if (!parse_key_script(script, events, error)) ADD_FAILURE() << error;
    host_->add_events(events);
}

Screen Machine::screen() const {
    return pc_screen();
}

// A cell is two bytes, character then attribute: at 80 columns, column 3 of row 2 is byte 2 * (2 *
// 80 + 3) = 326, its attribute byte 327. The position must lie on the screen.
uint8_t Machine::ch(int col, int row) const {
    Screen s = pc_screen();
    return s.cells[2 * (row * s.cols + col)];
}

uint8_t Machine::attr(int col, int row) const {
    Screen s = pc_screen();
    return s.cells[2 * (row * s.cols + col) + 1];
}

std::string Machine::row_text(int row) const {
    Screen s = pc_screen();
    std::string text;
    for (int c = 0; c < s.cols; ++c) text += char(s.cells[2 * (row * s.cols + c)]);
    return text;
}

void reset_program_state() {
    program_reset();
}

// Gives -1 past the last row or the end of a line. Column 3 is the two digits at offset 6, so its
// line needs at least 8.
int Dump::attr(int col, int r) const {
    if (r >= int(attrs.size()) || size_t(2 * col + 2) > attrs[size_t(r)].size()) return -1;
    return std::stoi(attrs[size_t(r)].substr(size_t(2 * col), 2), nullptr, 16);
}

Dump parse_dump(const std::string& text) {
    Dump d;
    d.text = text;
    std::istringstream in(text);
    std::string line;
    bool attrs = false;
    while (std::getline(in, line)) {
        // Only the first line made wholly of dashes is the divider. The empty check is needed
        // because find_first_not_of gives npos for a blank line too, and a blank line is a row.
        if (!attrs && !line.empty() && line.find_first_not_of('-') == std::string::npos) {
            attrs = true;
        } else if (line.rfind("ticks: ", 0) == 0) {
            d.ticks = std::stol(line.substr(7));
        } else if (attrs) {
            d.attrs.push_back(line);
        } else {
            d.rows.push_back(line);
        }
    }
    // Ticks stay at -1 when no such line was read, so empty text, as read_text gives for a dump
    // never written, is not valid.
    d.valid = attrs && d.ticks >= 0 && d.rows.size() == d.attrs.size() && !d.rows.empty();
    return d;
}

namespace {

// The directories a test process made, removed when it exits (not by a forked child).
struct TempDirs {
    pid_t owner = getpid();
    std::vector<std::string> dirs;
    ~TempDirs() {
        if (getpid() != owner) return;
        for (const std::string& d : dirs) {
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        }
    }
};

TempDirs& temp_dirs() {
    static TempDirs dirs;
    return dirs;
}

} // namespace

std::string temp_dir() {
    char pattern[] = "/tmp/quillby-test-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern is a writable array. The /tmp fallback is
    // not put on the list, or it would be deleted at exit.
    char* dir = mkdtemp(pattern);
    if (!dir) return "/tmp";
    temp_dirs().dirs.push_back(dir);
    return dir;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string written_by(const std::function<void(std::FILE*)>& write) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    write(out);
    // The buffer and size are final only once the stream is closed; the buffer must then be freed
    // here.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string source_path(const std::string& relative) {
    return std::string(QUILLBY_SOURCE_DIR) + "/" + relative;
}

std::string fixture_path(const std::string& relative) {
    return std::string(QUILLBY_FIXTURES) + "/" + relative;
}

namespace {

// A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

RunResult run_plain(const std::vector<std::string>& args, const std::string& cwd) {
    std::string dir = temp_dir();
    std::string cmd = "cd " + shell_quote(cwd.empty() ? QUILLBY_SOURCE_DIR : cwd) + " && " +
                      shell_quote(QUILLBY_BINARY);
    for (const std::string& a : args) cmd += " " + shell_quote(a);
    // These redirections belong to the binary alone. If cd fails, the binary is not run, both
    // files are absent and read as empty, and the status is the shell's.
    cmd += " >" + dir + "/out 2>" + dir + "/err </dev/null";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_text(dir + "/out");
    r.err = read_text(dir + "/err");
    return r;
}

RunResult run_quillby(const std::string& script, const std::vector<std::string>& args,
                      const std::string& cwd) {
    std::string dir = temp_dir();
    std::vector<std::string> all = {"--headless",  "--keys",      script,        "--dump",
                                    dir + "/dump", "--sound-log", dir + "/sound"};
    all.insert(all.end(), args.begin(), args.end());
    RunResult r = run_plain(all, cwd);
    r.dump = parse_dump(read_text(dir + "/dump"));
    std::istringstream sound(read_text(dir + "/sound"));
    for (std::string line; std::getline(sound, line);) r.sound.push_back(line);
    return r;
}

void expect_golden(const Dump& dump, const std::string& name, const std::string& dir) {
    const std::string golden = dir.empty() ? source_path("tests/golden") : dir;
    const std::string expected_path = golden + "/" + name + ".txt";
    const std::string actual_path = golden + "/" + name + ".actual.txt";
    // A missing file also reads as empty, so existence is tested apart; otherwise an empty dump
    // would match a golden that is not there.
    const bool exists = bool(std::ifstream(expected_path));
    if (exists && read_text(expected_path) == dump.text) {
        std::remove(actual_path.c_str());
        return;
    }
    write_text(actual_path, dump.text);
    const std::string accept = "bash " + source_path("scripts/accept-golden.sh") +
                               (dir.empty() ? "" : " --dir " + shell_quote(dir)) + " " + name;
    ADD_FAILURE() << (exists ? "screen differs from " : "no golden screen yet: ") << expected_path
                  << "\n  see it:    "
                  << (exists ? "diff -u " + expected_path + " " + actual_path
                             : "cat " + actual_path)
                  << "\n  accept it: " << accept;
}
