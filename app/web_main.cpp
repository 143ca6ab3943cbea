// The entry point in a browser page: the page's options, the lessons in use (the built-in
// ones or a teacher's, checked before they were kept), and the run on the web host.
#include "app/dump.h"
#include "app/lessons_overlay.h"
#include "app/options.h"
#include "app/run.h"
#include "app/start.h"
#include "hosts/common/host_settings.h"
#include "hosts/common/tone_wave.h"
#include "hosts/web/web_host.h"
#include "lessons/store.h"
#include "platform/host.h"
#include "shell/program.h"
#include "tools/marks_text.h"
#include "tools/progress.h"
#include "tools/pupil_name.h"
#include "tools/results_csv.h"
#include "tools/results_mastery.h"
#include "tools/results_read.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The page's address from its "?" on.
EM_JS(char*, js_page_query, (), {
    const query = location.search;
    const size = lengthBytesUTF8(query) + 1;
    const text = _malloc(size);
    stringToUTF8(query, text, size);
    return text;
});

// The pupil whose results the page keeps, or none; `header` is the results file's first line.
EM_JS(char*, js_results_pupil, (const char* header), {
    const pupil = Module.host.resultsPupil(UTF8ToString(header));
    if (pupil == null) return 0; // none kept
    const size = lengthBytesUTF8(pupil) + 1;
    const text = _malloc(size);
    stringToUTF8(pupil, text, size);
    return text;
});

// What the page kept before: the rows of the browser's results, and the marks a learning
// platform keeps between visits.
EM_JS(char*, js_results_kept, (int which), {
    const kept = Module.host.resultsKept(which);
    const size = lengthBytesUTF8(kept) + 1;
    const text = _malloc(size);
    stringToUTF8(kept, text, size);
    return text;
});

// Whose name the page gave: 1 a learning platform's, which is made one the results accept.
EM_JS(int, js_results_from_platform, (), { return Module.host.resultsFromPlatform(); });

// One row as --results writes it, and the progress a learning platform is sent (a JSON object,
// progress_report).
EM_JS(void, js_result, (const char* row, const char* progress),
      { Module.host.result(UTF8ToString(row), UTF8ToString(progress)); });

// How the sound button starts: at the volume the address asks for, or off for ?quiet.
EM_JS(void, js_sound_setting, (int volume, int quiet),
      { Module.host.soundSetting(volume, !!quiet); });

namespace {

std::string taken(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

std::string results_pupil;
Progress progress;

// What a platform keeps between visits: the marks, the best scores and the mastery of each
// rule.
std::string kept_for_platform() {
    return progress_suspend_text(progress, mastery_now());
}

void keep_result(const ResultRecord& record) {
    ProgressNote note = progress_note(progress, record);
    js_result(results_row_now(results_pupil, record).c_str(),
              progress_report(progress, kept_for_platform(), &record, note).c_str());
}

// The package's items: the lesson or article of the page's link, or every one.
void start_progress(const StartIn& link, const std::string& kept) {
    PackageScope scope;
    if (link.choice == 2 || link.choice == 3) scope = {Activity::practice, link.number};
    if (link.choice == 4) scope = {Activity::apply, link.number};
    std::array<int16_t, lesson_count> paragraphs{};
    for (int16_t n = 1; n <= lesson_count; ++n)
        paragraphs[size_t(n - 1)] = lesson_practice_count(n);
    article_titles_load();
    progress = progress_make(scope, paragraphs, article_titles.title_count);
    article_titles = {};
    progress_read(progress, kept);
}

// The marks and the mastery of this pupil's rows, read as --results reads its file.
void marks_from_rows(std::string_view rows, const std::string& pupil) {
    Mastery mastery{};
    std::vector<ReviewStart> starts;
    RowReader reader;
    ResultRow row;
    std::pair<Activity, int16_t> mark;
    while (!rows.empty()) {
        size_t end = rows.find('\n');
        if (pupil_result_row(rows.substr(0, end), pupil, reader, row)) {
            if (result_mark(row, mark)) results_mark(mark.first, mark.second);
            mastery_fold_row(mastery, row, &starts);
        }
        rows = end == std::string_view::npos ? std::string_view() : rows.substr(end + 1);
    }
    mastery_set(mastery);
    review_recent_set_starts(std::move(starts));
}

// False with the reason when the pupil's name cannot be used. A platform's name for its
// learner is made one the results accept: the activity is not the place to refuse it.
bool start_results(const StartIn& link, std::string& error) {
    char* pupil = js_results_pupil(results_header);
    if (!pupil) return true;
    results_pupil = taken(pupil);
    if (js_results_from_platform()) results_pupil = pupil_name_from(results_pupil);
    if (!pupil_name_valid(results_pupil, error)) return false;
    marks_from_rows(taken(js_results_kept(0)), results_pupil);
    std::string kept = taken(js_results_kept(1));
    marks_from_text(kept);
    if (kept.find(";M") != std::string::npos) mastery_set(mastery_from_text(kept));
    review_recent_from_text(kept);
    start_progress(link, kept);
    results_install(keep_result);
    return true;
}

// A link to a lesson in the page's address (?learn=N, ?practice=N, ?apply=N).
bool start_link(const Options& options, const std::string& dir, StartIn& start,
                std::string& error) {
    if (!options.start) return true;
    const std::string& value = *options.start;
    size_t colon = value.find(':');
    if (!start_parse_option(value, dir, start, error)) {
        error = "the link " + page_parameter_text(value.substr(0, colon), value.substr(colon + 1)) +
                " leads nowhere: " + error;
        return false;
    }
    program_start_in(start.choice, start.number);
    return true;
}

// The page puts the built-in lessons here (and those its address asks for, /LESSONS-UK, where
// --lessons names them) and a teacher's kept files in /teacher.
const std::string built_in = "/LESSONS";
const std::string teacher = "/teacher";
const std::string in_use = "/in-use";

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string lessons_in_use(const std::string& base) {
    if (!is_directory(teacher)) return base;
    lessons_overlay(base, teacher, in_use);
    return in_use;
}

int stop(int status, const std::string& message) {
    web_ended(status, message.c_str());
    return status;
}

} // namespace

// The screen as the headless host writes it with --dump, for comparing the two.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_screen_dump() {
    static std::string text;
    text = screen_dump(pc_screen(), pc_interrupts_delivered());
    return text.c_str();
}

// The options are the page's address; the page passes no arguments.
int main() {
    Options options;
    std::string error;
    if (!parse_page_options(taken(js_page_query()), options, error)) return stop(2, error);
    js_sound_setting(options.volume.value_or(default_volume), options.quiet);
    std::string dir = lessons_in_use(options.lessons.value_or(built_in));
    lessons_set_dir(dir);
    StartIn link;
    if (!start_link(options, dir, link, error) || !start_results(link, error))
        return stop(2, error);
    std::unique_ptr<Host> host = make_web_host(host_settings(options));
    std::string fault;
    return stop(run_on_host(*host, options, fault), fault);
}
