// The contrast ratio of every text the program draws, in each look: a session through every
// activity runs headless, and each screen a person would read (whenever the program looks for a
// key) is measured cell by cell, foreground against background, for every attribute that
// carries a glyph. Prints one row an attribute and the lowest ratio of each look. Then Learn's
// marked capitals against their ground and against the letters around them, in each look, as a
// child with typical colour vision and one with each kind of colour blindness sees them
// (simulated with the matrices of Machado, Oliveira and Fernandes, 2009, at full severity),
// and whether the picture draws them apart by more than colour.
//
// Usage: contrast_ratios [LESSONS_DIR]    (the source tree's LESSONS by default)
#include "hosts/common/font.h"
#include "hosts/common/look.h"
#include "hosts/common/render.h"
#include "hosts/headless/headless_host.h"
#include "lessons/store.h"
#include "shell/program.h"
#include "tests/run_here.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// A colour as a child with a kind of colour blindness sees it: the simulation's matrix applied
// to the linear light of the colour's channels.
using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
    const char* name;
    Matrix m;
};
constexpr Vision visions[] = {
    {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

Pixel seen(Pixel p, const Matrix& m) {
    const auto linear = [](int v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto encoded = [](double c) {
        c = std::clamp(c, 0.0, 1.0);
        c = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        return Pixel(std::lround(c * 255));
    };
    const double in[3] = {linear(int(p >> 16) & 0xFF), linear(int(p >> 8) & 0xFF),
                          linear(int(p) & 0xFF)};
    Pixel out = 0;
    for (int i = 0; i < 3; ++i)
        out = out << 8 |
              encoded(m[size_t(i)][0] * in[0] + m[size_t(i)][1] * in[1] + m[size_t(i)][2] * in[2]);
    return out;
}

// The share of a marked capital's cell below its feet that the picture draws in the letter's
// colour, and the same for a letter beside it: the mark that is not colour.
double underline_share(uint8_t attr, const Look& look) {
    std::array<uint8_t, 2 * max_screen_cols * max_screen_rows> cells{};
    cells[0] = 'T';
    cells[1] = attr;
    Screen s;
    s.cols = 40;
    s.rows = 25;
    s.cells = cells.data();
    static Frame frame;
    render_screen(s, BlinkPhase{}, frame, look);
    const Pixel fg = cell_colours(attr, false, look).fg;
    int lit = 0;
    for (int y = 14; y < 16; ++y)
        for (int x = 0; x < 16; ++x) lit += frame[size_t(y * frame_width + x)] == fg;
    return lit / 32.0;
}

void marked_capitals() {
    constexpr uint8_t capital = 0x24, text = 0x20; // Learn's examples: dark red, black, on green
    std::printf("Learn's marked capitals (0x%02X) beside the letters around them (0x%02X)\n",
                capital, text);
    std::printf("  look       vision        capital:ground  capital:letters  underlined  letters "
                "underlined\n");
    const struct {
        const char* name;
        Look look;
    } looks[] = {
        {"normal", {}}, {"no-blink", {.no_blink = true}}, {"contrast", {.contrast = true}}};
    for (const auto& l : looks) {
        const CellColours c = cell_colours(capital, false, l.look),
                          t = cell_colours(text, false, l.look);
        for (const Vision& v : visions) {
            std::printf("  %-10s %-13s %14.2f  %15.2f  %9.0f%%  %17.0f%%\n", l.name, v.name,
                        contrast_ratio(seen(c.fg, v.m), seen(c.bg, v.m)),
                        contrast_ratio(seen(c.fg, v.m), seen(t.fg, v.m)),
                        100 * underline_share(capital, l.look),
                        100 * underline_share(text, l.look));
        }
    }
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
    marked_capitals();
    return 0;
}
