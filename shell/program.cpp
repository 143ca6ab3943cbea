// The program: start-up in its order, the main menu loop with its dispatch, and shutdown in
// the reverse order, undoing only what start-up did.
#include "shell/program.h"

#include "lessons/action_row.h"
#include "lessons/activities.h"
#include "lessons/mastery.h"
#include "lessons/next_step.h"
#include "lessons/page.h"
#include "lessons/paragraph.h"
#include "lessons/pupil_picker.h"
#include "lessons/results.h"
#include "lessons/review.h"
#include "lessons/review_pool.h"
#include "lessons/store.h"
#include "platform/pc.h"
#include "screen/input.h"
#include "screen/read_aloud.h"
#include "screen/video.h"
#include "shell/help.h"
#include "shell/title.h"
#include "sound/effects.h"
#include "sound/timer.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

Menu main_menu;

namespace {

// How far start-up got, so that shutdown undoes exactly what was done.
enum Stage { none, video, mouse, timer, window, menu };
Stage stage = none;

// The main menu bar: row 0, black on light grey, the current entry bright white on blue,
// hotkey letters red.
constexpr Attr bar_attr = 0x70;
constexpr Attr bar_sel_attr = 0x1F;
constexpr Attr bar_hot_attr = 0x74;
constexpr Attr page_attr = 0x0F;

struct Entry {
    const char* text;
    int16_t code;
};
constexpr Entry entries[] = {
    {" Info ", 1}, {" Learn ", 2}, {" Practice ", 3}, {" Apply ", 4}, {" Quit ", 5},
};
constexpr int16_t hotkey_index = 1; // the letter after the leading blank

// Review and the next step are chosen on the menu's row, by their keys or a click on them.
enum Choice : int16_t {
    left_menu = 0,
    info = 1,
    learn = 2,
    practice = 3,
    apply = 4,
    quit = 5,
    review = 6,
    next = 7,
    placement = 8, // the check of every rule, asked for at start-up
};

struct StartIn {
    int16_t choice = 0; // none
    int16_t number = 0;
};
StartIn start_in;

void read_command_line(int argc, char** argv) {
    // One argument whose first letter is q or Q (q, Q, quiet) silences the speaker.
    if (argc == 2 && (argv[1][0] == 'q' || argv[1][0] == 'Q')) sound_enabled = 0;
}

// The full-screen page every activity draws on: it never scrolls.
void main_window_create() {
    win_create(0, 0, int16_t(screen_cols - 1), int16_t(screen_rows - 1), 0, 0, main_window);
    stage = window;
    main_window.flags &= uint16_t(~win_flag::scroll_enabled);
    main_window.text_attr = page_attr;
    main_window.frame_attr = page_attr;
}

// The step after what was just finished: the next lesson from its rule, or the next story.
void next_step_run(const Finished& done) {
    if (done.activity == Activity::practice && done.number < lesson_count) {
        main_menu.current = int16_t(learn - 1);
        learn_run_lesson(int16_t(done.number + 1));
    } else if (done.activity == Activity::apply && done.number < article_titles.title_count) {
        main_menu.current = int16_t(apply - 1);
        apply_run_article(int16_t(done.number + 1));
    }
}

// Runs what the code asks for; false when the program is to end.
bool dispatch(int16_t code) {
    const Finished done = next_step_pending();
    next_step_clear(); // what was finished is said until the next choice
    switch (code) {
    case left_menu:
    case quit: return false;
    case info: info_pages(); break;
    case learn: learn_run(); break;
    case practice: practice_run(); break;
    case apply: apply_run(); break;
    case review: review_run(); break;
    case next: next_step_run(done); break;
    default: break;
    }
    return true;
}

// The praise comes in another order each run: the generator starts from the time of day.
// Seed 1 is the generator's own start, which a clock at midnight gives.
void seed_random() {
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
    dos_get_time(hour, minute, second, hundredths);
    std::srand(1u + ((hour * 60u + minute) * 60u + second) * 100u + hundredths);
}

// The bar comes back with the activity highlighted, as though it had been chosen there.
void run_start_in(StartIn start) {
    if (start.choice >= info && start.choice <= quit) main_menu.current = int16_t(start.choice - 1);
    switch (start.choice) {
    case learn: learn_run_lesson(start.number); break;
    case practice: practice_run_lesson(start.number); break;
    case apply: apply_run_article(start.number); break;
    case review: review_run(); break;
    case placement: review_check_run(); break;
    default: break;
    }
}

// The main menu's page: the title plays on it, then the bar waits over it, so that a click
// made while the title plays is the bar's, as a key typed then is.
constexpr Page main_menu_page = {.help = help_main_menu, .clears = false};

// Its row, once the title has played: Help and Review; after a lesson's Practice or a story
// finished, what was finished and the step after it.
constexpr int16_t menu_background = 0;
char finished_text[24];
char next_text[16];

// The next lesson only where its file is there: it would show the notice of a missing one.
bool has_next(const Finished& done) {
    char heading[read_buffer_size];
    if (done.activity == Activity::practice)
        return done.number < lesson_count && lesson_heading(int16_t(done.number + 1), heading);
    if (done.activity == Activity::apply) return done.number < article_titles.title_count;
    return false;
}

Page main_menu_row_page() {
    Page page = main_menu_page;
    const Finished done = next_step_pending();
    if (done.number == 0) {
        page.actions = {{Action::help, Action::review}, 2, nullptr, menu_background};
        return page;
    }
    const bool lesson = done.activity == Activity::practice;
    const bool story = done.activity == Activity::apply;
    if (lesson || story)
        std::snprintf(finished_text, sizeof finished_text, "%s %d done!",
                      lesson ? "Lesson" : "Story", done.number);
    else
        std::snprintf(finished_text, sizeof finished_text, "%s done!",
                      done.activity == Activity::placement ? "Check" : "Review");
    std::snprintf(next_text, sizeof next_text, "%s %d", lesson ? "Lesson" : "Story",
                  done.number + 1);
    if (has_next(done))
        page.actions = {{Action::next, Action::review}, 2, nullptr, menu_background};
    else
        page.actions = {{Action::review}, 1, nullptr, menu_background};
    page.actions.lead = finished_text;
    page.actions.next_word = next_text;
    return page;
}

// The key of a choice made on the row, from the keyboard or by a click on its word; 0 for none.
int16_t row_choice() {
    KeyCode k = input_event.ev_key;
    if (input_event.ev_source == 1) k = action_row_hit(input_event.ev_col, input_event.ev_row);
    if (k == 'v' || k == 'V') return review;
    if ((k == 'n' || k == 'N') && has_next(next_step_pending())) return next;
    return 0;
}

// Whether the bar was left without a choice: ESC, or a click outside it.
bool left_the_bar() {
    if (input_event.ev_source == 0) return input_event.ev_key == key::esc;
    return !rect_contains_point(input_event.ev_col, input_event.ev_row, main_menu.window->rect);
}

int16_t title_and_main_menu() {
    PageScope page(main_menu_page);
    title_animation();
    page.change(main_menu_row_page());
    return main_menu_choose();
}

// An activity asked for at start-up takes the place of the first showing of the bar.
void main_loop() {
    if (start_in.choice != 0) {
        title_animation();
        run_start_in(std::exchange(start_in, StartIn{}));
    }
    bool running = true;
    while (running) running = dispatch(title_and_main_menu());
}

} // namespace

void main_menu_build() {
    menu_create(0, 0, 39, 0, 0, bar_attr, bar_attr, bar_sel_attr, bar_hot_attr, 0, 0, main_menu);
    for (const Entry& e : entries) menu_add_item(e.text, e.code, hotkey_index, main_menu);
}

// The bar as menu_run runs it, a pass for each input, with the row's choices beside it: their
// keys do nothing on the bar, and a click on the row's words is not one outside it.
int16_t main_menu_choose() {
    menu_show(main_menu);
    int16_t code = 0;
    for (;;) {
        input_wait();
        code = row_choice();
        if (code != 0) break;
        code = menu_run(main_menu, 1);
        if (code != 0 || left_the_bar()) break;
    }
    menu_hide(main_menu);
    return code;
}

void main_menu_free() {
    menu_free(main_menu);
}

void program_start_in(int16_t choice, int16_t number) {
    start_in = {choice, number};
}

// A run whose shutdown never came (the host ended it, or a test's machine went away in the
// middle) leaves only memory behind; neither the main window nor the bar saves what lies
// under it, so the screen stays as the run left it.
void program_release() {
    if (stage >= menu) main_menu_free();
    if (stage >= window) win_free(main_window);
    stage = none;
}

void program_reset() {
    program_release();
    start_in = {};
    main_window = {};
    main_menu = {};
    win_reset();
    lessons_reset();
    working_copy_reset();
    video_reset();
    input_reset();
    timer_reset();
    snd_reset();
    results_reset();
    mastery_reset();
    next_step_reset();
    review_reset();
    review_pool_reset();
    action_row_reset();
}

void program_start_up(int argc, char** argv) {
    program_release();
    read_command_line(argc, argv);
    video_setup(1, 40, 25);
    stage = video;
    mouse_init();
    stage = mouse;
    timer_install(0x3000); // about 97.1 ticks a second
    stage = timer;
    main_window_create();
    main_menu_build();
    stage = menu;
    win_open(main_window); // the screen turns black
    article_titles_load();
}

void program_shutdown() {
    if (stage >= menu) main_menu_free();
    if (stage >= window) win_free(main_window);
    if (stage >= timer) timer_remove();
    if (stage >= mouse) mouse_shutdown();
    if (stage >= video) video_restore();
    stage = none;
}

int quillby_main(int argc, char** argv) {
    program_start_up(argc, argv);
    seed_random();
    set_help_hook(help_show);
    read_aloud_set_click_test(action_row_reads);
    // With a class's names offered, the pupil takes theirs before anything is kept.
    if (pick_pupil()) main_loop();
    program_shutdown();
    return 0;
}
