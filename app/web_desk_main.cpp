// The teacher's desk in a browser page: the teachers' tools (the checker, the report, the
// worksheets) and the program itself, compiled once more for the page that a teacher opens.
// The page keeps the built-in lessons and the teacher's files in the file system of this
// program, under /LESSONS and in folders of its own.
//
// A preview runs the program on the headless host from its start to the screen asked for, on
// virtual time, with the keys a pupil would press to get there. The host ends the run by
// throwing, as it ends every scripted run; this program catches nothing, so the throw leaves
// it for the page, which then reads the screen and starts a new instance for the next preview.
#include "app/class_list_text.h"
#include "app/dump.h"
#include "app/lessons_overlay.h"
#include "app/options.h"
#include "app/run.h"
#include "hosts/common/look.h"
#include "hosts/common/render.h"
#include "hosts/headless/headless_host.h"
#include "hosts/web/file_store.h"
#include "lessons/lesson_file.h"
#include "lessons/store.h"
#include "shell/program.h"
#include "tools/check.h"
#include "tools/class_list.h"
#include "tools/report.h"
#include "tools/worksheet.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// What the last call made, for the page to read: its text, the warnings beside it, its status.
struct Made {
    std::string text;
    std::string warnings;
    int status = 0;
};
Made made;

// A stream into memory, its text taken when it closes.
struct Capture {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&text, &size);

    std::string taken() {
        if (file) std::fclose(file);
        file = nullptr;
        std::string s = text ? std::string(text, size) : std::string();
        std::free(text);
        text = nullptr;
        return s;
    }
    ~Capture() { taken(); }
};

std::string read_whole(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The lines of a lesson's parts, for the editor: each line's part and the number of its group.
void mark(std::vector<std::string>& parts, const std::vector<FileLine>& lines, const char* part,
          int group) {
    for (const FileLine& line : lines)
        if (line.number >= 1 && size_t(line.number) <= parts.size())
            parts[size_t(line.number - 1)] = part + (" " + std::to_string(group));
}

void mark_section(std::vector<std::string>& parts, const GroupSection& section, const char* part,
                  const char* terminator) {
    int shown = 0;
    for (const LineGroup& group : section.groups) {
        bool counted = group.closed && shown < group_capacity;
        mark(parts, group.lines, counted ? part : "uncounted", counted ? ++shown : 0);
        if (!group.lines.empty() && group.closed) {
            size_t after = size_t(group.lines.back().number); // the empty line that closes it
            if (after < parts.size()) parts[after] = "closing 0";
        }
    }
    if (section.terminator_line > 0 && size_t(section.terminator_line) <= parts.size())
        parts[size_t(section.terminator_line - 1)] = terminator;
}

std::string lesson_parts(FileText text) {
    std::vector<std::string> parts(text.lines.size(), "unread 0");
    if (!parts.empty()) parts[0] = "heading 0";
    LessonFile file = lesson_file_parse(std::move(text));
    mark(parts, file.rule, "rule", 0);
    if (file.rule_closed) {
        size_t closing = file.rule.empty() ? 1 : size_t(file.rule.back().number);
        if (closing < parts.size()) parts[closing] = "closing 0";
        if (closing + 1 < parts.size()) parts[closing + 1] = "examples-heading 0";
    }
    mark_section(parts, file.examples, "example", "practice-heading 0");
    mark_section(parts, file.practice, "paragraph", "end 0");
    for (size_t i = size_t(file.after_end_line); i >= 1 && i <= parts.size(); ++i)
        parts[i - 1] = "after-end 0";
    std::string out;
    for (const std::string& p : parts) out += p + "\n";
    return out;
}

std::string article_parts(const FileText& text) {
    std::string out;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        bool open = text.last_line_open && i + 1 == text.lines.size();
        out += open                          ? "unread 0\n"
               : i >= size_t(block_capacity) ? "unread 0\n"
               : i == 0                      ? "title 0\n"
                                             : "article 0\n";
    }
    return out;
}

// ---- previews ----

Frame frame;
std::vector<uint8_t> rgba(4 * frame_width * frame_height);
Look preview_look;

// The keys that move the cursor from (line, col) to each capital of the block and press ENTER
// on it: every capital that the program makes small in the paragraph.
std::string keys_for_capitals(const TextBlock& block) {
    std::string keys;
    int at_line = 0;
    for (int l = 0; l < block.line_count; ++l) {
        for (int c = 0; c < screen_line && block.lines[l][c]; ++c) {
            char ch = block.lines[l][c];
            if (ch < 'A' || ch > 'Z') continue;
            for (; at_line < l; ++at_line) keys += " Down";
            keys += " Home";
            for (int i = 0; i < c; ++i) keys += " Right";
            keys += " Enter";
        }
    }
    return keys;
}

int block_capitals(const TextBlock& block) {
    int n = 0;
    for (int l = 0; l < block.line_count; ++l)
        for (int c = 0; c < screen_line && block.lines[l][c]; ++c)
            n += block.lines[l][c] >= 'A' && block.lines[l][c] <= 'Z';
    return n;
}

// The keys from the start of an activity to its screen `item`: a Learn lesson's rule page (0)
// or guided paragraph, a Practice paragraph (from 1), an article (0) or its correction pass
// (1). Empty with `why` set when a pupil cannot get there.
std::optional<std::string> preview_keys(int choice, int number, int item, std::string& why) {
    if (choice == 4) {
        if (!article_load(int16_t(number))) {
            why = "the article cannot be read";
            return std::nullopt;
        }
        if (item == 0) return "";
        if (block_capitals(article_text) == 0) {
            why = "the article has no capital to find, so its first try scores 100 and no "
                  "correction pass follows";
            return std::nullopt;
        }
        return "Space Enter Space Enter";
    }
    if (!lesson_read(int16_t(number))) {
        why = "the lesson cannot be read";
        return std::nullopt;
    }
    if (item < 0 || item > lesson.practice_count || (choice == 3 && item == 0)) {
        why = "the lesson has " + std::to_string(lesson.practice_count) + " paragraph" +
              (lesson.practice_count == 1 ? "" : "s");
        return std::nullopt;
    }
    std::string keys = choice == 2 && item > 0 ? "Enter" : "";
    for (int p = 0; p + 1 < item; ++p) {
        const TextBlock& block = lesson.practice[p];
        if (choice == 2 && block_capitals(block) == 0) {
            why = "paragraph " + std::to_string(p + 1) +
                  " has no capital to put back, so guided practice cannot go past it";
            return std::nullopt;
        }
        keys += keys_for_capitals(block);
        if (choice == 3) keys += " Space Enter"; // scored perfect, the score box closed
    }
    return keys;
}

} // namespace

extern "C" {

// The built-in lessons, put in /LESSONS once at the start.
EMSCRIPTEN_KEEPALIVE void desk_start() {
    mkdir("/LESSONS", 0755);
    for (const BuiltInFile& f : built_in_lessons) {
        std::string path = std::string("/LESSONS/") + f.name;
        if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(f.bytes, 1, f.size, out);
            std::fclose(out);
        }
    }
}

// The lessons in `dir`: each file of `over`, and of /LESSONS where `over` has none.
EMSCRIPTEN_KEEPALIVE void desk_overlay(const char* over, const char* dir) {
    lessons_overlay("/LESSONS", over, dir);
}

EMSCRIPTEN_KEEPALIVE const char* desk_warnings() {
    return made.warnings.c_str();
}

EMSCRIPTEN_KEEPALIVE int desk_status() {
    return made.status;
}

// The checker's findings on one lesson or article file (`name` says which), or on every file
// of a folder when `name` is empty; the status is 1 when it found an error.
EMSCRIPTEN_KEEPALIVE const char* desk_check(const char* path, const char* name) {
    Capture out;
    made.status = *name ? check_lesson_file(path, name, out.file) : check_lessons(path, out.file);
    made.text = out.taken();
    return made.text.c_str();
}

// The part of the file that each line is, a line each: "rule 0", "example 2", "paragraph 3",
// "heading 0", "closing 0", "end 0", "after-end 0", "unread 0" and the others, as the program's
// reader parts the file.
EMSCRIPTEN_KEEPALIVE const char* desk_parts(const char* path, const char* name) {
    FileText text;
    bool article = false;
    int n = check_file_number(name, article);
    made.status = n && lesson_file_read(path, text) ? 0 : 1;
    made.text = made.status ? "" : article ? article_parts(text) : lesson_parts(std::move(text));
    return made.text.c_str();
}

// The report of the results file or class folder at `path`: the table, or with `html` the web
// page; with a class list at `class_path` (not empty), its pupils with no rows yet and the
// pupils not on it.
EMSCRIPTEN_KEEPALIVE const char* desk_report(const char* path, int html, const char* class_path) {
    Capture out, warn;
    const std::string page = "/desk-report.html";
    std::remove(page.c_str());
    ReportClassList list;
    list.path = class_path;
    if (!list.path.empty() && !class_list_read(list.path, list.names, warn.file)) {
        made = {"", warn.taken(), 2};
        return made.text.c_str();
    }
    made.status = report_results(path, html ? std::optional<std::string>(page) : std::nullopt,
                                 out.file, warn.file, list.path.empty() ? nullptr : &list);
    made.text = html ? read_whole(page) : out.taken();
    made.warnings = warn.taken();
    return made.text.c_str();
}

// The names of the class list at `path`, a line each, as --class reads them; the status is 1
// when it holds none (desk_warnings says why) and the warnings name each name left out.
EMSCRIPTEN_KEEPALIVE const char* desk_class_list(const char* path) {
    ClassListText read = class_list_text(path);
    made = {read.names, read.warnings, read.ok ? 0 : 1};
    return made.text.c_str();
}

// The worksheet of lesson or article `number` (`kind` "lesson" or "article") of the lessons in
// `dir`: the text, or with `html` the web page.
EMSCRIPTEN_KEEPALIVE const char* desk_worksheet(const char* dir, const char* kind,
                                                const char* number, int html) {
    Capture out, err;
    const std::string page = "/desk-worksheet.html";
    std::remove(page.c_str());
    made.status =
        print_worksheet(dir, kind, number, html ? std::optional<std::string>(page) : std::nullopt,
                        out.file, err.file);
    made.text = html ? read_whole(page) : out.taken();
    made.warnings = err.taken();
    return made.text.c_str();
}

// Runs the program on the lessons in `dir` to a screen of an activity (`choice` the main
// menu's code: 2 Learn, 3 Practice, 4 Apply) as preview_keys says. Returns 0 when the keys
// cannot get there (desk_warnings says why); otherwise the run ends by a throw that leaves this
// program, after which desk_frame and desk_dump show the screen.
EMSCRIPTEN_KEEPALIVE int desk_preview(const char* dir, int choice, int number, int item,
                                      const char* look) {
    lessons_set_dir(dir);
    made.warnings.clear();
    std::optional<std::string> keys = preview_keys(choice, number, item, made.warnings);
    if (!keys) return 0;
    // The look as the pupil's page takes it from its address ("?contrast").
    Options o;
    std::string error;
    HeadlessOptions options;
    if (!parse_page_options(look, o, error) || !parse_key_script(*keys, options.script, error)) {
        made.warnings = error;
        return 0;
    }
    static_cast<HostSettings&>(options) = host_settings(o);
    options.speech = false;
    preview_look = options.look;
    program_reset();
    lessons_set_dir(dir);
    static std::unique_ptr<HeadlessHost> host; // the run does not come back to free it
    host = std::make_unique<HeadlessHost>(std::move(options));
    program_start_in(int16_t(choice), int16_t(number));
    std::string fault;
    run_on_host(*host, o, fault); // the sounds take their time, as for a pupil
    made.warnings = "the program ended before the screen: " + fault;
    return 0;
}

// The screen as the pupil's page draws it, in RGBA: with the blinking text and the cursor on or
// off.
EMSCRIPTEN_KEEPALIVE const uint8_t* desk_frame(int text_on, int cursor_on) {
    render_screen(pc_screen(), BlinkPhase{text_on != 0, cursor_on != 0}, frame, preview_look);
    uint8_t* out = rgba.data();
    for (Pixel p : frame) {
        *out++ = uint8_t(p >> 16);
        *out++ = uint8_t(p >> 8);
        *out++ = uint8_t(p);
        *out++ = 0xFF;
    }
    return rgba.data();
}

// The screen as --dump writes it.
EMSCRIPTEN_KEEPALIVE const char* desk_dump() {
    made.text = screen_dump(pc_screen(), pc_interrupts_delivered());
    return made.text.c_str();
}

} // extern "C"
