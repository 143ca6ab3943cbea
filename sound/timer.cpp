#include "sound/timer.h"

volatile uint32_t delay_countdown = 0;
uint32_t ticks_per_bios_tick = 0;
uint32_t ticks_since_bios_tick = 0;
InterruptHandler old_timer_vector = nullptr;

namespace {

constexpr uint16_t pit_channel0 = 0x40;
constexpr uint16_t pit_mode = 0x43;
constexpr uint16_t pic_command = 0x20;
constexpr uint8_t end_of_interrupt = 0x20;
constexpr uint8_t timer_irq_vector = 8;

// The chained handler acknowledges the interrupt itself. Without one (vector 8 was empty at
// install) the tick is acknowledged here, or the timer would stop.
void chain_to_bios() {
    if (old_timer_vector)
        old_timer_vector();
    else
        port_out(pic_command, end_of_interrupt);
}

} // namespace

void timer_reset() {
    delay_countdown = 0;
    ticks_per_bios_tick = ticks_since_bios_tick = 0;
    old_timer_vector = nullptr;
}

void timer_set_rate(uint16_t divisor) {
    cpu_cli();
    // The BIOS handler wants 18.2 calls a second: chain one tick in every 65535 / divisor.
    ticks_per_bios_tick = divisor ? 65535u / divisor : 1;
    port_out(pit_mode, 0x36); // channel 0, low byte then high byte, mode 3, binary
    port_out(pit_channel0, uint8_t(divisor & 0xFF));
    port_out(pit_channel0, uint8_t(divisor >> 8)); // 0 counts as 65536: 18.2065 Hz
    cpu_sti();
}

void timer_install(uint16_t divisor) {
    old_timer_vector = dos_get_vector(timer_irq_vector);
    cpu_cli();
    timer_set_rate(divisor);
    dos_set_vector(timer_irq_vector, timer_isr);
    cpu_sti();
}

void timer_remove() {
    cpu_cli();
    timer_set_rate(0);
    dos_set_vector(timer_irq_vector, old_timer_vector);
    cpu_sti();
}

void timer_isr() {
    if (delay_countdown > 0) delay_countdown = delay_countdown - 1;
    ticks_since_bios_tick = ticks_since_bios_tick + 1;
    if (ticks_since_bios_tick >= ticks_per_bios_tick) {
        chain_to_bios();
        ticks_since_bios_tick = 0;
    } else {
        port_out(pic_command, end_of_interrupt);
    }
}

void delay_ms(int16_t ms) {
    delay_countdown = uint32_t(ms / 10);
    // Each tick takes one off the countdown: it is 0 after as many ticks as it holds.
    while (delay_countdown != 0) cpu_halt_for_interrupts(delay_countdown);
}
