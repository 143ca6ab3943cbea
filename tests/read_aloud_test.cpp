// Reading aloud on the headless host: the words said (the speech log), the highlight of the
// word being said (the dump), and the screen back as it was after the last word.
#include "tests/activity_support.h"

#include "lessons/activities.h"

#include "hosts/common/look.h"
#include "screen/read_aloud.h"

#include <sstream>

namespace {

// One run of the program together with its speech log. `words[i]` was said at `ticks[i]`, so the
// two vectors have the same length and the order of the log.
struct Spoken {
    RunResult run;
    std::vector<long> ticks;
    std::vector<std::string> words;
};

// Long enough for every word of a screen to be said.
const char* const to_the_end = " wait:60000";

// Runs the script to its end and only then reads the log back. `args` is taken by value because
// the fixture lessons and the log's path are added after the caller's own switches.
Spoken read_run(const std::string& script, std::vector<std::string> args = {}) {
    const std::string log = temp_dir() + "/speech";
    args.insert(args.end(), {"--lessons", fixture_path("read_aloud"), "--speech-log", log});
    Spoken s{run_quillby(script, args), {}, {}};
    std::istringstream lines(read_text(log));
    // A log line is a tick, the word "say" and one spoken word. A line of another form fails the
    // expectation but still adds an entry to both vectors, so they stay in step.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        long tick = -1;
        std::string say, word;
        fields >> tick >> say >> word;
        EXPECT_EQ(say, "say") << line;
        s.ticks.push_back(tick);
        s.words.push_back(word);
    }
    return s;
}

// Splits at blanks just as `>>` takes a word from the log, so punctuation stays with its word:
// "tom met ann." gives "tom", "met" and "ann.".
std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The screen's cells, without the tick count.
std::string cells(const Dump& d) {
    // The runs compared here last for different times (a wait of 60000 against one of 100), so a
    // comparison that took in the tick count could not succeed. Characters and attributes both
    // count.
    std::string out;
    for (const std::string& r : d.rows) out += r + "\n";
    for (const std::string& a : d.attrs) out += a + "\n";
    return out;
}

// Where two screens with the same characters differ in colour.
struct Cell {
    int col, row;
};
// An `attrs` row holds two characters for each cell, hence the division by 2. The result is in
// reading order, row by row and left to right, and the highlight test relies on that when it
// rebuilds the word.
std::vector<Cell> recoloured(const Dump& before, const Dump& after) {
    std::vector<Cell> out;
    for (int r = 0; r < int(before.attrs.size()); ++r)
        for (int c = 0; c < int(before.attrs[size_t(r)].size() / 2); ++c)
            if (before.attr(c, r) != after.attr(c, r)) out.push_back({c, r});
    return out;
}

// The characters of a dumped row, one string (UTF-8) for each cell.
std::vector<std::string> row_cells(const std::string& row) {
    std::vector<std::string> out;
    for (char c : row) {
        // A byte of the form 10xxxxxx continues a UTF-8 character and joins the string before it;
        // any other byte starts a new cell. The bytes C3 A9 thus make one cell, not two, which
        // keeps an index into the result equal to a screen column. A continuation byte at the very
        // start has nothing to join and gets a cell of its own.
        if ((uint8_t(c) & 0xC0) == 0x80 && !out.empty())
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}

// True for one printable ASCII character other than a blank. Line-drawing characters take several
// bytes in UTF-8, so the size test alone rules them out.
bool is_text(const std::string& cell) {
    return cell.size() == 1 && cell[0] > ' ' && cell[0] < 0x7F;
}

const struct {
    const char* label;
    const char* script;
    const char* words; // all that is said, in order
} screens[] = {
    {"Learn: the rule, then the examples", "l Enter",
     "Names of people begin with a capital. Tom and Ann"},
    {"guided practice: the paragraph", "l Enter Enter", "tom met ann."},
    {"Practice: the paragraph as it stands", "p Enter Enter", "Tom met ann."},
    {"Apply: the article as it stands", "a Enter Right Right Enter", "The trip we went to rome."},
    {"the correction pass, which also follows the pointer", "a Enter Space x Space x",
     "the trip we went to rome."},
    {"the score box", "p Enter Space",
     "Your score is 0% You have 1 more to capitalize. Press any key to continue"},
    {"the notice of a missing lesson", "l Down Enter",
     "Sorry, this lesson is not available. Press any key to continue"},
};

} // namespace

// Two runs for each screen: one that never asks for reading, and one that presses R and waits
// until all is said. The first gives the picture that the second has to return to.
TEST(ReadAloud, RSaysTheTeachingTextAndTheScreenComesBackAfterTheLastWord) {
    for (const auto& c : screens) {
        SCOPED_TRACE(c.label);
        const Spoken before = read_run(std::string(c.script) + " wait:100");
        ASSERT_TRUE(before.run.dump.valid) << before.run.err;
        EXPECT_TRUE(before.words.empty()); // nothing is said unless asked
        const Spoken read = read_run(std::string(c.script) + " r" + to_the_end);
        ASSERT_TRUE(read.run.dump.valid) << read.run.err;
        EXPECT_EQ(read.words, split(c.words));
        // Each word has to start later than the one before it; two words with the same tick would
        // fail.
        for (size_t i = 1; i < read.ticks.size(); ++i) EXPECT_GT(read.ticks[i], read.ticks[i - 1]);
        EXPECT_EQ(cells(read.run.dump), cells(before.run.dump));
    }
}

TEST(ReadAloud, AHelpBoxIsReadLineByLineAndNamesTheKey) {
    const Spoken read = read_run("p Enter F1 r" + std::string(to_the_end));
    ASSERT_TRUE(read.run.dump.valid) << read.run.err;
    // Joined with single blanks, so that a phrase can be found even where the box breaks it over
    // two lines.
    std::string said;
    for (const std::string& w : read.words) said += w + " ";
    // `rfind` from position 0 can match only at the very start, so this checks that the reading
    // begins with the help text and not with a title or a key.
    EXPECT_EQ(said.rfind("Some capitals were made small. Find them, then ask for a score.", 0), 0u)
        << said;
    EXPECT_NE(said.find("R read it to me"), std::string::npos) << said;
    EXPECT_NE(said.find("Press any key to go back"), std::string::npos) << said;
    EXPECT_NE(read.run.dump.row(3).find("Help"), std::string::npos); // the box is still open
}

// Part way through, one word is marked: the one the log says is being said, in every cell of
// it, and nothing else on the screen changes.
TEST(ReadAloud, TheWordBeingSaidIsHighlightedAloneInEveryLook) {
    // `args` sets the look in the program, while `mono` and `look` give the same look to
    // `cell_colours` in the test. The two must agree, or the colours compared are not those on the
    // screen.
    const struct {
        const char* label;
        std::vector<std::string> args;
        bool mono;
        Look look;
    } looks[] = {{"colour", {}, false, {}},
                 {"--mono", {"--mono"}, true, {}},
                 {"--contrast", {"--contrast"}, false, {false, true}},
                 {"--no-blink", {"--no-blink"}, false, {true, false}},
                 {"--mono --contrast", {"--mono", "--contrast"}, true, {false, true}}};
    for (const auto& l : looks) {
        std::vector<std::pair<const char*, const char*>> reads = {{"a help box", "p Enter F1"}};
        for (const auto& c : screens) reads.emplace_back(c.label, c.script);
        for (const auto& [label, script] : reads) {
            SCOPED_TRACE(std::string(l.label) + ", " + label);
            const Spoken before = read_run(std::string(script) + " wait:100", l.args);
            // The second word: a moment after the first, which starts with the key.
            const Spoken mid = read_run(std::string(script) + " r wait:250", l.args);
            ASSERT_TRUE(mid.run.dump.valid) << mid.run.err;
            ASSERT_FALSE(mid.words.empty());
            const Dump& b = before.run.dump;
            const Dump& m = mid.run.dump;
            // `recoloured` compares attributes only, so the characters must be known to be equal
            // first.
            ASSERT_EQ(m.rows, b.rows);
            const std::vector<Cell> marked = recoloured(b, m);
            ASSERT_FALSE(marked.empty());
            // The run ends in the middle of the reading, so the last word in the log is the one
            // still being said. The words are ASCII, so the byte count is also the number of
            // cells: "met" needs exactly three.
            const std::string& word = mid.words.back();
            ASSERT_EQ(marked.size(), word.size());
            const int row = marked.front().row, col = marked.front().col;
            std::string shown;
            // The marked cells must form one unbroken strip on one row. If "met" starts in column
            // 4, they are columns 4, 5 and 6, and their characters spell the logged word.
            for (size_t i = 0; i < marked.size(); ++i) {
                EXPECT_EQ(marked[i].row, row);
                EXPECT_EQ(marked[i].col, col + int(i));
                shown += row_cells(m.row(row))[size_t(col) + i];
                // Told apart from the cell as it was, and from the text on either side.
                const CellColours lit =
                    cell_colours(uint8_t(m.attr(marked[i].col, row)), l.mono, l.look);
                // Colours are compared and not attribute bytes, since a changed byte proves
                // nothing about what a reader sees in a given look.
                EXPECT_NE(lit, cell_colours(uint8_t(b.attr(marked[i].col, row)), l.mono, l.look));
            }
            EXPECT_EQ(shown, word);
            // The nearest text on either side keeps colours of its own.
            const std::vector<std::string> chars = row_cells(m.row(row));
            const CellColours lit = cell_colours(uint8_t(m.attr(col, row)), l.mono, l.look);
            // Walks outwards from the word over blanks and frame characters to the nearest text.
            // For a word in columns 4 to 6 the walk starts at column 3 to the left and at column 7
            // to the right. Where it leaves the 40 columns there is no neighbour to compare with.
            for (int step : {-1, 1}) {
                int side = step < 0 ? col - 1 : col + int(marked.size());
                while (side >= 0 && side < 40 && !is_text(chars[size_t(side)])) side += step;
                if (side < 0 || side >= 40) continue;
                EXPECT_NE(lit, cell_colours(uint8_t(m.attr(side, row)), l.mono, l.look)) << side;
            }
        }
    }
}

// R and ESC are used up by stopping the reading, so their `same_as` is empty; the other inputs
// stop it and then do their usual work. The long wait after the input leaves time for the whole
// paragraph, so the absence of "ann." from the log shows that the reading really stopped.
TEST(ReadAloud, TheReadKeyOrEscStopsAndAnyOtherInputStopsThenActs) {
    const std::vector<std::string> two = {"tom", "met"};
    const struct {
        const char* label;
        const char* during;  // after R
        const char* same_as; // the screen without the reading
    } cases[] = {
        {"R again", "wait:250 r", ""},
        {"capital R", "wait:250 R", ""},
        {"ESC stays in Practice", "wait:250 Esc", ""},
        {"an arrow moves the cursor", "wait:250 Right", "Right"},
        {"SPACE scores", "wait:250 Space", "Space"},
        {"a click on a letter moves the cursor there", "wait:100 click:4,8", "click:4,8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string practice = "p Enter";
        const Spoken stopped = read_run(practice + " r " + c.during + to_the_end);
        const Spoken plain = read_run(practice + " " + c.same_as + " wait:100");
        ASSERT_TRUE(stopped.run.dump.valid) << stopped.run.err;
        EXPECT_EQ(stopped.words, two);
        EXPECT_EQ(cells(stopped.run.dump), cells(plain.run.dump));
    }
}

// The action row's Read is the key: a click starts the reading, and a second one stops it.
TEST(ReadAloud, AClickOnReadInTheActionRowIsTheKey) {
    // A first run without reading finds where the label stands and also serves as the picture to
    // return to.
    const Spoken row = read_run("p Enter wait:100");
    const size_t at = row.run.dump.row(24).find("R Read");
    ASSERT_NE(at, std::string::npos) << row.run.dump.row(24);
    // Three characters on from the start of "R Read" is the "e" of "Read", so the click falls
    // inside the word. The byte offset serves as the column, which holds while the row has only
    // single-byte characters before the label.
    const std::string read = "click:" + std::to_string(at + 3) + ",24";
    const Spoken clicked = read_run("p Enter " + read + to_the_end);
    EXPECT_EQ(clicked.words, split("tom met ann."));
    const Spoken stopped = read_run("p Enter " + read + " wait:100 " + read + to_the_end);
    EXPECT_LT(stopped.words.size(), 3u); // stopped before the last word
    EXPECT_EQ(cells(stopped.run.dump), cells(row.run.dump));
}

// Speech is switched off by either of two switches or by the "q" argument. The notice then takes
// row 23, and the next key both removes it and acts: after "r Right" the screen equals that after
// "Right" alone.
TEST(ReadAloud, WithSpeechOffTheKeySaysSoUntilTheNextKey) {
    const struct {
        const char* label;
        std::vector<std::string> args;
    } cases[] = {{"--quiet", {"--quiet"}}, {"q", {"q"}}, {"--no-speech", {"--no-speech"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Spoken asked = read_run("p Enter r", c.args);
        ASSERT_TRUE(asked.run.dump.valid) << asked.run.err;
        EXPECT_TRUE(asked.words.empty());
        EXPECT_EQ(asked.run.dump.row(23), "          Reading aloud is off          ");
        const Spoken after = read_run("p Enter r Right", c.args);
        const Spoken plain = read_run("p Enter Right", c.args);
        EXPECT_EQ(cells(after.run.dump), cells(plain.run.dump));
    }
}

TEST(ReadAloud, TheRateSetsHowLongTheWordsTake) {
    const Spoken slow = read_run("l Enter r" + std::string(to_the_end), {"--speech-rate", "80"});
    const Spoken fast = read_run("l Enter r" + std::string(to_the_end), {"--speech-rate", "160"});
    ASSERT_EQ(slow.words, fast.words);
    // With two words or more the first and last ticks differ, and the equal word lists carry this
    // over to the fast run, so the division below has a divisor above zero.
    ASSERT_GE(slow.ticks.size(), 2u);
    // Only the start of a word is logged, so the span runs from the first start to the last and
    // leaves out the length of the last word in both runs. Twice the rate should halve it, within
    // 0.1 of the ratio 2.
    const long slow_span = slow.ticks.back() - slow.ticks.front();
    const long fast_span = fast.ticks.back() - fast.ticks.front();
    EXPECT_NEAR(double(slow_span) / double(fast_span), 2.0, 0.1);
}

namespace {

// A host that cannot say the words: it has no voice, or no sound device.
class VoicelessHost : public HeadlessHost {
  public:
    VoicelessHost(HeadlessOptions o, HostSpeech answer)
        : HeadlessHost(std::move(o)), answer_(answer) {}
    HostSpeech speak(const std::vector<std::string>&, uint32_t) override { return answer_; }

  private:
    HostSpeech answer_;
};

// Practice on a host that cannot speak, fed by the script; the screen when the script ran out.
std::vector<std::string> voiceless_practice(const std::string& script,
                                            HostSpeech answer = HostSpeech::no_voice) {
    HeadlessOptions o;
    std::string error;
    EXPECT_TRUE(parse_key_script(script, o.script, error)) << error;
    VoicelessHost host(std::move(o), answer);
    reset_program_state();
    pc_attach(&host);
    activity_start();
    lesson.rule = block_of({"Names of people begin", "with a capital letter."});
    lesson.practice[0] = block_of({"tom met Ann."});
    lesson.practice_count = 1;
    runs_to_end([] { practice_known_lesson(0); }); // to the script's end, or ESC
    const Screen screen = pc_screen();
    std::vector<std::string> rows;
    for (int r = 0; r < screen.rows; ++r)
        rows.emplace_back(reinterpret_cast<const char*>(screen.cells) + 2 * r * screen.cols,
                          size_t(2 * screen.cols));
    activity_end();
    pc_detach();
    return rows;
}

} // namespace

// The key says which is missing, the voice or the sound device, on the prompt row until the
// next key, and does nothing else.
TEST(ReadAloud, WithoutAVoiceOrADeviceTheKeySaysWhichAndDoesNothingElse) {
    const struct {
        const char* label;
        HostSpeech answer;
        const char* notice;
    } cases[] = {
        {"no voice", HostSpeech::no_voice, "  No voice is installed to read aloud   "},
        {"no sound device", HostSpeech::no_device, "     No sound device to read aloud      "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::string> asked = voiceless_practice("r", c.answer);
        std::string notice;
        for (size_t col = 0; col < asked[23].size(); col += 2) notice += asked[23][col];
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(voiceless_practice("r Right", c.answer), voiceless_practice("Right", c.answer));
        EXPECT_EQ(voiceless_practice("r Esc", c.answer), voiceless_practice("Esc", c.answer));
    }
}
