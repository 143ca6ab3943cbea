// Speech: a device beside the speaker. The program gives it a list of words; the host says
// them and reports each word's start, which the PC keeps for the program's waits to read.
#include "platform/internal.h"

using namespace pc_internal;

namespace {

// Leaves the utterance number and the word list alone; -1 in either field means no word.
void forget_speech() {
    pc.speaking = false;
    pc.spoken_word = -1;
    pc.unlogged_word = -1;
}

} // namespace

namespace pc_internal {

void log_started_word() {
    // Taken and cleared before the checks, so a start is logged at most once and is used up even
    // while the log is off.
    const int16_t word = pc.unlogged_word;
    pc.unlogged_word = -1;
    if (!pc.log_speech || word < 0 || size_t(word) >= pc.speech_words.size()) return;
    // With 42 interrupts delivered, a start of "cat" adds "42 say cat".
    pc.speech_log.push_back(std::to_string(pc.irqs) + " say " + pc.speech_words[size_t(word)]);
}

} // namespace pc_internal

HostSpeech Host::speak(const std::vector<std::string>&, uint32_t) {
    return HostSpeech::no_voice;
}

int16_t speech_say(const std::vector<std::string>& words) {
    service();
    speech_stop();
    if (!pc.host) return speech_result::no_voice;
    // Raised before the host is asked, so late reports about an earlier utterance no longer match
    // and are dropped.
    ++pc.utterance;
    switch (pc.host->speak(words, pc.utterance)) {
    case HostSpeech::off: return speech_result::off;
    case HostSpeech::no_voice: return speech_result::no_voice;
    case HostSpeech::no_device: return speech_result::no_device;
    case HostSpeech::speaking: break;
    }
    // Reached only when the host speaks; after a refusal the state stays as speech_stop left it,
    // with no word.
    pc.speech_words = words;
    pc.speaking = true;
    return speech_result::speaking;
}

void speech_stop() {
    service();
    if (pc.speaking && pc.host) pc.host->stop_speaking();
    forget_speech();
}

bool speech_busy() {
    service();
    return pc.speaking;
}

int16_t speech_word() {
    service();
    return pc.spoken_word;
}

void PcInput::speech_word(uint32_t utterance, int word) {
    if (utterance != pc.utterance || !pc.speaking) return;
    // For three words only 0 to 2 pass.
    if (word < 0 || size_t(word) >= pc.speech_words.size()) return;
    pc.spoken_word = int16_t(word);
    pc.unlogged_word = int16_t(word);
}

void PcInput::speech_done(uint32_t utterance) {
    if (utterance != pc.utterance || !pc.speaking) return;
    // A start not yet logged must be written before forget_speech erases it.
    if (pc.unlogged_word >= 0) log_started_word();
    forget_speech();
}

// Turning the log off keeps the lines already in it.
void pc_set_speech_log(bool on) {
    pc.log_speech = on;
}

const std::vector<std::string>& pc_speech_log() {
    return pc.speech_log;
}
