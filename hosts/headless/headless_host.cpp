/*
 * Drives the PC on virtual time: the clock moves only in wait(), which jumps to the earliest of
 * the deadline, the next queued click and the next spoken word, then reports what has fallen due.
 * Script events go in one at a time from wants_key(), once the earlier input has been taken. The
 * second half of a double click and the words of an utterance wait in queues kept in order of
 * time.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr uint64_t ns_per_ms = 1000000;
// A press that the program has not counted within a second is one it does not look for.
constexpr uint64_t press_patience = 1000 * ns_per_ms;
// The second press of a double click follows the first after this long.
constexpr uint64_t double_click_gap = 50 * ns_per_ms;

} // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(std::move(options)) {}

HostInfo HeadlessHost::start() {
    HostInfo info;
    info.mono = options_.mono;
    info.mouse = options_.mouse;
    return info;
}

void HeadlessHost::add_events(const std::vector<ScriptEvent>& events) {
    options_.script.insert(options_.script.end(), events.begin(), events.end());
}

// Virtual time moves on at the timer interrupts: a halt for input lasts until the first one at
// which the key test can take the next scripted event (or find the script used up).
uint64_t HeadlessHost::next_delivery() const {
    PcInput input;
    uint64_t at = std::max(now_, not_before_);
    // A press not yet counted holds back the next event in wants_key() too, so waking before its
    // patience ends would deliver nothing.
    if (!input.key_waiting()) at = std::max(at, input.press_fresh_until(press_patience));
    return pc_interrupt_at_or_after(at);
}

void HeadlessHost::wait(uint64_t until) {
    if (until == no_deadline) until = next_delivery();
    if (!timed_.empty()) until = std::min(until, timed_.front().at);
    if (!speech_.empty()) until = std::min(until, speech_.front().at);
    // Still no deadline here means that no interrupt follows and both queues are empty: virtual
    // time could never move on, so the run fails instead of hanging.
    if (until == no_deadline)
        throw std::runtime_error("the program halted with no interrupt or input to come");
    // A deadline already past leaves the clock where it is; time never goes back.
    now_ = std::max(now_, until);
    PcInput input;
    fire_timed(input);
    fire_speech(input);
}

// Input arrives at the timer interrupts, and so do the words.
HostSpeech HeadlessHost::speak(const std::vector<std::string>& words, uint32_t utterance) {
    speech_.clear();
    if (!options_.speech) return HostSpeech::off;
    utterance_ = utterance;
    auto at_interrupt = [](uint64_t t) {
        uint64_t at = pc_interrupt_at_or_after(t);
        return at == no_deadline ? t : at;
    };
    uint64_t t = at_interrupt(now_);
    for (size_t i = 0; i < words.size(); ++i) {
        speech_.push_back({t, int(i)});
        // Each start is rounded up from the last rounded one, so a word lasts at least its
        // computed time. With no words, the end is due at once, at the first interrupt.
        t = at_interrupt(t + headless_word_ns(words[i], options_.speech_rate));
    }
    speech_.push_back({t, -1});
    return HostSpeech::speaking;
}

void HeadlessHost::fire_speech(PcInput& input) {
    while (!speech_.empty() && speech_.front().at <= now_) {
        SpokenWord w = speech_.front();
        speech_.erase(speech_.begin());
        if (w.word < 0)
            input.speech_done(utterance_);
        else
            input.speech_word(utterance_, w.word);
    }
}

uint64_t headless_word_ns(const std::string& word, int words_per_minute) {
    constexpr uint64_t ns_per_minute = 60000 * ns_per_ms;
    const uint64_t rate = uint64_t(std::max(words_per_minute, 1));
    // Five letters at 175 words a minute: 60,000,000,000 * 6 / 1050 = 342,857,142 ns. Dividing
    // last loses less than a nanosecond.
    return ns_per_minute * (word.size() + 1) / (6 * rate);
}

void HeadlessHost::fire_timed(PcInput& input) {
    while (!timed_.empty() && timed_.front().at <= now_) {
        Timed t = timed_.front();
        timed_.erase(timed_.begin());
        input.button(t.button, t.down, t.col, t.row);
    }
}

void HeadlessHost::deliver(const ScriptEvent& e, PcInput& input) {
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
    case Kind::key: input.key(e.scan, e.character, e.shift); break;
    case Kind::click:
        input.button(e.button, true, e.col, e.row);
        input.button(e.button, false, e.col, e.row);
        break;
    case Kind::dclick:
        input.button(0, true, e.col, e.row);
        input.button(0, false, e.col, e.row);
        // Appending keeps the queue sorted, as the gap is fixed and the clock only moves forward.
        timed_.push_back({now_ + double_click_gap, 0, true, e.col, e.row});
        timed_.push_back({now_ + double_click_gap, 0, false, e.col, e.row});
        break;
    case Kind::move: input.pointer(e.col, e.row); break;
    case Kind::down: input.button(0, true, e.col, e.row); break;
    case Kind::up: input.button(0, false, e.col, e.row); break;
    case Kind::wait: not_before_ = now_ + uint64_t(e.ms) * ns_per_ms; break;
    }
}

void HeadlessHost::wants_key(PcInput& input) {
    if (input.key_waiting() || input.press_waiting(press_patience)) return;
    // Tested before the script's end, so that a closing wait still runs its time before the exit.
    if (now_ < not_before_) return;
    if (next_ < options_.script.size()) {
        deliver(options_.script[next_++], input);
        return;
    }
    // The second half of a double click must be delivered before the run may end.
    if (!timed_.empty() || !end_at_script_end_) return;
    throw HostExit{0, false};
}
