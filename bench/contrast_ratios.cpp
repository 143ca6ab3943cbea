// The contrast ratio of every text the program draws, in each look: a session through every
// activity runs headless, and each screen a person would read (whenever the program looks for a
// key) is measured cell by cell, foreground against background, for every attribute that
// carries a glyph. Prints one row an attribute and the lowest ratio of each look.
//
// Usage: contrast_ratios [LESSONS_DIR]    (the source tree's LESSONS by default)
#include "hosts/common/font.h"
#include "hosts/common/look.h"
#include "hosts/headless/headless_host.h"
#include "lessons/store.h"
#include "shell/program.h"
#include "tests/run_here.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr const char* session = "Enter Space Esc "
                                "l Enter Enter Enter Right Enter C-Right Enter Enter Esc "
                                "p Enter Right Enter C-Right Enter Space Enter Esc "
                                "a Enter Enter Space Esc Space Esc Right Right Enter Esc "
                                "l Down Down Down Down Down Down Enter Enter Esc "
                                "Esc";

// The attributes that carry a glyph on some screen of the session.
class Collector : public HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;
    void wants_key(PcInput& input) override {
        collect(pc_screen());
        HeadlessHost::wants_key(input);
    }
    void present(const Screen& screen) override { collect(screen); }
    std::map<int, int> attrs; // attribute -> cells that carried it, summed over the screens

  private:
    void collect(const Screen& s) {
        if (!s.cells) return;
        for (int i = 0; i < s.cols * s.rows; ++i) {
            uint8_t ch = s.cells[2 * i], attr = s.cells[2 * i + 1];
            bool lit = false;
            for (int y = 0; y < font_height; ++y)
                lit |= font_8x16[size_t(ch) * font_height + size_t(y)] != 0;
            if (lit && !attr_hides_glyph(attr)) ++attrs[attr];
        }
    }
};

std::map<int, int> run(bool mono, const char* lessons) {
    HeadlessOptions o;
    o.mono = mono;
    std::string error;
    if (!parse_key_script(session, o.script, error)) std::fprintf(stderr, "%s\n", error.c_str());
    Collector host(std::move(o));
    program_reset(); // which puts the lessons folder back to LESSONS
    lessons_set_dir(lessons);
    pc_attach(&host);
    run_program_here(true);
    pc_detach();
    return host.attrs;
}

double ratio(int attr, bool mono, Look look) {
    CellColours c = cell_colours(uint8_t(attr), mono, look);
    return contrast_ratio(c.fg, c.bg);
}

} // namespace

int main(int argc, char** argv) {
    const char* lessons = argc > 1 ? argv[1] : QUILLBY_SOURCE_DIR "/LESSONS";
    const Look normal, no_blink{.no_blink = true}, contrast{.contrast = true};
    for (bool mono : {false, true}) {
        std::map<int, int> attrs = run(mono, lessons);
        std::printf("%s display: %zu attributes carry glyphs\n", mono ? "monochrome" : "colour",
                    attrs.size());
        std::printf("  attr   seen  normal  no-blink  contrast\n");
        double low[3] = {21, 21, 21};
        for (auto [attr, cells] : attrs) {
            double r[3] = {ratio(attr, mono, normal), ratio(attr, mono, no_blink),
                           ratio(attr, mono, contrast)};
            for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], r[i]);
            std::printf("  0x%02X %6d  %6.2f  %8.2f  %8.2f\n", attr, cells, r[0], r[1], r[2]);
        }
        std::printf("  lowest       %6.2f  %8.2f  %8.2f\n\n", low[0], low[1], low[2]);
    }
    return 0;
}
