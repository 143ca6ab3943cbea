// Keyboard: the BIOS buffer of 15 keys. Keys enter it when the host hands them over (at a poll
// after a halt, or when the program looks for a key and none is waiting) and leave it in the
// order they came; a key that finds the buffer full is lost. Reading a key with none there
// halts until input arrives.
#include "base/ascii.h"
#include "platform/internal.h"

using namespace pc_internal;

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
    for (size_t i = 0; i < sizeof plain - 1; ++i) {
        if (plain[i] == char(ch)) return uint8_t(i);
        if (upper[i] == char(ch)) {
            if (shifted) *shifted = true;
            return uint8_t(i);
        }
    }
    if (ch >= 1 && ch <= 26) return scan_of_char(uint8_t('a' + ch - 1)); // Ctrl+letter
    return 0;
}

uint8_t alt_scan_of_letter(char letter) {
    letter = ascii_to_lower(letter);
    if (!ascii_is_lower(letter)) return 0;
    return scan_of_char(uint8_t(letter));
}

void PcInput::key(uint8_t scan_code, uint8_t character, uint8_t shift_state) {
    if (pc.key_count == key_buffer_size) return; // the buffer is full: the key is lost
    pc.keys[(pc.key_head + pc.key_count) % key_buffer_size] = {scan_code, character, shift_state};
    ++pc.key_count;
}

bool PcInput::key_waiting() const {
    return pc.key_count > 0;
}
