// The timer (8253 channels 0 and 2) and the speaker, on ports 40h, 42h, 43h and 61h. A new count
// on channel 0 sets the time between timer interrupts from the end of the running period; a new
// count on channel 2, or the gate bits of port 61h, change the tone at once, and the sound log
// notes each change with the number of timer interrupts delivered before it.
#include "platform/internal.h"
#include "platform/test_hooks.h"

#include <cstdio>

using namespace pc_internal;

namespace {

void speaker_changed() {
    uint32_t hz = 0;
    if ((pc.port61 & 3) == 3) {
        uint32_t n = pc.pit.count[2] ? pc.pit.count[2] : 65536;
        hz = (pit_hz + n / 2) / n;
    }
    if (hz == pc.speaker_hz) return;
    pc.speaker_hz = hz;
    if (pc.log_sound) {
        char line[48];
        if (hz)
            std::snprintf(line, sizeof line, "%llu tone %u",
                          static_cast<unsigned long long>(pc.irqs), hz);
        else
            std::snprintf(line, sizeof line, "%llu off", static_cast<unsigned long long>(pc.irqs));
        pc.sound_log.emplace_back(line);
    }
    if (pc.host) pc.host->tone(hz);
}

void pit_loaded(int channel) {
    if (channel == 0) {
        // The new count takes effect at the end of the running period.
        pc.period_ns = pit_period_ns(pc.pit.count[0]);
        forget_bios_rhythm();
    } else if (channel == 2) {
        speaker_changed();
    }
}

void pit_write(int channel, uint8_t value) {
    Pit& p = pc.pit;
    switch (p.access[channel]) {
    case 1: p.count[channel] = value; break;
    case 2: p.count[channel] = uint16_t(value << 8); break;
    default:
        if (!p.low_written[channel]) {
            p.low[channel] = value;
            p.low_written[channel] = true;
            return;
        }
        p.low_written[channel] = false;
        p.count[channel] = uint16_t(p.low[channel] | value << 8);
        break;
    }
    pit_loaded(channel);
}

void pit_control(uint8_t word) {
    int channel = word >> 6;
    if (channel == 3) return; // read-back command: nothing to latch here
    int access = (word >> 4) & 3;
    if (access == 0) return; // counter latch
    pc.pit.access[channel] = uint8_t(access);
    pc.pit.mode[channel] = uint8_t((word >> 1) & 7);
    pc.pit.low_written[channel] = false;
}

} // namespace

namespace pc_internal {

uint64_t pit_period_ns(uint16_t count) {
    uint64_t n = count ? count : 65536;
    return n * ns_per_s / pit_hz;
}

} // namespace pc_internal

void port_out(uint16_t port, uint8_t value) {
    service();
    switch (port) {
    case 0x20:
        if (value == 0x20) end_of_interrupt();
        break;
    case 0x40: pit_write(0, value); break;
    case 0x42: pit_write(2, value); break;
    case 0x43: pit_control(value); break;
    case 0x61:
        pc.port61 = value;
        speaker_changed();
        break;
    default: break;
    }
}

uint8_t port_in(uint16_t port) {
    service();
    if (port == 0x61) return pc.port61;
    return 0xFF;
}

void pc_set_sound_log(bool on) {
    pc.log_sound = on;
}

const std::vector<std::string>& pc_sound_log() {
    return pc.sound_log;
}

uint32_t pc_pit_divisor(int channel) {
    return channel >= 0 && channel <= 2 ? pc.pit.count[channel] : 0;
}
