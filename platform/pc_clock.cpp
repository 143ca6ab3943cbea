// Clocks: the BIOS tick count, which moves on once for each timer interrupt its handler on
// vector 8 sees (18.2 a second at the power-on rate), and the time of day, read from the host
// whenever the program asks.
#include "platform/internal.h"

#include <chrono>
#include <ctime>

using namespace pc_internal;

namespace pc_internal {

void bios_timer_handler() {
    ++pc.bios_ticks;
    uint64_t gap = pc.irqs - pc.bios_tick_irq;
    pc.bios_gap = gap == pc.bios_gap_seen ? gap : 0;
    pc.bios_gap_seen = gap;
    pc.bios_tick_irq = pc.irqs;
    port_out(0x20, 0x20);
}

// A new rate or a new handler on vector 8 may feed the BIOS clock in another rhythm.
void forget_bios_rhythm() {
    pc.bios_gap = pc.bios_gap_seen = 0;
}

} // namespace pc_internal

uint32_t bios_tick_count() {
    service();
    return pc.bios_ticks;
}

void dos_get_time(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    service();
    uint32_t ms = pc.host ? pc.host->time_of_day_ms() % 86400000u : 0;
    hour = uint8_t(ms / 3600000u);
    minute = uint8_t(ms / 60000u % 60);
    second = uint8_t(ms / 1000u % 60);
    hundredths = uint8_t(ms / 10u % 100);
}

uint32_t Host::time_of_day_ms() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(t);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    return uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}
