// Halting and the timer interrupt: time passes for the program only while it halts or calls a
// service of the PC. Then every timer interrupt that fell due is delivered, in order, through
// vector 8, while interrupts are enabled and the last one was acknowledged; a halt sleeps until
// the moment the program could next see a difference, never tick by tick.
#include "platform/internal.h"
#include "platform/test_hooks.h"

#include <algorithm>

using namespace pc_internal;

namespace {

// Calls the handler in vector 8 for the timer interrupt that is due now.
void interrupt() {
    pc.next_irq += pc.period_ns;
    ++pc.irqs;
    pc.in_service = true;
    pc.in_handler = true;
    pc.interrupts_enabled = false;
    if (InterruptHandler h = pc.vectors[8]) h();
    pc.interrupts_enabled = true;
    pc.in_handler = false;
}

// Timer interrupts that fell due are delivered one after another, each through vector 8, as
// long as interrupts are enabled and the last one was acknowledged: all of them, however long
// the program slept or worked since. After each one that came before now, a waiting loop's
// `turn` runs, as it would have had the PC woken for that interrupt.
void deliver_interrupts(LoopTurn turn) {
    if (!pc.host || pc.in_handler || pc.in_turn) return;
    uint64_t now = host_now();
    while (interrupts_can_come() && pc.next_irq <= now) {
        bool before_now = pc.next_irq < now;
        interrupt();
        if (!turn || !before_now) continue;
        pc.in_turn = true;
        turn();
        pc.in_turn = false;
    }
}

// Interrupts can come again after they were off, or the last one unacknowledged. The
// interrupt controller held one request meanwhile; the ticks after it were lost, as on a PC.
void drop_missed_interrupts() {
    uint64_t now = host_now();
    if (pc.next_irq + pc.period_ns <= now)
        pc.next_irq = now - (now - pc.next_irq) % pc.period_ns; // the one held, due now
}

// The time of the n-th timer interrupt from now (n of 1 or more).
uint64_t interrupt_time(uint64_t n) {
    if (!interrupts_can_come()) return no_deadline;
    return pc.next_irq + (n - 1) * pc.period_ns;
}

// Shows the changed cells and sleeps until `until` or until input arrives. The interrupts that
// fell in the sleep are delivered then, in order, with the loop's turn after each one that
// came before the wake.
void sleep_until(uint64_t until, LoopTurn turn = nullptr) {
    if (!pc.host) return;
    pc.host->present(pc_screen());
    pc.host->wait(until);
    PcInput input;
    pc.host->poll(input);
    service(turn);
}

} // namespace

namespace pc_internal {

bool interrupts_can_come() {
    return pc.interrupts_enabled && !pc.in_service;
}

// Every service of the PC starts here: interrupts that are due come in first.
void service(LoopTurn turn) {
    if (pc.host && !pc.in_handler) pc.host->check_exit();
    deliver_interrupts(turn);
    // A word is logged once every interrupt due before it is in, not from inside one.
    if (pc.unlogged_word >= 0 && !pc.in_handler && !pc.in_turn) log_started_word();
}

void end_of_interrupt() {
    bool held = pc.in_service && !pc.in_handler;
    pc.in_service = false;
    ++pc.eois;
    if (held && pc.interrupts_enabled) drop_missed_interrupts();
}

} // namespace pc_internal

InterruptHandler dos_get_vector(uint8_t n) {
    service();
    return pc.vectors[n];
}

void dos_set_vector(uint8_t n, InterruptHandler handler) {
    service();
    pc.vectors[n] = handler;
    if (n == 8) forget_bios_rhythm();
}

void cpu_cli() {
    pc.interrupts_enabled = false;
}

void cpu_sti() {
    bool were_off = !pc.interrupts_enabled;
    pc.interrupts_enabled = true;
    if (were_off && !pc.in_service && pc.host) drop_missed_interrupts();
    service();
}

void cpu_halt() {
    sleep_until(interrupt_time(1));
}

void cpu_halt_for_input(LoopTurn turn) {
    sleep_until(no_deadline, turn);
}

void cpu_halt_for_interrupts(uint32_t n) {
    sleep_until(interrupt_time(std::max<uint32_t>(n, 1)));
}

void cpu_halt_until_bios_tick(uint32_t count) {
    int32_t left = int32_t(count - pc.bios_ticks);
    if (left <= 0) return sleep_until(interrupt_time(1));
    // The BIOS clock moves on at most once an interrupt, so the count cannot come sooner than
    // `left` interrupts from now. While its handler keeps a steady rhythm (the timer's rate and
    // vector 8 unchanged since it last showed one), the count comes exactly on that rhythm.
    uint64_t n = uint64_t(left);
    if (pc.bios_gap) {
        uint64_t due = pc.bios_tick_irq + pc.bios_gap * uint64_t(left);
        if (due > pc.irqs) n = std::max(n, due - pc.irqs);
    }
    sleep_until(interrupt_time(n));
}

void cpu_halt_for_press(uint32_t count, LoopTurn turn) {
    if (press_waiting())
        cpu_halt_until_bios_tick(count);
    else
        cpu_halt_for_input(turn);
}

uint64_t pc_interrupt_at_or_after(uint64_t t) {
    if (!interrupts_can_come()) return no_deadline;
    if (t <= pc.next_irq) return pc.next_irq;
    return pc.next_irq + (t - pc.next_irq + pc.period_ns - 1) / pc.period_ns * pc.period_ns;
}

uint64_t pc_interrupts_delivered() {
    return pc.irqs;
}

uint64_t pc_eoi_count() {
    return pc.eois;
}
