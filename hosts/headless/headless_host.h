// The headless host: virtual time, input from a key script, and the screen and the speaker
// written out as text when the run ends. Tests and scripted runs use it.
#pragma once

#include "hosts/common/host_settings.h"
#include "hosts/headless/key_script.h"
#include "platform/host.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings every host takes (the headless host shows no colours), and the key script.
struct HeadlessOptions : HostSettings {
    std::vector<ScriptEvent> script;
};

class HeadlessHost : public Host {
  public:
    explicit HeadlessHost(HeadlessOptions options);
    HostInfo start() override;
    void present(const Screen&) override {}
    uint64_t now() override { return now_; }
    // The clock reads midnight at start-up and follows virtual time, so that runs repeat.
    uint32_t time_of_day_ms() override { return uint32_t(now_ / 1000000u % 86400000u); }
    void wait(uint64_t until) override;
    void poll(PcInput&) override {}
    void wants_key(PcInput& input) override;
    void tone(uint32_t) override {}
    // Each word takes a time of virtual ticks from its length and the rate, as a voice would.
    HostSpeech speak(const std::vector<std::string>& words, uint32_t utterance) override;
    void stop_speaking() override { speech_.clear(); }
    void stop() override {}

    // Events still to come, for tests that drive the PC step by step.
    void add_events(const std::vector<ScriptEvent>& events);
    bool script_done() const { return next_ >= options_.script.size(); }
    // Whether a used-up script ends the run (on by default; tests that poll by hand turn it off).
    void set_end_at_script_end(bool on) { end_at_script_end_ = on; }

  private:
    struct Timed {
        uint64_t at;
        int button;
        bool down;
        int col, row;
    };
    void deliver(const ScriptEvent& e, PcInput& input);
    struct SpokenWord {
        uint64_t at;
        int word; // -1: the end
    };
    void fire_timed(PcInput& input);
    void fire_speech(PcInput& input);
    uint64_t next_delivery() const;

    HeadlessOptions options_;
    size_t next_ = 0;
    uint64_t now_ = 0;
    uint64_t not_before_ = 0;
    std::vector<Timed> timed_;
    std::vector<SpokenWord> speech_;
    uint32_t utterance_ = 0;
    bool end_at_script_end_ = true;
};

// How long a voice takes over a word at `words_per_minute`: a word of five letters and the gap
// after it take a minute's share, longer and shorter ones in proportion.
uint64_t headless_word_ns(const std::string& word, int words_per_minute);
