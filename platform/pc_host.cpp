// The host side: the one PC in static storage, at power-on when a host is attached (the first
// timer period starts then, from the host's clock) and quiet when the host is detached.
#include "platform/internal.h"
#include "platform/test_hooks.h"

using namespace pc_internal;

namespace pc_internal {

Pc pc;

uint64_t host_now() {
    return pc.host ? pc.host->now() : 0;
}

} // namespace pc_internal

void pc_reset() {
    Host* host = pc.host;
    HostInfo info = pc.info;
    if (host && pc.speaking) host->stop_speaking();
    pc = Pc{};
    pc.host = host;
    pc.info = info;
    pc.vectors[8] = bios_timer_handler;
    pc.mode = info.mono ? 7 : 3;
    pc.cursor_shape = info.mono ? 0x0B0C : 0x0607;
    clear_text(pc.vram.data());
    clear_text(pc.vram.data() + video_segment_bytes);
    pc.period_ns = pit_period_ns(0);
    pc.next_irq = host_now() + pc.period_ns;
}

void pc_attach(Host* host) {
    pc.host = host;
    pc.info = host->start();
    pc_reset();
}

void pc_detach() {
    if (!pc.host) return;
    Host* host = pc.host;
    host->tone(0);
    if (pc.speaking) host->stop_speaking();
    host->stop();
    pc.host = nullptr;
}
