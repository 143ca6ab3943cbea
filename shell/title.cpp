// The title animation (the name's two blocks slide together, the trails are wiped, the maker's
// line fades in) and the two Info pages on magenta.
#include "shell/title.h"

#include "lessons/activities.h"
#include "lessons/page.h"
#include "screen/input.h"
#include "screen/video.h"
#include "shell/help.h"
#include "shell/program.h"
#include "sound/timer.h"
#include "window/window.h"

#include <array>
#include <cstddef>
#include <span>

namespace {

// A banner row drawn as a picture: '#' full block, '^' upper half, '_' lower half, ' ' blank.
template <std::size_t N> struct BannerRow { std::array<char, N> cells{}; };

template <std::size_t N> constexpr BannerRow<N> banner_row(const char (&picture)[N]) {
    BannerRow<N> row;
    for (std::size_t i = 0; i < N; ++i) {
        switch (picture[i]) {
        case '#': row.cells[i] = '\xDB'; break;
        case '^': row.cells[i] = '\xDF'; break;
        case '_': row.cells[i] = '\xDC'; break;
        default: row.cells[i] = picture[i]; break;
        }
    }
    return row;
}

constexpr std::size_t upper_width = 25;
constexpr std::size_t lower_width = 15;

// "QUILL" in full blocks, 4 rows of 25 cells; a picture of another width does not compile.
constexpr BannerRow<upper_width + 1> upper[] = {
    banner_row(" ###  #   # ### #    #   "),
    banner_row("#   # #   #  #  #    #   "),
    banner_row("#  ## #   #  #  #    #   "),
    banner_row(" ####  ###  ### #### ####"),
};

// "BY" with half blocks, so that its strokes are half a cell thin: 4 rows of 15 cells.
constexpr BannerRow<lower_width + 1> lower[] = {
    banner_row("#^^^^_  ^_   _^"),
    banner_row("#____^    ^_^  "),
    banner_row("#    #     #   "),
    banner_row("#____^     #   "),
};

// Screen places of the finished title.
constexpr int16_t upper_col = 7;
constexpr int16_t lower_col = 11;
constexpr int16_t lower_start_row = 21; // the lower block starts on rows 21 to 24
constexpr int16_t slide_steps = 9;      // the upper block ends on rows 8 to 11
constexpr int16_t wipe_steps = 8;       // rows 0 to 7 and 17 to 24
constexpr int16_t fade_steps = 8;       // colours 0x00 to 0x07
constexpr int16_t maker_col = 10;
constexpr int16_t maker_row = 21;
constexpr int16_t step_ms = 50;

constexpr Attr title_clear_attr = 0x0F;
constexpr Attr slide_first_attr = 0x07; // light grey, one colour brighter each step
constexpr Attr wipe_attr = 0x00;

// Both blocks one row nearer the middle; nothing is erased, so each leaves a trail.
void slide_step(int16_t d) {
    win_set_colour(Attr(slide_first_attr + d), main_window);
    delay_ms(step_ms);
    for (int16_t r = 0; r < 4; ++r) {
        win_text_at(upper_col, int16_t(d + r), banner_upper[r], main_window);
        win_text_at(lower_col, int16_t(lower_start_row - d + r), banner_lower[r], main_window);
    }
}

// One row from the top and one from the bottom go black, towards the middle.
void wipe_step(int16_t i) {
    win_set_colour(wipe_attr, main_window);
    delay_ms(step_ms);
    win_text_at(0, i, blank_line, main_window);
    win_text_at(0, int16_t(24 - i), blank_line, main_window);
}

void fade_step(int16_t i) {
    delay_ms(step_ms);
    win_set_colour(Attr(i), main_window);
    win_text_at(maker_col, maker_row, maker_line, main_window);
}

// The Info pages' colours, all on magenta.
constexpr Attr page_attr = 0x50;  // title line, headings, closing prompts
constexpr Attr name_attr = 0x5E;  // names and highlighted terms
constexpr Attr plain_attr = 0x5F; // running text
constexpr int16_t centred = -1;
constexpr int16_t after_previous = -100; // goes on right after the text before it

struct PageLine {
    int16_t col;
    int16_t row;
    Attr attr;
    const char* text;
};

constexpr const char title_line[] = "Quillby: Capital Letters Made Clear";

constexpr PageLine credits_page[] = {
    {centred, 1, page_attr, title_line},
    {1, 4, page_attr, "Design and Research"},
    {3, 5, name_attr, "The Quillby team,"},
    {after_previous, 5, plain_attr, " design group:"},
    {3, 6, plain_attr, "classroom teachers and reading"},
    {3, 7, plain_attr, "specialists who plan every lesson."},
    {1, 9, page_attr, "Programming, Graphics and Sound"},
    {3, 10, name_attr, "The Quillby team, programming group,"},
    {3, 11, plain_attr, "who made the screens, the pictures,"},
    {3, 12, plain_attr, "and the sounds of every activity."},
    {1, 15, plain_attr, "Tobrel Software makes educational"},
    {1, 16, plain_attr, "programs that help children practice"},
    {1, 17, plain_attr, "the basic skills of reading and"},
    {1, 18, plain_attr, "writing. Each program teaches one"},
    {1, 19, plain_attr, "clear idea at a time, lets students"},
    {1, 20, plain_attr, "learn at their own pace, and gives"},
    {1, 21, plain_attr, "them friendly feedback as they work."},
    {centred, prompt_row, page_attr, "Press any key to continue"},
};

constexpr PageLine approach_page[] = {
    {centred, 1, page_attr, title_line},
    {1, 3, plain_attr, "Quillby follows two teaching models:"},
    {1, 4, name_attr, "A Taxonomy of Thinking Skills,"},
    {1, 5, name_attr, "from Knowing to Judging,"},
    {after_previous, 5, plain_attr, " and"},
    {1, 6, name_attr, "the Steps of the Teaching Process."},
    {1, 7, plain_attr, "Each concept is first presented as a"},
    {1, 8, plain_attr, "rule and modeled with worked"},
    {1, 9, plain_attr, "examples. The student then has guided"},
    {1, 10, plain_attr, "practice, with feedback on every"},
    {1, 11, plain_attr, "answer, and independent practice,"},
    {1, 12, plain_attr, "with a score for each paragraph."},
    {1, 13, plain_attr, "In the Apply section the student uses"},
    {1, 14, plain_attr, "all the concepts learned so far"},
    {1, 15, plain_attr, "within a whole paragraph of text."},
    {1, 17, plain_attr, "The first lessons suit second"},
    {1, 18, plain_attr, "graders. Later lessons grow more"},
    {1, 19, plain_attr, "complex, step by step, so fifth and"},
    {1, 20, plain_attr, "sixth graders benefit from them too,"},
    {1, 21, plain_attr, "as practice and as a review."},
    {centred, prompt_row, page_attr, "Press any key for the main menu"},
};

void draw_line(const PageLine& line) {
    win_set_colour(line.attr, main_window);
    if (line.col == after_previous)
        win_put_text(line.text, main_window);
    else
        win_text_at(line.col, line.row, line.text, main_window);
}

// A page on magenta, left when a key is pressed or the mouse clicked.
void show_page(std::span<const PageLine> lines) {
    PageScope page({.help = help_info, .colour = page_attr});
    for (const PageLine& line : lines) draw_line(line);
    input_wait();
}

} // namespace

const char* const banner_upper[4] = {upper[0].cells.data(), upper[1].cells.data(),
                                     upper[2].cells.data(), upper[3].cells.data()};
const char* const banner_lower[4] = {lower[0].cells.data(), lower[1].cells.data(),
                                     lower[2].cells.data(), lower[3].cells.data()};
const char maker_line[] = "From Tobrel Software";

void title_animation() {
    win_set_colour(title_clear_attr, main_window);
    win_clear(main_window);
    for (int16_t d = 0; d < slide_steps; ++d) slide_step(d);
    for (int16_t i = 0; i < wipe_steps; ++i) wipe_step(i);
    for (int16_t i = 0; i < fade_steps; ++i) fade_step(i);
}

void info_pages() {
    show_page(credits_page);
    show_page(approach_page);
}
