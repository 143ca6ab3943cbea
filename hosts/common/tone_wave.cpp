#include "hosts/common/tone_wave.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double two_pi = 6.283185307179586;
// The square wave's odd harmonics at 1/n would be 1, 1/3, 1/5...; these fall off as 1/n^2 and
// stop at the fifth: a soft, rounded tone with the same fundamental.
constexpr double harmonics[] = {1.0, 1.0 / 9.0, 1.0 / 25.0};
// The peak of that sum (at a quarter period), so the wave reaches exactly -1 and 1.
constexpr double peak = 1.0 + 1.0 / 9.0 + 1.0 / 25.0;
// The square wave's peak before: 6000 of 32767, -14.7 dBFS.
constexpr float loudest = 6000.0f / 32767.0f;

} // namespace

float tone_wave(double phase, uint32_t hz, int rate) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const int n = 2 * i + 1;
        if (double(hz) * n >= rate / 2.0 && n > 1) break; // above half the rate it would alias
        // Alternate signs, as a triangle wave's: the peaks add at a quarter period.
        sum += (i % 2 ? -1.0 : 1.0) * harmonics[i] * std::sin(two_pi * n * phase);
    }
    return float(sum / peak);
}

float tone_level(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 0) return 0;
    const double v = volume / 100.0;
    return float(loudest * v * v);
}
