#include "sound/effects.h"

#include "platform/pc.h"
#include "sound/timer.h"

int16_t sound_enabled = 1;

namespace {

constexpr uint16_t pit_channel2 = 0x42;
constexpr uint16_t pit_mode = 0x43;
constexpr uint16_t speaker_port = 0x61;
constexpr uint8_t speaker_gates = 0x03; // bit 0 gates channel 2, bit 1 drives the speaker

struct Note {
    uint16_t hz;
    int16_t length;
    int16_t rest;
};

// C, F, A and C of the octave above: 1350 ms of notes and rests in all.
constexpr Note fanfare[] = {
    {262, 130, 20}, {349, 130, 20}, {440, 130, 20}, {523, 100, 150}, {440, 130, 20}, {523, 500, 0},
};

void two_tones(uint16_t first, uint16_t second) {
    if (sound_enabled) {
        speaker_tone(first);
        delay_ms(100);
        speaker_tone(second);
        delay_ms(100);
    }
    speaker_off();
}

} // namespace

void snd_reset() {
    sound_enabled = 1;
}

void speaker_tone(uint16_t hz) {
    if (hz == 0) return;
    uint32_t count = 1193182u / hz;
    if (count > 0xFFFF) count = 0; // below 19 Hz: the longest period the timer can make
    port_out(pit_mode, 0xB6);      // channel 2, low byte then high byte, mode 3, binary
    port_out(pit_channel2, uint8_t(count & 0xFF));
    port_out(pit_channel2, uint8_t(count >> 8));
    port_out(speaker_port, uint8_t(port_in(speaker_port) | speaker_gates));
}

void speaker_off() {
    port_out(speaker_port, uint8_t(port_in(speaker_port) & ~speaker_gates));
}

void snd_buzz() {
    if (sound_enabled) {
        for (int i = 0; i < 10; ++i) {
            speaker_tone(256);
            delay_ms(50);
            speaker_tone(128);
            delay_ms(50);
        }
    } else {
        delay_ms(1000); // the pause after a wrong ENTER is the same without sound
    }
    speaker_off();
}

void snd_rise() {
    two_tones(1024, 2048);
}

void snd_fall() {
    two_tones(2048, 1024);
}

void snd_fanfare() {
    if (!sound_enabled) return;
    for (const Note& note : fanfare) {
        speaker_tone(note.hz);
        delay_ms(note.length);
        speaker_off();
        if (note.rest) delay_ms(note.rest);
    }
}
