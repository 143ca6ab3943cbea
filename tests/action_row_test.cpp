// The action row on the last row of Learn, Practice, Apply and the correction pass: its words
// and keys, its colours in every look, and clicks (or taps) on it doing what the keys do.
#include "tests/support.h"

#include "hosts/common/look.h"
#include "lessons/action_row.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int last_row = 24;

struct Screen {
    const char* name;
    const char* keys; // from start-up, with the shipped lessons
    const char* row;  // the action row as it shows
    int bg;           // the page's background colour
    const char* note; // the text at its right end that is no action, or ""
};

const Screen screens[] = {
    {"Learn, rule and examples", "l Enter", " F1 Help  ESC Back  R Read", 2, ""},
    {"Learn, guided practice", "l Enter Enter", " F1 Help  ESC Back  R Read", 2, ""},
    // Spaced for "Show me", which comes after a score and takes the room of Read: where Read
    // has no room (beside "Show me", before the note) its key works all the same.
    {"Practice", "p Enter", " F1 Help SPACE Score ESC Back R Read", 1, ""},
    {"Practice after a score", "p Enter Space x", " F1 Help SPACE Score ESC Back ? Show me", 1, ""},
    {"Apply, first try", "a Enter", " F1 Help SPACE Score ESC Back Try 1 of 2", 4, "Try 1 of 2"},
    {"Apply, second try", "a Enter Space x", " F1 Help SPACE Score ESC Back Try 2 of 2", 4,
     "Try 2 of 2"},
    {"correction pass", "a Enter Space x Space x", " F1 Help  ? Show me  R Read", 4, ""},
};

const char* const key_names[] = {"F1", "?", "SPACE", "ESC", "R"};

std::string padded(std::string s) {
    s.resize(40, ' ');
    return s;
}

Dump run_keys(const std::string& keys, const std::vector<std::string>& args = {}) {
    RunResult r = run_quillby(keys, args);
    EXPECT_EQ(r.status, 0) << keys << ": " << r.err;
    EXPECT_TRUE(r.dump.valid) << keys;
    return r.dump;
}

// What each cell of the row is: a key's cap, a word, the note or the ground between them.
enum class Part { ground, key, word, note };

std::vector<Part> parts_of(const Screen& s) {
    const std::string row = padded(s.row);
    std::vector<Part> parts(40, Part::ground);
    const size_t note_at = *s.note ? row.rfind(s.note) : std::string::npos;
    for (size_t c = 0; c < 40; ++c) {
        if (row[c] == ' ') continue;
        parts[c] = note_at != std::string::npos && c >= note_at ? Part::note : Part::word;
    }
    // Keys stand at the start of each action, before the blank before its word.
    for (const char* k : key_names) {
        for (size_t at = row.find(std::string(" ") + k + " "); at != std::string::npos;
             at = row.find(std::string(" ") + k + " ", at + 1)) {
            if (note_at != std::string::npos && at >= note_at) break;
            for (size_t c = at + 1; c <= at + std::strlen(k); ++c) parts[c] = Part::key;
        }
    }
    // A blank inside a word ("Show me") or the note is drawn with it.
    for (size_t c = 1; c + 1 < 40; ++c) {
        if (row[c] == ' ' && parts[c - 1] == parts[c + 1] && parts[c - 1] != Part::key)
            parts[c] = parts[c - 1];
    }
    return parts;
}

TEST(ActionRow, NamesEachScreensActionsWithTheirKeysInThePagesColours) {
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const Dump d = run_keys(s.keys);
        EXPECT_EQ(d.row(last_row), padded(s.row));
        const std::vector<Part> parts = parts_of(s);
        for (int c = 0; c < 40; ++c) {
            const int want = parts[size_t(c)] == Part::key    ? 0x70
                             : parts[size_t(c)] == Part::word ? s.bg << 4 | 0x0F
                             : parts[size_t(c)] == Part::note ? s.bg << 4 | 0x07
                                                              : s.bg << 4;
            EXPECT_EQ(d.attr(c, last_row), want) << "column " << c;
        }
    }
}

// In each look and on a monochrome display the row shows: every character stands out from its
// ground (4.5:1 in the high-contrast look), a key's cap stands out from the words beside it,
// and nothing blinks.
TEST(ActionRow, ShowsInEveryLook) {
    const Look looks[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (bool mono : {false, true}) {
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.name) + (mono ? ", monochrome" : ""));
            const Dump d = run_keys(s.keys, mono ? std::vector<std::string>{"--mono"}
                                                 : std::vector<std::string>{});
            const std::vector<Part> parts = parts_of(s);
            for (const Look& look : looks) {
                SCOPED_TRACE(std::string(look.no_blink ? "no-blink " : "") +
                             (look.contrast ? "contrast" : "normal"));
                Pixel key_ground = 0, word_ground = 0;
                for (int c = 0; c < 40; ++c) {
                    const Part part = parts[size_t(c)];
                    if (part == Part::ground) continue;
                    const CellColours cc = cell_colours(uint8_t(d.attr(c, last_row)), mono, look);
                    EXPECT_FALSE(cc.blinks) << c;
                    EXPECT_GE(contrast_ratio(cc.fg, cc.bg), look.contrast ? 4.5 : 3.0) << c;
                    (part == Part::key ? key_ground : word_ground) = cc.bg;
                }
                EXPECT_NE(key_ground, word_ground) << "the keys' caps stand out";
            }
        }
    }
}

// The column of a word on the action row of a dump.
int column_of(const Dump& d, const std::string& word) {
    const size_t at = d.row(last_row).find(word);
    EXPECT_NE(at, std::string::npos) << word << " in " << d.row(last_row);
    return int(at);
}

std::string click_on(const Dump& d, const std::string& word, int offset = 0) {
    return "click:" + std::to_string(column_of(d, word) + offset) + "," + std::to_string(last_row);
}

bool shows(const Dump& d, const std::string& text) {
    for (int r = 0; r < 25; ++r)
        if (d.row(r).find(text) != std::string::npos) return true;
    return false;
}

// A click on an action's word or on its key's cap does what the key does; what follows shows
// it: the score box, the main menu, the help, the marks of "show me".
TEST(ActionRow, AClickOnAnActionDoesWhatItsKeyDoes) {
    const struct {
        const char* label;
        const char* keys;
        const char* word;
        int offset;       // from the word's first column
        const char* text; // on the screen after the click
    } cases[] = {
        {"Practice: Score", "p Enter", "Score", 0, "Your score is"},
        {"Practice: Score's key", "p Enter", "SPACE", 4, "Your score is"},
        {"Practice: Back", "p Enter", "Back", 3, " Info  Learn  Practice"},
        {"Practice: Help", "p Enter", "Help", 0, "Press any key to go back"},
        {"Apply: Score", "a Enter", "Score", 2, "Your score is"},
        {"Apply: Back", "a Enter", "ESC", 0, " Info  Learn  Practice"},
        {"Apply, second try: Score", "a Enter Space x", "Score", 0, "Press any key for correc"},
        {"correction pass: Help", "a Enter Space x Space x", "Help", 1, "Press any key to go back"},
        {"Learn rule page: Back", "l Enter", "Back", 0, " Info  Learn  Practice"},
        {"Learn rule page: Help", "l Enter", "F1", 0, "Press any key to go back"},
        {"guided practice: Back", "l Enter Enter", "Back", 0, " Info  Learn  Practice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Dump before = run_keys(c.keys);
        const Dump after = run_keys(std::string(c.keys) + " " + click_on(before, c.word, c.offset));
        EXPECT_TRUE(shows(after, c.text)) << after.text;
    }
}

// When a screen offers another action (Show me after a score, the second try), the actions it
// showed keep their places: a click made where one was does what it did.
TEST(ActionRow, ActionsKeepTheirPlacesWhenAnotherComes) {
    const struct {
        const char* label;
        const char* before; // the keys that show the row
        const char* after;  // and those that bring another action or note
        std::vector<std::string> kept;
    } cases[] = {
        {"Practice, a score", "p Enter", "p Enter Space x", {"F1 Help", "SPACE Score", "ESC Back"}},
        {"Apply, the second try",
         "a Enter",
         "a Enter Space x",
         {"F1 Help", "SPACE Score", "ESC Back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Dump before = run_keys(c.before);
        const Dump after = run_keys(c.after);
        for (const std::string& action : c.kept)
            EXPECT_EQ(column_of(after, action), column_of(before, action)) << action;
    }
    // The click that asked for the first score, made again, asks for the second.
    const Dump first = run_keys("p Enter");
    const std::string score = click_on(first, "Score");
    const Dump again = run_keys("p Enter " + score + " x Right " + score);
    EXPECT_TRUE(shows(again, "Your score is")) << again.text;
}

TEST(ActionRow, ShowMeMarksTheWrongLettersAfterAScore) {
    const Dump before = run_keys("p Enter Space x");
    const Dump marked = run_keys("p Enter Space x " + click_on(before, "Show me"));
    const Dump by_key = run_keys("p Enter Space x ?");
    EXPECT_EQ(marked.attrs, by_key.attrs);
    EXPECT_NE(marked.attrs, before.attrs);
}

// Between the actions, on the note, or with another button a click does nothing.
TEST(ActionRow, ClicksBesideTheActionsDoNothing) {
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const Dump before = run_keys(s.keys);
        const int after_help = column_of(before, "Help") + 4; // the blank after it
        std::string clicks = "click:0,24 click:" + std::to_string(after_help) + ",24 click:39,24";
        clicks += " rclick:" + std::to_string(column_of(before, "Help")) + ",24";
        if (*s.note) clicks += " " + click_on(before, s.note, 2);
        if (std::string(s.row).find("Back") != std::string::npos)
            clicks += " mclick:" + std::to_string(column_of(before, "Back")) + ",24";
        const Dump after = run_keys(std::string(s.keys) + " " + clicks);
        EXPECT_EQ(after.rows, before.rows);
        EXPECT_EQ(after.attrs, before.attrs);
    }
}

// The row's actions fit the row on every screen, in order and apart; the note stays clear of
// them.
TEST(ActionRow, EveryRowFitsWithItsActionsApart) {
    const ActionRow rows[] = {
        {{Action::help, Action::back}, 2, nullptr, 2},
        {{Action::help, Action::score, Action::back}, 3, nullptr, 1},
        {{Action::help, Action::show_me, Action::score, Action::back}, 4, nullptr, 1},
        {{Action::help, Action::score, Action::back}, 3, "Try 2 of 2", 4},
        {{Action::help}, 1, nullptr, 4},
        {{Action::help, Action::back, Action::read}, 3, nullptr, 2},
        {{Action::help, Action::score, Action::back, Action::read}, 4, nullptr, 1},
        {{Action::help, Action::show_me, Action::read}, 3, nullptr, 4},
    };
    for (const ActionRow& row : rows) {
        ActionSpan spans[action_row_max];
        ASSERT_EQ(action_row_layout(row, spans), row.count);
        int16_t end = 0;
        for (int16_t i = 0; i < row.count; ++i) {
            EXPECT_GT(spans[i].first, end) << "a blank before each action";
            EXPECT_EQ(spans[i].key, action_word(row.actions[i]).key);
            end = spans[i].end;
        }
        const int16_t room = row.note ? int16_t(40 - std::strlen(row.note)) : 40;
        EXPECT_LT(end, room + (row.note ? 0 : 1));
    }
}

// A lesson whose text reaches the last row keeps it: no action row, the keys still working.
TEST(ActionRow, GivesWayToTextOnTheLastRow) {
    // Lesson 11 of the set has 25 rule lines.
    const std::string set = fixture_path("lesson_set");
    const Dump d = run_keys("l Right Enter", {"--lessons", set});
    EXPECT_EQ(d.row(last_row), padded("Rule line 22.")) << d.text;
    const Dump back = run_keys("l Right Enter Esc", {"--lessons", set});
    EXPECT_TRUE(shows(back, " Info  Learn  Practice")) << back.text;
}

} // namespace
