// The virtual PC. One instance in static storage, driven by one host.
#include "platform/pc.h"

#include "platform/host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr uint64_t ns_per_s = 1000000000ull;

constexpr int key_buffer_size = 15; // the BIOS buffer holds 15 keys

struct Key {
    uint8_t scan, character, shift;
};

struct MouseButton {
    uint16_t presses = 0, releases = 0;
    uint16_t press_x = 0, press_y = 0, release_x = 0, release_y = 0;
    uint64_t last_press = 0; // host time of the newest press, read or not
};

struct Mouse {
    uint16_t x = 0, y = 0, buttons = 0;
    int16_t shown = -1; // the pointer shows at 0 and above
    uint16_t min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    std::array<MouseButton, 3> button{};
    int16_t motion_x = 0, motion_y = 0;
    uint16_t text_type = 0, text_screen = 0, text_cursor = 0;
    bool pen = false;
    uint16_t ratio_h = 8, ratio_v = 16;
};

struct Pit {
    uint16_t count[3] = {0, 0, 0}; // 0 stands for 65536
    uint8_t mode[3] = {3, 3, 3};
    uint8_t access[3] = {3, 3, 3};
    bool low_written[3] = {false, false, false};
    uint8_t low[3] = {0, 0, 0};
};

struct Pc {
    Host* host = nullptr;
    HostInfo info{};
    // video
    std::array<uint8_t, 2 * video_segment_bytes> vram{}; // B000h then B800h
    uint8_t mode = 3;
    uint8_t font_height = 16;
    uint8_t cursor_col = 0, cursor_row = 0;
    uint16_t cursor_shape = 0x0607;
    std::array<uint8_t, 256> bios_data{};
    // keyboard and clock
    std::array<Key, key_buffer_size> keys{};
    int key_head = 0, key_count = 0;
    uint8_t shift_state = 0;
    uint32_t bios_ticks = 0;
    // The rhythm of the BIOS clock: the interrupt that last advanced it, and how many came
    // between its last two advances when the two before agreed (0 while not known).
    uint64_t bios_tick_irq = 0;
    uint64_t bios_gap = 0, bios_gap_seen = 0;
    Mouse mouse{};
    // timer, interrupt controller, speaker
    Pit pit{};
    uint8_t port61 = 0;
    uint32_t speaker_hz = 0;
    std::array<InterruptHandler, 256> vectors{};
    bool interrupts_enabled = true;
    bool in_service = false; // IRQ 0 delivered and not yet acknowledged
    bool in_handler = false;
    bool in_turn = false; // a waiting loop's turn runs between the interrupts of a sleep
    uint64_t period_ns = 0;
    uint64_t next_irq = no_deadline;
    uint64_t irqs = 0;
    uint64_t eois = 0;
    bool log_sound = false;
    std::vector<std::string> sound_log;
};

Pc pc;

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

uint64_t host_now() {
    return pc.host ? pc.host->now() : 0;
}

uint64_t pit_period_ns(uint16_t count) {
    uint64_t n = count ? count : 65536;
    return n * ns_per_s / pit_hz;
}

bool interrupts_can_come() {
    return pc.interrupts_enabled && !pc.in_service;
}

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
void deliver_interrupts(LoopTurn turn = nullptr) {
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

// Every service of the PC starts here: interrupts that are due come in first.
void service(LoopTurn turn = nullptr) {
    if (pc.host && !pc.in_handler) pc.host->check_exit();
    deliver_interrupts(turn);
}

bool is_text_mode(uint8_t mode) {
    return mode <= 3 || mode == 7;
}

int mode_cols(uint8_t mode) {
    return mode <= 1 ? 40 : 80;
}

int mode_rows() {
    return pc.font_height == 8 ? 50 : 25;
}

uint8_t* display_memory() {
    bool mono_buffer = pc.info.mono || pc.mode == 7;
    return pc.vram.data() + (mono_buffer ? 0 : video_segment_bytes);
}

void clear_text(uint8_t* mem) {
    for (uint32_t i = 0; i < video_segment_bytes; i += 2) {
        mem[i] = ' ';
        mem[i + 1] = 0x07;
    }
}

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
            std::snprintf(line, sizeof line, "%llu tone %u", (unsigned long long)pc.irqs, hz);
        else
            std::snprintf(line, sizeof line, "%llu off", (unsigned long long)pc.irqs);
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

uint16_t mouse_clamp(uint16_t v, uint16_t lo, uint16_t hi) {
    return std::clamp(v, lo, hi);
}

void mouse_reset_state() {
    Mouse& m = pc.mouse;
    uint16_t buttons = m.buttons;
    m = Mouse{};
    m.buttons = buttons;
    m.x = 320;
    m.y = 100;
}

void mouse_info(bool press, const MouseRegs& in, MouseRegs& out) {
    Mouse& m = pc.mouse;
    out.ax = m.buttons;
    if (in.bx > 2) {
        out.bx = 0;
        return;
    }
    MouseButton& b = m.button[in.bx];
    if (press) {
        out.bx = b.presses;
        out.cx = b.press_x;
        out.dx = b.press_y;
        b.presses = 0;
    } else {
        out.bx = b.releases;
        out.cx = b.release_x;
        out.dx = b.release_y;
        b.releases = 0;
    }
}

} // namespace

// ---- video ----

uint8_t bios_get_mode() {
    service();
    return pc.mode;
}

void bios_set_mode(uint8_t mode) {
    service();
    pc.mode = mode & 0x7F;
    pc.font_height = 16;
    pc.cursor_col = pc.cursor_row = 0;
    pc.cursor_shape = (pc.mode == 7 || pc.info.mono) ? 0x0B0C : 0x0607;
    if (!(mode & 0x80) && is_text_mode(pc.mode)) clear_text(display_memory());
}

void bios_get_cursor(uint8_t& col, uint8_t& row) {
    service();
    col = pc.cursor_col;
    row = pc.cursor_row;
}

void bios_set_cursor(uint8_t col, uint8_t row) {
    service();
    pc.cursor_col = col;
    pc.cursor_row = row;
}

void bios_set_cursor_shape(uint16_t cx) {
    service();
    pc.cursor_shape = cx;
}

uint16_t bios_cursor_shape() {
    return pc.cursor_shape;
}

uint8_t bios_font_last_row() {
    service();
    return uint8_t(mode_rows() - 1);
}

void bios_load_rom_font(uint8_t height) {
    service();
    if (height == 8 || height == 16) pc.font_height = height;
}

uint16_t bios_data_word(uint16_t offset) {
    service();
    offset &= 0xFF;
    return uint16_t(pc.bios_data[offset] | pc.bios_data[(offset + 1) & 0xFF] << 8);
}

void bios_set_data_word(uint16_t offset, uint16_t value) {
    service();
    offset &= 0xFF;
    pc.bios_data[offset] = uint8_t(value);
    pc.bios_data[(offset + 1) & 0xFF] = uint8_t(value >> 8);
}

uint8_t* pc_video_memory(uint16_t segment) {
    if (segment == 0xB000) return pc.vram.data();
    if (segment == 0xB800) return pc.vram.data() + video_segment_bytes;
    return nullptr;
}

bool dos_desqview_present() {
    return false;
}

void desqview_video_buffer(uint16_t&, uint16_t&) {}

// ---- keyboard and clock ----

bool dos_key_waiting() {
    service();
    if (pc.key_count == 0 && pc.host && !pc.in_handler) {
        PcInput input;
        pc.host->wants_key(input);
        service();
    }
    return pc.key_count > 0;
}

uint16_t bios_read_key() {
    while (!dos_key_waiting()) cpu_halt_for_input();
    Key k = pc.keys[pc.key_head];
    pc.key_head = (pc.key_head + 1) % key_buffer_size;
    --pc.key_count;
    pc.shift_state = k.shift;
    return uint16_t(k.scan << 8 | k.character);
}

bool bios_peek_key(uint16_t& key) {
    service();
    if (pc.key_count == 0) return false;
    const Key& k = pc.keys[pc.key_head];
    key = uint16_t(k.scan << 8 | k.character);
    return true;
}

uint8_t bios_shift_state() {
    service();
    return pc.shift_state;
}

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

// ---- mouse driver ----

void mouse_driver(const MouseRegs& in, MouseRegs& out) {
    service();
    out = in;
    if (!pc.info.mouse) return; // no driver: the registers come back as they went in
    Mouse& m = pc.mouse;
    switch (in.ax) {
    case mouse_fn::reset:
        mouse_reset_state();
        out.ax = 0xFFFF;
        out.bx = 3;
        break;
    case mouse_fn::show:
        if (m.shown < 0) ++m.shown;
        break;
    case mouse_fn::hide: --m.shown; break;
    case mouse_fn::get_state:
        out.bx = m.buttons;
        out.cx = m.x;
        out.dx = m.y;
        break;
    case mouse_fn::set_position:
        m.x = mouse_clamp(in.cx, m.min_x, m.max_x);
        m.y = mouse_clamp(in.dx, m.min_y, m.max_y);
        break;
    case mouse_fn::press_info: mouse_info(true, in, out); break;
    case mouse_fn::release_info: mouse_info(false, in, out); break;
    case mouse_fn::set_x_range:
        m.min_x = std::min(in.cx, in.dx);
        m.max_x = std::max(in.cx, in.dx);
        m.x = mouse_clamp(m.x, m.min_x, m.max_x);
        break;
    case mouse_fn::set_y_range:
        m.min_y = std::min(in.cx, in.dx);
        m.max_y = std::max(in.cx, in.dx);
        m.y = mouse_clamp(m.y, m.min_y, m.max_y);
        break;
    case mouse_fn::text_cursor:
        m.text_type = in.bx;
        m.text_screen = in.cx;
        m.text_cursor = in.dx;
        break;
    case mouse_fn::motion:
        out.cx = uint16_t(m.motion_x);
        out.dx = uint16_t(m.motion_y);
        m.motion_x = m.motion_y = 0;
        break;
    case mouse_fn::pen_on: m.pen = true; break;
    case mouse_fn::pen_off: m.pen = false; break;
    case mouse_fn::set_ratio:
        m.ratio_h = in.cx;
        m.ratio_v = in.dx;
        break;
    default: break;
    }
}

// ---- ports, vectors, processor ----

void port_out(uint16_t port, uint8_t value) {
    service();
    switch (port) {
    case 0x20:
        if (value == 0x20) {
            bool held = pc.in_service && !pc.in_handler;
            pc.in_service = false;
            ++pc.eois;
            if (held && pc.interrupts_enabled) drop_missed_interrupts();
        }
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

namespace {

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

bool press_waiting() {
    for (const MouseButton& b : pc.mouse.button)
        if (b.presses) return true;
    return false;
}

} // namespace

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

// ---- host side ----

uint32_t Host::time_of_day_ms() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(t);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    return uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

uint8_t scan_of_char(uint8_t ch, bool* shifted) {
    static constexpr char plain[] = "\0\0"
                                    "1234567890-=\0\0"
                                    "qwertyuiop[]\0\0"
                                    "asdfghjkl;'`\0\\"
                                    "zxcvbnm,./";
    static constexpr char upper[] = "\0\0"
                                    "!@#$%^&*()_+\0\0"
                                    "QWERTYUIOP{}\0\0"
                                    "ASDFGHJKL:\"~\0|"
                                    "ZXCVBNM<>?";
    if (shifted) *shifted = false;
    switch (ch) {
    case 13: return scan::enter;
    case 27: return scan::esc;
    case 8: return scan::backspace;
    case 9: return scan::tab;
    case ' ': return scan::space;
    default: break;
    }
    if (ch == 0) return 0;
    for (uint8_t i = 0; i < sizeof plain - 1; ++i) {
        if (plain[i] == char(ch)) return i;
        if (upper[i] == char(ch)) {
            if (shifted) *shifted = true;
            return i;
        }
    }
    if (ch >= 1 && ch <= 26) return scan_of_char(uint8_t('a' + ch - 1)); // Ctrl+letter
    return 0;
}

uint8_t alt_scan_of_letter(char letter) {
    if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return 0;
    return scan_of_char(uint8_t(letter));
}

void PcInput::key(uint8_t scan_code, uint8_t character, uint8_t shift_state) {
    if (pc.key_count == key_buffer_size) return; // the buffer is full: the key is lost
    pc.keys[(pc.key_head + pc.key_count) % key_buffer_size] = {scan_code, character, shift_state};
    ++pc.key_count;
}

void PcInput::pointer(int col, int row) {
    Mouse& m = pc.mouse;
    uint16_t x = mouse_clamp(uint16_t(std::clamp(col, 0, 1023) * 8), m.min_x, m.max_x);
    uint16_t y = mouse_clamp(uint16_t(std::clamp(row, 0, 1023) * 8), m.min_y, m.max_y);
    m.motion_x = int16_t(m.motion_x + (x - m.x));
    m.motion_y = int16_t(m.motion_y + (y - m.y));
    m.x = x;
    m.y = y;
}

void PcInput::button(int button, bool down, int col, int row) {
    if (button < 0 || button > 2 || !pc.info.mouse) return;
    pointer(col, row);
    Mouse& m = pc.mouse;
    MouseButton& b = m.button[button];
    uint16_t bit = uint16_t(1 << button);
    if (down) {
        b.last_press = host_now();
        ++b.presses;
        b.press_x = m.x;
        b.press_y = m.y;
        m.buttons |= bit;
    } else {
        ++b.releases;
        b.release_x = m.x;
        b.release_y = m.y;
        m.buttons &= uint16_t(~bit);
    }
}

bool PcInput::key_waiting() const {
    return pc.key_count > 0;
}

uint64_t PcInput::press_fresh_until(uint64_t max_age_ns) const {
    uint64_t until = 0;
    for (const MouseButton& b : pc.mouse.button)
        if (b.presses) until = std::max(until, b.last_press + max_age_ns);
    return until;
}

bool PcInput::press_waiting(uint64_t max_age_ns) const {
    return host_now() < press_fresh_until(max_age_ns);
}

void pc_reset() {
    Host* host = pc.host;
    HostInfo info = pc.info;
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
    host->stop();
    pc.host = nullptr;
}

Screen pc_screen() {
    Screen s;
    s.mode = pc.mode;
    s.cols = mode_cols(pc.mode);
    s.rows = mode_rows();
    s.cells = display_memory();
    s.mono = pc.info.mono;
    s.cursor_col = pc.cursor_col;
    s.cursor_row = pc.cursor_row;
    s.cursor_first = uint8_t(pc.cursor_shape >> 8);
    s.cursor_last = uint8_t(pc.cursor_shape);
    bool hidden_by_shape = (s.cursor_first & 0x20) != 0;
    s.cursor_visible = !hidden_by_shape && s.cursor_col < s.cols && s.cursor_row < s.rows;
    return s;
}

uint64_t pc_interrupt_at_or_after(uint64_t t) {
    if (!interrupts_can_come()) return no_deadline;
    if (t <= pc.next_irq) return pc.next_irq;
    return pc.next_irq + (t - pc.next_irq + pc.period_ns - 1) / pc.period_ns * pc.period_ns;
}

uint64_t pc_interrupts_delivered() {
    return pc.irqs;
}

void pc_set_sound_log(bool on) {
    pc.log_sound = on;
}

const std::vector<std::string>& pc_sound_log() {
    return pc.sound_log;
}

uint64_t pc_eoi_count() {
    return pc.eois;
}

uint32_t pc_pit_divisor(int channel) {
    return channel >= 0 && channel <= 2 ? pc.pit.count[channel] : 0;
}
