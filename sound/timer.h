// The fast timer tick and millisecond delays.
#pragma once

#include <cstdint>

#include "platform/pc.h"

extern volatile uint32_t delay_countdown;
extern uint32_t ticks_per_bios_tick;
extern uint32_t ticks_since_bios_tick;
extern InterruptHandler old_timer_vector;

// The counters and the saved vector as before timer_install.
void timer_reset();
void timer_install(uint16_t divisor);
void timer_remove();
void timer_set_rate(uint16_t divisor);
void delay_ms(int16_t ms);
void timer_isr();
