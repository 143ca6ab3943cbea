// How long a tone takes to reach the audio device: from the program's port write that starts
// it to the callback that renders its first sample, on SDL's disk driver. Once with the device
// closed (the usual case: it opens at the first tone after a silence) and once with it open.
#include "hosts/common/audio.h"
#include "hosts/common/steady_clock.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "sound/effects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A host whose speaker is the audio device; nothing else.
class SpeakerHost : public Host {
  public:
    HostInfo start() override { return {}; }
    void present(const Screen&) override {}
    uint64_t now() override { return steady_ns(); }
    void wait(uint64_t) override {}
    void poll(PcInput&) override {}
    void tone(uint32_t hz) override { audio_tone(hz); }
    void stop() override {}
};

// Milliseconds from the port write to the first sample of the tone, or -1 when none came.
double one_tone() {
    uint64_t start = steady_ns();
    speaker_tone(1000);
    while (audio_last_onset() < start && steady_ns() - start < 2000000000ull)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    double ms = audio_last_onset() < start ? -1 : double(audio_last_onset() - start) / 1e6;
    speaker_off();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the fade
    return ms;
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || ms.front() < 0) {
        std::printf("%-28s no sample came\n", what);
        return;
    }
    std::printf("%-28s median %6.2f ms   max %6.2f ms   (%zu tones)\n", what, ms[ms.size() / 2],
                ms.back(), ms.size());
}

} // namespace

int main(int argc, char** argv) {
    int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::string file = "/tmp/quillby-audio-latency.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SpeakerHost host;
    pc_attach(&host);
    std::vector<double> closed, open;
    for (int i = 0; i < trials; ++i) {
        audio_close();
        closed.push_back(one_tone());
    }
    audio_close();
    audio_open();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < trials; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * i % 11)); // any phase
        open.push_back(one_tone());
    }
    audio_close();
    pc_detach();
    std::remove(file.c_str());
    std::printf("port write to first sample, SDL disk audio driver:\n");
    report("device closed (opens)", closed);
    report("device already open", open);
    return 0;
}
