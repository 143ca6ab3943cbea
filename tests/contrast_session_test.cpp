// The high-contrast look over a whole scripted session: every screen the program shows, through
// every activity, drawn as the window and the pictures draw it, with each cell that holds a
// glyph measured.
#include "tests/support.h"

#include "hosts/common/font.h"
#include "hosts/common/look.h"
#include "hosts/common/render.h"
#include "lessons/store.h"
#include "shell/program.h"
#include "tests/run_here.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace {

// Sees every screen the program presents, and the screen whenever the program looks for a key
// (when a person would read it and type), and measures the new ones.
class MeasuringHost : public HeadlessHost {
  public:
    MeasuringHost(HeadlessOptions options, Look look)
        : HeadlessHost(std::move(options)), look_(look) {}

    void present(const Screen& screen) override {
        size_t size = size_t(2 * screen.cols * screen.rows);
        if (!screen.cells || size > last_.size()) return;
        if (seen_any_ && std::memcmp(last_.data(), screen.cells, size) == 0) return;
        std::memcpy(last_.data(), screen.cells, size);
        seen_any_ = true;
        ++screens;
        measure(screen);
    }

    void wants_key(PcInput& input) override {
        present(pc_screen());
        HeadlessHost::wants_key(input);
    }

    int screens = 0;
    std::set<int> attrs_with_glyphs;
    double lowest = 21;
    int lowest_attr = -1;
    int underlined = 0;         // letters marked by colour alone, seen underlined
    int underlines_missing = 0; // pixels of their underlines not in the letter's colour

  private:
    void measure(const Screen& screen) {
        static Frame frame;
        render_screen(screen, BlinkPhase{}, frame, look_);
        CellSize cell = cell_size(screen.cols, screen.rows);
        for (int row = 0; row < screen.rows; ++row) {
            for (int col = 0; col < screen.cols; ++col) {
                const uint8_t* c = screen.cells + 2 * (row * screen.cols + col);
                if (attr_hides_glyph(c[1])) continue;
                Pixel fg = 0, bg = cell_colours(c[1], screen.mono, look_).bg;
                bool lit = false;
                // A letter marked by colour alone is underlined below its feet, in its colour.
                const bool marked = attr_marks_by_colour(c[1]) && c[0] != ' ' && c[0] != 0;
                const int underline = marked ? cell.h - cell.h / 8 : cell.h;
                for (int y = 0; y < cell.h; ++y) {
                    if (y >= underline) {
                        const Pixel want = cell_colours(c[1], screen.mono, look_).fg;
                        for (int x = 0; x < cell.w; ++x)
                            if (frame[size_t((row * cell.h + y) * frame_width + col * cell.w +
                                             x)] != want)
                                ++underlines_missing;
                        continue;
                    }
                    uint8_t bits = font_8x16[size_t(c[0]) * font_height + size_t(y)];
                    for (int x = 0; x < cell.w; ++x) {
                        Pixel p =
                            frame[size_t((row * cell.h + y) * frame_width + col * cell.w + x)];
                        if (bits & (0x80 >> (x * 8 / cell.w))) {
                            fg = p;
                            lit = true;
                        } else {
                            bg = p;
                        }
                    }
                }
                if (!lit) continue;
                if (marked) ++underlined;
                attrs_with_glyphs.insert(c[1]);
                double ratio = contrast_ratio(fg, bg);
                if (ratio < lowest) {
                    lowest = ratio;
                    lowest_attr = c[1];
                }
            }
        }
    }

    Look look_;
    std::array<uint8_t, 2 * max_screen_cols * max_screen_rows> last_{};
    bool seen_any_ = false;
};

struct Session {
    const char* what;
    const char* lessons; // under the source tree
    const char* keys;
    std::vector<int> attrs; // drawn with glyphs somewhere in the session
};

// The title, Info, Learn (rule, examples, guided practice and its praise), Practice and its
// score box, Apply, its score boxes and the correction pass, the menus; and the notice of a
// lesson that is missing. The help over each of them, and Show me's marks in Practice.
const Session sessions[] = {
    {"every activity",
     "LESSONS",
     "Enter Space Esc "
     "l Enter Enter Enter Right Enter C-Right Enter Enter Esc "
     "p Enter Right Enter C-Right Enter Space Enter Esc "
     "a Enter Enter Space Esc Space Esc Right Right Enter Esc "
     "Esc",
     {0x0F, 0x50, 0x5E, 0x5F, 0x70, 0x74, 0x1F, 0x2E, 0x2F, 0x27, 0x20, 0x24, 0x8F, 0x1B, 0x1E,
      0x8E, 0x4E, 0x4F, 0xCE}},
    {"F1's help on every screen, and Show me in Practice",
     "LESSONS",
     "F1 x i F1 x x F1 x l F1 x Enter F1 x Enter F1 x Esc "
     "p Enter F1 x Space x ? F1 x Esc a F1 x Enter F1 x Space x Space x F1 x Esc",
     {0x70, 0x71, 0xCE}},
    {"a missing lesson",
     "tests/fixtures/lesson_set",
     "l Down Down Down Down Down Down Enter Enter Esc Esc",
     {0x4E, 0x40}},
};

MeasuringHost run_session(const Session& s, bool mono, Look look) {
    HeadlessOptions o;
    o.mono = mono;
    std::string error;
    EXPECT_TRUE(parse_key_script(s.keys, o.script, error)) << error;
    MeasuringHost host(std::move(o), look);
    reset_program_state();
    pc_attach(&host);
    lessons_set_dir(source_path(s.lessons));
    run_program_here(true);
    pc_detach();
    return host;
}

} // namespace

TEST(ContrastSession, EveryGlyphOnEveryScreenReachesFourAndAHalfToOne) {
    for (const Session& s : sessions) {
        for (bool mono : {false, true}) {
            for (bool no_blink : {false, true}) {
                SCOPED_TRACE(testing::Message() << s.what << (mono ? ", monochrome" : ", colour")
                                                << (no_blink ? ", without blinking" : ""));
                MeasuringHost h =
                    run_session(s, mono, Look{.no_blink = no_blink, .contrast = true});
                EXPECT_GT(h.screens, 10);
                EXPECT_GE(h.lowest, 4.5) << "attribute " << std::hex << h.lowest_attr;
                EXPECT_EQ(h.underlines_missing, 0);
                if (mono) continue;
                if (std::count(s.attrs.begin(), s.attrs.end(), 0x24)) {
                    EXPECT_GT(h.underlined, 0);
                }
                for (int attr : s.attrs)
                    EXPECT_TRUE(h.attrs_with_glyphs.count(attr))
                        << "never drawn: " << std::hex << attr;
            }
        }
    }
}
