#include "hosts/common/espeak.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>

namespace {

// The few entry points used, looked up by name so that the library is needed only when a word
// is spoken.
struct EspeakLibrary {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetVoiceByName) set_voice = nullptr;
    decltype(&espeak_SetParameter) set_parameter = nullptr;
    decltype(&espeak_SetSynthCallback) set_callback = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    int sample_rate = 0;
    bool tried = false;
    std::string why;
    std::string language = "en-US"; // wanted
    std::string voice;              // the language of the voice set, empty before one is
};

EspeakLibrary library;
std::mutex library_mutex;

// The voice for the wanted language, else espeak-ng's English; false when it has neither.
bool set_voice(EspeakLibrary& lib) {
    if (lib.voice == lib.language) return true;
    std::string name;
    for (char c : lib.language) name += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    if (lib.set_voice(name.c_str()) != EE_OK && lib.set_voice("en") != EE_OK) return false;
    lib.voice = lib.language;
    return true;
}

template <typename F> bool look_up(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

bool open_library(EspeakLibrary& lib) {
    void* handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        lib.why = "espeak-ng is not installed";
        return false;
    }
    if (!look_up(handle, "espeak_Initialize", lib.initialize) ||
        !look_up(handle, "espeak_SetVoiceByName", lib.set_voice) ||
        !look_up(handle, "espeak_SetParameter", lib.set_parameter) ||
        !look_up(handle, "espeak_SetSynthCallback", lib.set_callback) ||
        !look_up(handle, "espeak_Synth", lib.synth)) {
        lib.why = "espeak-ng is too old";
        return false;
    }
    // Synchronous output: the samples come back through the callback, to be mixed with the
    // speaker's tones instead of played by the library. Chunks of 50 ms keep the first word
    // quick to start.
    lib.sample_rate =
        lib.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (lib.sample_rate <= 0) {
        lib.why = "espeak-ng has no voice data";
        return false;
    }
    if (!set_voice(lib)) {
        lib.why = "espeak-ng has no English voice";
        return false;
    }
    return true;
}

struct SynthJob {
    const SpeechText* text;
    const std::function<bool(const SpeechChunk&)>* sink;
    std::size_t emitted = 0; // samples handed on before this chunk
    std::vector<SpeechWordStart> words;
};

// Runs inside the synth call; returning 0 lets the synthesis go on and 1 stops it.
int on_samples(short* wav, int count, espeak_EVENT* events) {
    auto* job = static_cast<SynthJob*>(events->user_data);
    const std::size_t samples = wav == nullptr || count < 0 ? 0 : std::size_t(count);
    // The vector is reused, so a chunk's word span holds only while the sink runs.
    job->words.clear();
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD) {
            continue;
        }
        // text_position counts characters from 1; audio_position is milliseconds from the start
        // of the text, which places the word's first sound within this chunk.
        const std::size_t position = e->text_position > 0 ? std::size_t(e->text_position - 1) : 0;
        const std::size_t at =
            std::size_t(std::max(e->audio_position, 0)) * std::size_t(library.sample_rate) / 1000;
        // At 22050 Hz a word at 500 ms starts at sample 11025; with 10000 samples already emitted
        // its offset is 1025. A word placed before this chunk gets 0, and one past its end gets
        // the chunk's size.
        const std::size_t offset = at > job->emitted ? at - job->emitted : 0;
        job->words.push_back({speech_word_at(*job->text, position), std::min(offset, samples)});
    }
    const SpeechChunk chunk{{reinterpret_cast<const int16_t*>(wav), samples}, job->words};
    job->emitted += samples;
    if (samples == 0 && job->words.empty()) {
        return 0;
    }
    return (*job->sink)(chunk) ? 0 : 1;
}

} // namespace

SpeechText speech_text(std::span<const std::string> words) {
    SpeechText out;
    for (const std::string& word : words) {
        if (!out.text.empty()) {
            out.text += ' ';
        }
        out.starts.push_back(out.text.size());
        out.text += word;
    }
    return out;
}

std::size_t speech_word_at(const SpeechText& text, std::size_t position) {
    // With starts 0 and 6 for "hello world", position 5, the blank, still gives word 0 and
    // position 6 gives word 1.
    const auto after = std::upper_bound(text.starts.begin(), text.starts.end(), position);
    return after == text.starts.begin() ? 0 : std::size_t(after - text.starts.begin() - 1);
}

bool espeak_open(std::string& why) {
    const std::lock_guard lock(library_mutex);
    if (!library.tried) {
        library.tried = true;
        if (!open_library(library)) {
            // The pointer may have been found before a later step failed, and espeak_open reports
            // success by it.
            library.synth = nullptr;
        }
    }
    why = library.why;
    return library.synth != nullptr;
}

void espeak_set_language(const std::string& language) {
    const std::lock_guard lock(library_mutex);
    library.language = language;
}

int espeak_sample_rate() {
    return library.sample_rate;
}

bool espeak_speak(std::span<const std::string> words, int words_per_minute,
                  const std::function<bool(const SpeechChunk&)>& sink) {
    std::string why;
    if (!espeak_open(why)) {
        return false;
    }
    const std::lock_guard lock(library_mutex);
    const SpeechText text = speech_text(words);
    SynthJob job{&text, &sink, 0, {}};
    set_voice(library);
    library.set_parameter(espeakRATE, std::clamp(words_per_minute, 80, 450), 0);
    library.set_callback(on_samples);
    return library.synth(text.text.c_str(), text.text.size() + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8, nullptr, &job) == EE_OK;
}
