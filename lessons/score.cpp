#include "lessons/score.h"

#include "base/ascii.h"
#include "screen/video.h"
#include "sound/effects.h"
#include "window/box.h"
#include "window/window.h"

#include <cstdio>

namespace {

void count_cell(uint8_t a, uint8_t e, ScoreCounts& counts) {
    if (ascii_is_upper(a)) ++counts.capitals;
    if (ascii_is_upper(e)) {
        if (e == a)
            ++counts.right;
        else
            ++counts.wrong;
    } else if (ascii_is_lower(e) && e != a) {
        ++counts.missed;
    }
}

void show_score(const ScoreCounts& counts, Attr base, TextWindow& box) {
    char text[32];
    std::snprintf(text, sizeof text, "Your score is %d%c", score_percent(counts), 0x25);
    box.text_attr = base | 0x0E;
    win_text_at(-1, 1, text, box);
}

void show_perfect(Attr base, TextWindow& box) {
    box.text_attr = base | 0x0F;
    win_text_at(-1, 5, "Congratulations,", box);
    win_text_at(-1, 6, "You found them all!", box);
    box.text_attr = base;
    win_text_at(-1, 11, "Press any key to continue", box);
}

// One line for each count above 0, two rows apart and without gaps.
void show_counts(const ScoreCounts& counts, Attr base, const char* message, TextWindow& box) {
    box.text_attr = base | 0x0F;
    const struct {
        int16_t count;
        const char* format;
    } lines[] = {{counts.right, "You capitalized %d correctly."},
                 {counts.wrong, "You capitalized %d incorrectly."},
                 {counts.missed, "You have %d more to capitalize."}};
    int16_t row = 4;
    for (const auto& line : lines) {
        if (line.count <= 0) continue;
        box.cur_col = 2;
        box.cur_row = row;
        win_printf(box, line.format, line.count);
        row += 2;
    }
    box.text_attr = base;
    win_text_at(-1, 11, message, box);
}

void draw_box(const ScoreCounts& counts, Attr base, const char* message, TextWindow& box) {
    show_score(counts, base, box);
    if (score_perfect(counts))
        show_perfect(base, box);
    else
        show_counts(counts, base, message, box);
}

} // namespace

ScoreCounts score_count(const TextBlock& edited, const TextBlock& answer) {
    ScoreCounts counts{};
    for (int16_t i = 0; i < edited.line_count; ++i) {
        for (int16_t c = 0; c < screen_line; ++c)
            count_cell(uint8_t(answer.lines[i][c]), uint8_t(edited.lines[i][c]), counts);
    }
    return counts;
}

bool score_perfect(const ScoreCounts& counts) {
    return counts.wrong == 0 && counts.missed == 0;
}

int16_t score_percent(const ScoreCounts& counts) {
    // An answer without capitals gives nothing to divide by: it is all right or all wrong.
    if (counts.capitals == 0) return score_perfect(counts) ? 100 : 0;
    // The product is formed in 32 bits, so that a paragraph of many capitals cannot overflow.
    int32_t found = int32_t(counts.capitals) - counts.missed - counts.wrong;
    int32_t score = found * 100 / counts.capitals;
    return int16_t(score < 0 ? 0 : score);
}

int16_t score_show(const TextBlock& edited, const TextBlock& answer, int16_t background,
                   const char* message, int16_t fanfare) {
    ScoreCounts counts = score_count(edited, answer);
    int16_t result = score_perfect(counts) ? 1 : 0;
    const Attr base = Attr(background * 16);
    Box box({.left = 2, .right = 37, .top = 5, .bottom = 19},
            {.text = Attr(base | 0x0F), .frame = base});
    // Without its buffers the box cannot be shown or waited on; the result still counts.
    if (box.shown()) draw_box(counts, base, message, box.win());
    if (result && fanfare) snd_fanfare();
    box.wait(); // a click made on the box during the fanfare closes it, as a key does
    return result;
}
