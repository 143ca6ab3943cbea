// The speaker's tone in figures, before (the square wave at 6000 of 32767) and after (the
// softened tone at several volumes): pitch, peak and RMS in dBFS, and each harmonic against
// the fundamental, measured on one second of samples rendered as the hosts render them.
//
// Usage: tone_levels
#include "hosts/common/tone_wave.h"
#include "tests/tone_measure.h"

#include <cstdio>
#include <string>

namespace {

constexpr int rate = 44100;

void print_row(const char* label, uint32_t hz, const ToneFigures& f) {
    std::printf("%-16s %5u %8.1f %8.1f %8.1f", label, hz, f.hz, f.peak_dbfs, f.rms_dbfs);
    for (size_t n = 2; n < f.harmonic.size(); n += 2) std::printf(" %6.1f", f.harmonic[n]);
    std::printf("\n");
}

} // namespace

int main() {
    std::printf("%-16s %5s %8s %8s %8s %6s %6s %6s %6s\n", "tone", "Hz", "pitch", "peak dB",
                "RMS dB", "H3", "H5", "H7", "H9");
    for (uint32_t hz : {256u, 1024u, 2048u}) {
        auto square = [](double p) { return (p < 0.5 ? 1.0 : -1.0) * 6000.0 / 32767.0; };
        print_row("square (before)", hz, measure_tone(render_tone(square, hz, rate), hz, rate));
        for (int volume : {100, default_volume, 25}) {
            const float level = tone_level(volume);
            auto soft = [&](double p) { return level * tone_wave(p, hz, rate); };
            const std::string label = "soft, volume " + std::to_string(volume);
            print_row(label.c_str(), hz, measure_tone(render_tone(soft, hz, rate), hz, rate));
        }
    }
    return 0;
}
