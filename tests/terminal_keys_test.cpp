// The terminal's keys as PC keys: the pure mapping, and the whole way from the bytes a
// terminal sends through ncurses (fed from a pipe, no tty needed) to the program's key codes.
#include "hosts/terminal/input.h"
#include "hosts/terminal/keys.h"
#include "platform/host.h"
#include "tests/terminal_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <curses.h>
#include <string>
#include <unistd.h>
#include <vector>

// Failing rows print the key's fields.
static void PrintTo(const PcKey& k, std::ostream* os) {
    *os << "{scan " << int(k.scan) << ", char " << int(k.character) << ", shift " << int(k.shift)
        << "}";
}

namespace {

// The program's KeyCode for a PC key: the character, else 0x100 | scan code.
int key_code(const PcKey& k) {
    // Bit 0x100 keeps keys without a character apart from characters: 'a' gives 0x61, while Left,
    // with character 0 and scan code 0x4B, gives 0x14B. The shift state plays no part.
    return k.character ? k.character : 0x100 | k.scan;
}

// Decodes the inputs as one burst, so an ESC can join with what follows it. The buffer has one
// slot more than there are inputs and is cut down to the count decode_burst returns, which is 0
// for input that makes no key.
std::vector<PcKey> decode(const std::vector<TermInput>& in, const KeyMap& map = {}) {
    std::vector<PcKey> out(in.size() + 1);
    out.resize(decode_burst(in, map, out));
    return out;
}

std::vector<int> key_codes(const std::vector<PcKey>& keys) {
    std::vector<int> codes;
    for (const PcKey& k : keys) codes.push_back(key_code(k));
    return codes;
}

// The flag tells a plain character from a curses key code, since the same number could be either.
// ch makes the first and code the second.
TermInput ch(int c) {
    return {false, c};
}
TermInput code(int c) {
    return {true, c};
}

constexpr uint8_t alt = shift::alt, ctrl = shift::ctrl, sh = shift::left_shift;

// One burst and the exact keys it must give, in order; an empty out means the input is dropped.
struct Case {
    const char* what;
    std::vector<TermInput> in;
    std::vector<PcKey> out;
};

// The ESC rows hold the subtle rule: ESC and a letter in one burst are a single Alt key, but ESC
// before a digit or Up stays two keys. Alt+Left and Alt+Right are the exception among the arrows,
// taking the scan codes of Ctrl+Left and Ctrl+Right while the shift state still says alt. An ESC
// joins one input at most, so the y after Alt+x is a plain y.
TEST(TerminalKeys, BurstsBecomeTheKeysOfAPcKeyboard) {
    const Case cases[] = {
        {"a", {ch('a')}, {{0x1E, 'a', 0}}},
        {"A", {ch('A')}, {{0x1E, 'A', sh}}},
        {"!", {ch('!')}, {{0x02, '!', sh}}},
        {"space", {ch(' ')}, {{scan::space, ' ', 0}}},
        {"ENTER (CR, nonl)", {ch(13)}, {{scan::enter, 13, 0}}},
        {"keypad ENTER", {code(KEY_ENTER)}, {{scan::enter, 13, 0}}},
        {"ENTER as LF", {ch(10)}, {{scan::enter, 13, 0}}},
        {"Tab", {ch(9)}, {{scan::tab, 9, 0}}},
        {"Backspace as DEL", {ch(127)}, {{scan::backspace, 8, 0}}},
        {"Backspace as ^H", {ch(8)}, {{scan::backspace, 8, 0}}},
        {"Backspace key code", {code(KEY_BACKSPACE)}, {{scan::backspace, 8, 0}}},
        {"Ctrl+A", {ch(1)}, {{0x1E, 1, ctrl}}},
        {"e acute", {ch(0xE9)}, {{0, 0x82, 0}}},
        {"a character code page 437 lacks", {ch(0x4E2D)}, {}},
        {"ESC alone", {ch(27)}, {{scan::esc, 27, 0}}},
        {"ESC ESC", {ch(27), ch(27)}, {{scan::esc, 27, 0}, {scan::esc, 27, 0}}},
        {"Alt+q", {ch(27), ch('q')}, {{0x10, 0, alt}}},
        {"Alt+Shift+q", {ch(27), ch('Q')}, {{0x10, 0, alt | sh}}},
        {"ESC then a digit", {ch(27), ch('1')}, {{scan::esc, 27, 0}, {0x02, '1', 0}}},
        {"Alt+Left", {ch(27), code(KEY_LEFT)}, {{scan::ctrl_left, 0, alt}}},
        {"Alt+Right", {ch(27), code(KEY_RIGHT)}, {{scan::ctrl_right, 0, alt}}},
        {"ESC then Up", {ch(27), code(KEY_UP)}, {{scan::esc, 27, 0}, {scan::up, 0, 0}}},
        {"letter after Alt+letter", {ch(27), ch('x'), ch('y')}, {{0x2D, 0, alt}, {0x15, 'y', 0}}},
        {"Left", {code(KEY_LEFT)}, {{scan::left, 0, 0}}},
        {"Shift+Left", {code(KEY_SLEFT)}, {{scan::left, 0, sh}}},
        {"Home", {code(KEY_HOME)}, {{scan::home, 0, 0}}},
        {"Home as Find", {code(KEY_FIND)}, {{scan::home, 0, 0}}},
        {"End as Select", {code(KEY_SELECT)}, {{scan::end, 0, 0}}},
        {"PgUp", {code(KEY_PPAGE)}, {{scan::pgup, 0, 0}}},
        {"PgDn", {code(KEY_NPAGE)}, {{scan::pgdn, 0, 0}}},
        {"Ins", {code(KEY_IC)}, {{scan::ins, 0, 0}}},
        {"Del", {code(KEY_DC)}, {{scan::del, 0, 0}}},
        {"F1", {code(KEY_F(1))}, {{scan::f1, 0, 0}}},
        {"F10", {code(KEY_F(10))}, {{scan::f10, 0, 0}}},
        {"Shift+F1", {code(KEY_F(13))}, {{0x54, 0, sh}}},
        {"a key code nobody knows", {code(KEY_MAX + 77)}, {}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the label names
    // the row.
    for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.out) << c.what;
}

TEST(TerminalKeys, CodesLearnedAtStartUpComeFromTheMap) {
    KeyMap map;
    ASSERT_TRUE(map.add(0x3000, {scan::ctrl_left, 0, ctrl}));
    // The refused second add must also leave the first entry alone, which the decode below proves
    // by still giving ctrl_left and not home. The unlearned neighbour 0x3001 gives no key at all.
    EXPECT_FALSE(map.add(0x3000, {scan::home, 0, 0})) << "a code is learned once";
    EXPECT_EQ(decode({code(0x3000)}, map), (std::vector<PcKey>{{scan::ctrl_left, 0, ctrl}}));
    EXPECT_EQ(decode({code(0x3001)}, map), std::vector<PcKey>{});
}

// Checks the codes as the program compares them. Alt+Left has no character and scan code 0x73, so
// it becomes 0x100 | 0x73 = 0x173, the same code as Ctrl+Left, because the shift state is not part
// of a code.
TEST(TerminalKeys, TheKeysTheProgramActsOnHaveItsCodes) {
    const struct {
        const char* what;
        std::vector<TermInput> in;
        int key_code;
    } cases[] = {
        {"ENTER", {ch(13)}, 13},
        {"ESC", {ch(27)}, 27},
        {"SPACE", {ch(' ')}, 32},
        {"a", {ch('a')}, 0x61},
        {"A", {ch('A')}, 0x41},
        {"Home", {code(KEY_HOME)}, 0x147},
        {"Up", {code(KEY_UP)}, 0x148},
        {"Left", {code(KEY_LEFT)}, 0x14B},
        {"Right", {code(KEY_RIGHT)}, 0x14D},
        {"End", {code(KEY_END)}, 0x14F},
        {"Down", {code(KEY_DOWN)}, 0x150},
        {"Alt+Left for Ctrl+Left", {ch(27), code(KEY_LEFT)}, 0x173},
        {"Alt+Right for Ctrl+Right", {ch(27), code(KEY_RIGHT)}, 0x174},
        {"Alt+Q", {ch(27), ch('q')}, 0x110},
    };
    for (const auto& c : cases) {
        std::vector<PcKey> keys = decode(c.in);
        // Must stop the test on a wrong count, since keys[0] does not exist when nothing was
        // decoded.
        ASSERT_EQ(keys.size(), 1u) << c.what;
        EXPECT_EQ(key_code(keys[0]), c.key_code) << c.what;
    }
}

// In the console's state 1 is Shift, 4 is Ctrl and 8 is Alt. Ctrl swaps the scan code of Left,
// Right, Home and End for its Ctrl form; Up and ENTER keep theirs and only gain the shift flag.
// State 0 leaves the key as it was.
TEST(TerminalKeys, TheLinuxConsoleShiftStateMakesCtrlArrows) {
    const struct {
        PcKey key;
        int console_shift;
        PcKey out;
    } cases[] = {
        {{scan::left, 0, 0}, 0, {scan::left, 0, 0}},
        {{scan::left, 0, 0}, 4, {scan::ctrl_left, 0, ctrl}},
        {{scan::right, 0, 0}, 4, {scan::ctrl_right, 0, ctrl}},
        {{scan::home, 0, 0}, 4, {scan::ctrl_home, 0, ctrl}},
        {{scan::end, 0, 0}, 4, {scan::ctrl_end, 0, ctrl}},
        {{scan::left, 0, 0}, 1, {scan::left, 0, sh}},
        {{scan::up, 0, 0}, 8, {scan::up, 0, alt}},
        {{scan::up, 0, 0}, 4, {scan::up, 0, ctrl}},
        {{scan::enter, 13, 0}, 4, {scan::enter, 13, ctrl}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_console_shift(c.key, c.console_shift), c.out)
            << "scan " << int(c.key.scan) << " with console shift " << c.console_shift;
}

// Each sequence is tried on all four terminal types, so a type must also understand forms that
// another one sends, such as both "\033[D" and "\033OD" for Left. The expected codes are therefore
// listed once and not for each type.
TEST(TerminalKeys, EveryTerminalTypeGivesTheProgramItsKeys) {
    const struct {
        const char* bytes;
        std::vector<int> codes;
    } cases[] = {
        {"\r", {13}},
        {"\033", {27}},
        {" ", {32}},
        {"\033[D", {0x14B}}, // the cursor keys in either keypad mode
        {"\033OD", {0x14B}},
        {"\033OC", {0x14D}},
        {"\033[C", {0x14D}},
        {"\033[A", {0x148}},
        {"\033[B", {0x150}},
        {"\033[1;5D", {0x173}}, // Ctrl+Left as xterm and tmux send it
        {"\033[1;5C", {0x174}},
        {"\033[1;3D", {0x173}},  // Alt+Left stands in
        {"\033\033[C", {0x174}}, // Alt+Right where Alt sends ESC first
        {"\033\033OD", {0x173}},
        {"\033[1~", {0x147}}, // Home and End as tmux sends them
        {"\033[4~", {0x14F}},
        {"\033[H", {0x147}},
        {"\033[F", {0x14F}},
        {"\033OH", {0x147}},
        {"\033OF", {0x14F}},
        {"\033[5~", {0x149}},
        {"\033[6~", {0x151}},
        {"\033[2~", {0x152}},
        {"\033[3~", {0x153}},
        {"\033q", {0x110}},
        {"ab", {'a', 'b'}},
    };
    for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux"}) {
        // Built anew for each type and destroyed at the end of the pass, before the next type's is
        // made. ASSERT keeps the rows from reading through a curses that did not start.
        CursesOnPipe curses(term);
        ASSERT_TRUE(curses.ok()) << term;
        for (const auto& c : cases)
            EXPECT_EQ(key_codes(curses.read(c.bytes)), c.codes) << term << ": " << shown(c.bytes);
    }
}

TEST(TerminalKeys, FunctionKeysOfXterm) {
    CursesOnPipe curses("xterm-256color");
    ASSERT_TRUE(curses.ok());
    // The numbers in the sequences are not consecutive: F5 is 15 but F6 is 17, so the list is
    // written out instead of computed.
    const char* f[] = {"\033OP",   "\033OQ",   "\033OR",   "\033OS",   "\033[15~",
                       "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~"};
    // The scan codes of F1 to F10 do follow one another, so index 9, F10, expects 0x100 |
    // (scan::f1 + 9).
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(key_codes(curses.read(f[i])), std::vector<int>{0x100 | (scan::f1 + i)})
            << "F" << i + 1;
}

} // namespace
