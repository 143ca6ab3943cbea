/*
 * Turns what ncurses delivers, plain characters and key codes, into PC keys: a scan code, a
 * character and a shift state. decode_burst walks a burst in order, first looking for an ESC that
 * belongs to the input after it, then handing codes to pc_key_of_code and characters to
 * pc_key_of_char. Codes are looked up in the caller's KeyMap, which keys_define must have filled
 * from known_sequences beforehand, and only then in the fixed tables. with_console_shift is a
 * separate step that adds modifiers to a key already decoded.
 */
#include "hosts/terminal/keys.h"

#include "base/ascii.h"
#include "platform/host.h"

#include <curses.h>

namespace {

constexpr uint8_t no_shift = 0;
// A terminal does not tell which Shift key was held, so the left one stands for both.
constexpr uint8_t shifted = shift::left_shift;

constexpr Held with_ctrl{.ctrl = true};
constexpr uint8_t ctrl_up = named_key_scan(NamedKey::up, with_ctrl);
constexpr uint8_t ctrl_down = named_key_scan(NamedKey::down, with_ctrl);
constexpr uint8_t ctrl_pgup = named_key_scan(NamedKey::pgup, with_ctrl);
constexpr uint8_t ctrl_pgdn = named_key_scan(NamedKey::pgdn, with_ctrl);
constexpr uint8_t ctrl_del = named_key_scan(NamedKey::del, with_ctrl);

// Searched from the top by pc_key_of_code; the first row with the code wins.
struct CodeKey {
    int code;
    PcKey key;
};

// The keys every terminfo entry names with a standard ncurses code.
constexpr CodeKey standard_keys[] = {
    {KEY_UP, {scan::up, 0, no_shift}},         {KEY_DOWN, {scan::down, 0, no_shift}},
    {KEY_LEFT, {scan::left, 0, no_shift}},     {KEY_RIGHT, {scan::right, 0, no_shift}},
    {KEY_HOME, {scan::home, 0, no_shift}},     {KEY_END, {scan::end, 0, no_shift}},
    {KEY_FIND, {scan::home, 0, no_shift}},  // ESC [ 1 ~ where terminfo calls it Find
    {KEY_SELECT, {scan::end, 0, no_shift}}, // ESC [ 4 ~ where terminfo calls it Select
    {KEY_A1, {scan::home, 0, no_shift}},    // the keypad's corners
    {KEY_A3, {scan::pgup, 0, no_shift}},       {KEY_C1, {scan::end, 0, no_shift}},
    {KEY_C3, {scan::pgdn, 0, no_shift}},       {KEY_PPAGE, {scan::pgup, 0, no_shift}},
    {KEY_NPAGE, {scan::pgdn, 0, no_shift}},    {KEY_IC, {scan::ins, 0, no_shift}},
    {KEY_DC, {scan::del, 0, no_shift}},        {KEY_BACKSPACE, {scan::backspace, 8, no_shift}},
    {KEY_ENTER, {scan::enter, 13, no_shift}},  {KEY_BTAB, {scan::tab, 0, shifted}},
    {KEY_SR, {scan::up, 0, shifted}},          {KEY_SF, {scan::down, 0, shifted}},
    {KEY_SLEFT, {scan::left, 0, shifted}},     {KEY_SRIGHT, {scan::right, 0, shifted}},
    {KEY_SHOME, {scan::home, 0, shifted}},     {KEY_SEND, {scan::end, 0, shifted}},
    {KEY_SPREVIOUS, {scan::pgup, 0, shifted}}, {KEY_SNEXT, {scan::pgdn, 0, shifted}},
    {KEY_SIC, {scan::ins, 0, shifted}},        {KEY_SDC, {scan::del, 0, shifted}},
    {KEY_F(11), {scan::f11, 0, no_shift}},     {KEY_F(12), {scan::f12, 0, no_shift}},
};

constexpr PcKey ctrl_left{scan::ctrl_left, 0, shift::ctrl};
constexpr PcKey ctrl_right{scan::ctrl_right, 0, shift::ctrl};
// Alt+Left and Alt+Right give the Ctrl+arrow codes: on terminals that cannot send Ctrl+arrows
// they are the way to jump a word.
constexpr PcKey alt_left{scan::ctrl_left, 0, shift::alt};
constexpr PcKey alt_right{scan::ctrl_right, 0, shift::alt};
constexpr PcKey home{scan::home, 0, no_shift};
constexpr PcKey end{scan::end, 0, no_shift};

// Row order matters: keys_define learns each row's capability, then its fallback, and KeyMap::add
// refuses a code it already holds, so the earlier row keeps it. A null capability means that only
// the fixed sequence is learnt.
constexpr KnownSequence sequences[] = {
    {"kLFT5", "\033[1;5D", ctrl_left},
    {"kRIT5", "\033[1;5C", ctrl_right},
    {nullptr, "\033Od", ctrl_left}, // rxvt
    {nullptr, "\033Oc", ctrl_right},
    {nullptr, "\033[5D", ctrl_left}, // older xterms
    {nullptr, "\033[5C", ctrl_right},
    {"kLFT3", "\033[1;3D", alt_left},
    {"kRIT3", "\033[1;3C", alt_right},
    {"kLFT6", "\033[1;6D", {scan::ctrl_left, 0, shift::ctrl | shifted}},
    {"kRIT6", "\033[1;6C", {scan::ctrl_right, 0, shift::ctrl | shifted}},
    {"kHOM5", "\033[1;5H", {scan::ctrl_home, 0, shift::ctrl}},
    {"kEND5", "\033[1;5F", {scan::ctrl_end, 0, shift::ctrl}},
    {"kUP5", "\033[1;5A", {ctrl_up, 0, shift::ctrl}},
    {"kDN5", "\033[1;5B", {ctrl_down, 0, shift::ctrl}},
    {"kPRV5", "\033[5;5~", {ctrl_pgup, 0, shift::ctrl}},
    {"kNXT5", "\033[6;5~", {ctrl_pgdn, 0, shift::ctrl}},
    {"kDC5", "\033[3;5~", {ctrl_del, 0, shift::ctrl}},
    {"kHOM3", "\033[1;3H", {scan::alt_home, 0, shift::alt}},
    {"kEND3", "\033[1;3F", {scan::alt_end, 0, shift::alt}},
    {"kUP3", "\033[1;3A", {scan::alt_up, 0, shift::alt}},
    {"kDN3", "\033[1;3B", {scan::alt_down, 0, shift::alt}},
    // The cursor keys in both modes: a terminal that ignores the keypad mode (or lost it)
    // must not have its arrows read as ESC and two letters.
    {nullptr, "\033[A", {scan::up, 0, no_shift}},
    {nullptr, "\033[B", {scan::down, 0, no_shift}},
    {nullptr, "\033[C", {scan::right, 0, no_shift}},
    {nullptr, "\033[D", {scan::left, 0, no_shift}},
    {nullptr, "\033OA", {scan::up, 0, no_shift}},
    {nullptr, "\033OB", {scan::down, 0, no_shift}},
    {nullptr, "\033OC", {scan::right, 0, no_shift}},
    {nullptr, "\033OD", {scan::left, 0, no_shift}},
    {nullptr, "\033[2~", {scan::ins, 0, no_shift}},
    {nullptr, "\033[3~", {scan::del, 0, no_shift}},
    {nullptr, "\033[5~", {scan::pgup, 0, no_shift}},
    {nullptr, "\033[6~", {scan::pgdn, 0, no_shift}},
    // Home and End as tmux, xterm and rxvt send them, whatever terminfo says.
    {nullptr, "\033[1~", home},
    {nullptr, "\033[4~", end},
    {nullptr, "\033[H", home},
    {nullptr, "\033[F", end},
    {nullptr, "\033OH", home},
    {nullptr, "\033OF", end},
    {nullptr, "\033[7~", home},
    {nullptr, "\033[8~", end},
};

// F11 and F12 lie between the two ranges; pc_key_of_code finds them in standard_keys before it
// comes here. On false, `key` is left as it was.
bool function_key(int code, PcKey& key) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        key = {function_key_scan(code - KEY_F(1) + 1, {}), 0, no_shift};
        return true;
    }
    // Shift+F1 to Shift+F10 arrive as F13 to F22 on xterm-like terminals.
    if (code >= KEY_F(13) && code <= KEY_F(22)) {
        // KEY_F(15) gives 15 - 13 + 1 = 3, so Shift+F3.
        key = {function_key_scan(code - KEY_F(13) + 1, {.shift = true}), 0, shifted};
        return true;
    }
    return false;
}

// Ctrl with a character key: the control character, the scan code of the key it is on.
bool control_char(char32_t ch, PcKey& key) {
    // Indexed by ch - 28: 30 (Ctrl+^) picks '6', the key that carries the ^ on a US keyboard.
    static constexpr char keys_of_28_to_31[] = {'\\', ']', '6', '-'};
    uint8_t base = 0;
    // 3 becomes 'a' + 3 - 1 = 'c', so Ctrl+C. Code 27 is in neither range, and pc_key_of_char has
    // taken it as Esc by then.
    if (ch >= 1 && ch <= 26)
        base = uint8_t('a' + ch - 1);
    else if (ch >= 28 && ch <= 31)
        base = uint8_t(keys_of_28_to_31[ch - 28]);
    else
        return false;
    key = {scan_of_char(base), uint8_t(ch), shift::ctrl};
    return true;
}

// Left or Right, under whichever code the terminal sends it.
bool is_plain_arrow(const TermInput& in, const KeyMap& map, PcKey& key) {
    // Goes through the map because an arrow sequence that ncurses did not know has a code from
    // keys_define, not KEY_LEFT or KEY_RIGHT. `key` may be overwritten even when the answer is
    // false.
    return in.is_code && pc_key_of_code(in.value, map, key) && key.shift == no_shift &&
           (key.scan == scan::left || key.scan == scan::right);
}

} // namespace

// False when the map is full or the code is taken; the first key stays. learn() moves on to its
// next free code only after a true.
bool KeyMap::add(int code, PcKey key) {
    if (count == capacity || find(code)) return false;
    entries[size_t(count++)] = {code, key};
    return true;
}

// The result points into the map's own entries, so it must not outlive the map.
const PcKey* KeyMap::find(int code) const {
    for (int i = 0; i < count; ++i)
        if (entries[size_t(i)].code == code) return &entries[size_t(i)].key;
    return nullptr;
}

std::span<const KnownSequence> known_sequences() {
    return sequences;
}

bool pc_key_of_char(char32_t ch, PcKey& key) {
    switch (ch) {
    case 13:
    // LF: Enter from a pipe, or typed before the terminal's modes were set (ICRNL).
    case 10: key = {scan::enter, 13, no_shift}; return true;
    case 27: key = {scan::esc, 27, no_shift}; return true;
    // Terminals differ in which of the two their Backspace key sends. Ctrl+H is also 8, so it
    // reads as Backspace.
    case 8:
    case 127: key = {scan::backspace, 8, no_shift}; return true;
    case 9: key = {scan::tab, 9, no_shift}; return true;
    default: break;
    }
    // Must follow the switch: 8, 9, 10 and 13 lie within 1 to 26 and would otherwise become
    // Ctrl+H, I, J and M.
    if (control_char(ch, key)) return true;
    bool needs_shift = false;
    // Called for its flag alone; the scan code it returns is dropped.
    if (ch >= 32 && ch < 127) scan_of_char(uint8_t(ch), &needs_shift);
    // Beyond ASCII, typed with a compose key: no key of its own.
    return pc_key_of_character(ch, needs_shift ? shifted : no_shift, key);
}

// The map comes first, so a learnt code overrides the fixed tables. With an empty map this tells
// whether a code is a standard one, which is how learn() uses it.
bool pc_key_of_code(int code, const KeyMap& map, PcKey& key) {
    if (const PcKey* k = map.find(code)) {
        key = *k;
        return true;
    }
    for (const CodeKey& s : standard_keys) {
        if (s.code == code) {
            key = s.key;
            return true;
        }
    }
    return function_key(code, key);
}

// Each input yields at most one key, so an `out` as long as the burst is always enough; with a
// shorter one, decoding stops when it is full.
size_t decode_burst(std::span<const TermInput> burst, const KeyMap& map, std::span<PcKey> out) {
    size_t n = 0;
    for (size_t i = 0; i < burst.size() && n < out.size(); ++i) {
        const TermInput& in = burst[i];
        const TermInput* next = i + 1 < burst.size() ? &burst[i + 1] : nullptr;
        // ESC then 'x' gives one key, Alt+X; ESC then '1' falls through and gives Esc, then 1 on
        // the next turn. An ESC that ends the burst is the Esc key.
        if (!in.is_code && in.value == 27 && next) {
            // A terminal sends Alt+key as ESC then the key, at once.
            if (!next->is_code && ascii_is_letter(next->value)) {
                // Enough for a known ASCII letter: 'A' to 'Z' are 65 to 90, 'a' is 97.
                bool upper = next->value < 'a';
                out[n++] = {alt_scan_of_letter(char(next->value)), 0,
                            uint8_t(shift::alt | (upper ? shifted : no_shift))};
                // The letter is used up with the ESC; without this it would be typed a second
                // time.
                ++i;
                continue;
            }
            PcKey arrow;
            if (is_plain_arrow(*next, map, arrow)) {
                out[n++] = arrow.scan == scan::left ? alt_left : alt_right;
                ++i;
                continue;
            }
        }
        PcKey key;
        bool known = in.is_code ? pc_key_of_code(in.value, map, key)
                                : pc_key_of_char(char32_t(in.value), key);
        // Input that stands for no PC key is dropped, and the rest of the burst goes on.
        if (known) out[n++] = key;
    }
    return n;
}

// `console_shift` is a set of bits: 5 is Shift (1) with Ctrl (4). The -1 that console_shift_state
// returns elsewhere has every bit set and would add all three modifiers, so callers must keep it
// out.
PcKey with_console_shift(PcKey key, int console_shift) {
    constexpr int console_shift_key = 1, console_ctrl = 4, console_alt = 8;
    if (console_shift & console_shift_key) key.shift |= shifted;
    if (console_shift & console_alt) key.shift |= shift::alt;
    if (!(console_shift & console_ctrl)) return key;
    key.shift |= shift::ctrl;
    // A key that carries a character keeps its scan code and only gains the Ctrl bit; the switch
    // is for cursor keys, whose character is 0.
    if (key.character != 0) return key;
    switch (key.scan) {
    case scan::left: key.scan = scan::ctrl_left; break;
    case scan::right: key.scan = scan::ctrl_right; break;
    case scan::home: key.scan = scan::ctrl_home; break;
    case scan::end: key.scan = scan::ctrl_end; break;
    default: break;
    }
    return key;
}
