/*
 * Reads the words of the planned screen areas from video memory, hands them to the speech code and
 * moves a highlight along as they are said. A wait passes its input to read_aloud_took, which
 * starts or stops a reading; after a halt, read_aloud_follow moves the highlight or ends the
 * reading. The word list stays fixed while a reading runs, because the speech code's word number
 * is used as an index into it. Text is never redrawn, so what is changed on the screen is saved
 * first and put back.
 */
#include "screen/read_aloud.h"

#include "base/ascii.h"
#include "platform/pc.h"
#include "sound/effects.h"

#include <string>
#include <utility>
#include <vector>

ReadPlan read_plan = {};

namespace {

constexpr int16_t max_cols = 80;
const char speech_off_text[] = "Reading aloud is off";
const char no_voice_text[] = "No voice is installed to read aloud";
const char no_device_text[] = "No sound device to read aloud";

ReadWord words[read_word_capacity];
int16_t word_count = 0;
bool reading = false;
int16_t shown_word = -1; // the highlighted word, -1 for none
// Holds the attributes under one word only, so a highlight must be taken off before the next is
// put on.
Attr saved_attrs[max_cols];
bool notice_shown = false;
ReadClickTest click_test = nullptr;
uint8_t saved_row[2 * max_cols];

uint8_t* cell_at(int16_t col, int16_t row) {
    return video_mem + 2 * (row * screen_cols + col);
}

bool printable(uint8_t c) {
    return c > ' ' && c < 0x7F;
}

// The words of one row of an area, appended.
void row_words(const ReadArea& area, int16_t row, ReadWord (&out)[read_word_capacity],
               int16_t& count) {
    // "Hi - you" from column 2 gives {2, row, 2} and {7, row, 3}: the lone dash is a run without a
    // letter or digit and is skipped. Words past the capacity are dropped.
    int16_t col = area.left;
    while (col <= area.right && count < read_word_capacity) {
        while (col <= area.right && !printable(*cell_at(col, row))) ++col;
        int16_t start = col;
        bool spoken = false;
        for (; col <= area.right && printable(*cell_at(col, row)); ++col)
            spoken = spoken || ascii_is_alnum(*cell_at(col, row));
        if (spoken) out[count++] = {start, row, int16_t(col - start)};
    }
}

// An area clipped to the screen; false when nothing of it is left.
bool clip(ReadArea& a) {
    if (a.left < 0) a.left = 0;
    if (a.top < 0) a.top = 0;
    if (a.right >= screen_cols) a.right = int16_t(screen_cols - 1);
    if (a.bottom >= screen_rows) a.bottom = int16_t(screen_rows - 1);
    return a.left <= a.right && a.top <= a.bottom;
}

std::string word_text(const ReadWord& w) {
    std::string text;
    for (int16_t c = 0; c < w.length; ++c) text += char(*cell_at(int16_t(w.col + c), w.row));
    return text;
}

void unhighlight() {
    if (shown_word < 0) return;
    const ReadWord& w = words[shown_word];
    for (int16_t c = 0; c < w.length; ++c) cell_at(int16_t(w.col + c), w.row)[1] = saved_attrs[c];
    shown_word = -1;
}

void highlight(int16_t index) {
    // This must come first: it needs the old shown_word, and the loop below overwrites
    // saved_attrs.
    unhighlight();
    if (index < 0 || index >= word_count) return;
    const ReadWord& w = words[index];
    for (int16_t c = 0; c < w.length; ++c) {
        uint8_t* cell = cell_at(int16_t(w.col + c), w.row);
        saved_attrs[c] = cell[1];
        // On a monochrome start-up a 0x70 cell gets 0x1F, which the display mapping turns into
        // 0x0F, still distinct from the reversed text around it.
        cell[1] = attr_for_display(read_highlight_attr(cell[1]));
    }
    shown_word = index;
}

void finish_reading() {
    unhighlight();
    reading = false;
}

void hide_notice() {
    if (!notice_shown) return;
    for (int16_t i = 0; i < 2 * screen_cols; ++i) cell_at(0, prompt_row)[i] = saved_row[i];
    notice_shown = false;
}

// The reason nothing is read, centred on the prompt row in the row's own colours until the
// next input.
void show_notice(const char* text) {
    if (screen_rows <= prompt_row || screen_cols > max_cols) return;
    uint8_t* row = cell_at(0, prompt_row);
    // Both bytes of each cell are kept, though only the characters change below; on 40 columns
    // that is 80 bytes.
    for (int16_t i = 0; i < 2 * screen_cols; ++i) saved_row[i] = row[i];
    const int16_t length = int16_t(std::char_traits<char>::length(text));
    // The 20 letters of "Reading aloud is off" on 40 columns start at column 10; the cells on both
    // sides are blanked.
    const int16_t start = int16_t((screen_cols - length) / 2);
    for (int16_t c = 0; c < screen_cols; ++c) {
        const int16_t i = int16_t(c - start);
        row[2 * c] = uint8_t(i >= 0 && i < length ? text[i] : ' ');
    }
    notice_shown = true;
}

void start_reading() {
    if (!video_mem) return;
    word_count = read_aloud_words(words);
    if (word_count == 0) return;
    if (!sound_enabled) return show_notice(speech_off_text);
    std::vector<std::string> spoken;
    // Every word goes in, in order, so that spoken[i] and words[i] stay the same word.
    for (int16_t i = 0; i < word_count; ++i) spoken.push_back(word_text(words[i]));
    switch (speech_say(spoken)) {
    case speech_result::speaking:
        // Set before the follow call, which does nothing while reading is false.
        reading = true;
        shown_word = -1;
        read_aloud_follow();
        break;
    case speech_result::off: show_notice(speech_off_text); break;
    case speech_result::no_device: show_notice(no_device_text); break;
    default: show_notice(no_voice_text); break;
    }
}

} // namespace

ReadPlan read_plan_of(std::initializer_list<ReadArea> areas) {
    ReadPlan plan = {};
    for (const ReadArea& a : areas)
        if (plan.count < read_area_capacity) plan.areas[plan.count++] = a;
    return plan;
}

// The new plan is built before the old one is moved into saved_. Nested scopes must end innermost
// first, or an older plan would replace the current one.
ReadScope::ReadScope(std::initializer_list<ReadArea> areas)
    : saved_(std::exchange(read_plan, read_plan_of(areas))) {}

int16_t read_aloud_words(ReadWord (&out)[read_word_capacity]) {
    int16_t count = 0;
    if (!video_mem) return 0;
    for (int16_t i = 0; i < read_plan.count; ++i) {
        // A copy, so that clipping does not alter the plan itself.
        ReadArea a = read_plan.areas[i];
        if (!clip(a)) continue;
        for (int16_t row = a.top; row <= a.bottom; ++row) row_words(a, row, out, count);
    }
    return count;
}

Attr read_highlight_attr(Attr attr) {
    return ((attr >> 4) & 7) == 7 ? Attr(0x1F) : Attr(0x70);
}

// Forgets the state without touching video memory: a highlight or notice still showing is not
// undone.
void read_aloud_reset() {
    read_plan = {};
    word_count = 0;
    reading = false;
    shown_word = -1;
    notice_shown = false;
    click_test = nullptr;
}

void read_aloud_set_click_test(ReadClickTest test) {
    click_test = test;
}

bool read_aloud_took(bool is_key, KeyCode key) {
    // Comes before a reading can start, so the notice's own words are not collected from the
    // prompt row.
    hide_notice();
    const bool read = is_key ? key == read_key::read || key == read_key::read_capital
                             : input_event.ev_button == 0 && click_test &&
                                   click_test(input_event.ev_col, input_event.ev_row);
    // The read key stops a reading here and does not start another. Other input except ESC returns
    // false, so the caller still acts on it, on the restored screen.
    if (reading) {
        speech_stop();
        finish_reading();
        return read || (is_key && key == key::esc);
    }
    if (!read || read_plan.count == 0) return false;
    start_reading();
    return true;
}

void read_aloud_follow() {
    if (!reading) return;
    if (!speech_busy()) return finish_reading();
    const int16_t now = speech_word();
    // A negative number, or the word already shown, leaves the highlight as it is.
    if (now != shown_word && now >= 0) highlight(now);
}

bool read_aloud_active() {
    return reading;
}
