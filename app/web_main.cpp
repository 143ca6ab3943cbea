// The entry point in a browser page: the page's options, the lessons in use (the built-in
// ones or a teacher's, checked before they were kept), and the run on the web host.
#include "app/check.h"
#include "app/options.h"
#include "app/run.h"
#include "hosts/common/look.h"
#include "hosts/headless/headless_host.h"
#include "hosts/web/web_host.h"
#include "lessons/store.h"
#include "platform/host.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

// The page's address from its "?" on.
EM_JS(char*, js_page_query, (), {
    const query = location.search;
    const size = lengthBytesUTF8(query) + 1;
    const text = _malloc(size);
    stringToUTF8(query, text, size);
    return text;
});

namespace {

std::string page_query() {
    char* text = js_page_query();
    std::string query = text ? text : "";
    std::free(text);
    return query;
}

// The page puts the built-in lessons here, a teacher's kept files in /teacher, and the files a
// teacher has just chosen in /chosen.
const std::string built_in = "/LESSONS";
const std::string teacher = "/teacher";
const std::string in_use = "/in-use";
const std::string candidate = "/candidate";

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool copy_file(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buffer[4096];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    if (out) ok = std::fclose(out) == 0 && ok;
    return ok;
}

// The lesson and article files of `over` on top of those of `base`, in `dir`: a teacher may
// give one changed lesson and keep the rest.
void overlay_lessons(const std::string& base, const std::string& over, const std::string& dir) {
    mkdir(dir.c_str(), 0755);
    auto take = [&](const std::string& name) {
        std::remove((dir + "/" + name).c_str());
        if (!copy_file(over + "/" + name, dir + "/" + name))
            copy_file(base + "/" + name, dir + "/" + name);
    };
    for (int n = 1; n <= 20; ++n) take("LEARN." + std::to_string(n));
    for (int n = 1; n <= 10; ++n) take("APPLY." + std::to_string(n));
}

std::string lessons_in_use() {
    if (!is_directory(teacher)) return built_in;
    overlay_lessons(built_in, teacher, in_use);
    return in_use;
}

int run(const Options& o, Host& host, std::string& message) {
    pc_attach(&host);
    int status = run_program(o.program_args, o.quiet, message);
    pc_detach();
    return status;
}

} // namespace

// The teacher's chosen files (in /chosen) over the built-in lessons, through the checker.
// Returns the findings; `*errors` is set when there was an error and the files must not be kept.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_check_lessons(const char* chosen, int* errors) {
    static std::string findings;
    overlay_lessons(built_in, chosen, candidate);
    // The checker loads through the program's own stores, which a running lesson is using.
    std::string dir_before = lessons_dir();
    static Lesson lesson_before;
    static TextBlock article_before;
    static ArticleTitles titles_before;
    lesson_before = lesson;
    article_before = article_text;
    titles_before = article_titles;
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    *errors = out ? check_lessons(candidate, out) : 1;
    if (out) std::fclose(out);
    findings = text ? std::string(text, size) : "the lessons could not be checked";
    std::free(text);
    lessons_set_dir(dir_before);
    lesson = lesson_before;
    article_text = article_before;
    article_titles = titles_before;
    return findings.c_str();
}

// The screen as the headless host writes it with --dump, for comparing the two.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_screen_dump() {
    static std::string text;
    text = screen_dump(pc_screen(), pc_interrupts_delivered());
    return text.c_str();
}

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        web_ended(2, error.c_str());
        return 2;
    }
    lessons_set_dir(lessons_in_use());
    WebOptions w;
    w.mono = options.mono;
    w.mouse = !options.no_mouse;
    w.look = look_from_query(page_query());
    std::unique_ptr<Host> host = make_web_host(w);
    std::string message;
    int status = run(options, *host, message);
    web_ended(status, message.c_str());
    return status;
}
