// Measures a rendered tone: the level of each harmonic against the fundamental, the peak and
// the RMS in dBFS, and the pitch from the rising zero crossings. For the tone's tests and its
// figures in bench/.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

struct ToneFigures {
    double hz = 0;                // from the rising zero crossings
    double peak_dbfs = -999;      // of the largest sample
    double rms_dbfs = -999;       // of all samples
    std::vector<double> harmonic; // dB against the fundamental, harmonic 1 (0 dB) to 9
};

// One second of samples (-1 to 1 is full scale) at `rate`.
inline std::vector<double> render_tone(const std::function<double(double phase)>& wave, uint32_t hz,
                                       int rate) {
    std::vector<double> out(static_cast<size_t>(rate));
    double phase = 0;
    const double step = double(hz) / rate;
    for (double& s : out) {
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
        s = wave(phase);
    }
    return out;
}

inline double db(double ratio) {
    return ratio > 0 ? 20 * std::log10(ratio) : -999;
}

inline ToneFigures measure_tone(const std::vector<double>& s, uint32_t hz, int rate) {
    ToneFigures f;
    double peak = 0, sum = 0;
    int rises = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(s[i]));
        sum += s[i] * s[i];
        if (i > 0 && s[i - 1] < 0 && s[i] >= 0) ++rises;
    }
    f.hz = rises * double(rate) / double(s.size());
    f.peak_dbfs = db(peak);
    f.rms_dbfs = db(std::sqrt(sum / double(s.size())));
    // The amplitude at each harmonic by a single-bin Fourier sum over the whole second.
    std::vector<double> amp;
    for (int n = 1; n <= 9; ++n) {
        double re = 0, im = 0;
        const double w = 2 * M_PI * double(hz) * n / rate;
        for (size_t i = 0; i < s.size(); ++i) {
            re += s[i] * std::cos(w * double(i));
            im += s[i] * std::sin(w * double(i));
        }
        amp.push_back(2 * std::hypot(re, im) / double(s.size()));
    }
    for (double a : amp) f.harmonic.push_back(db(a / amp[0]));
    return f;
}
