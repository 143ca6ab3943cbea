/*
 * Turns a line of text into the list of events a scripted run plays back. The text is cut at white
 * space into tokens, except that a quoted token may hold spaces; each token is then tried against
 * one form after another, and the first that fits decides. Events are appended in the order of the
 * text, and the first token that fits no form ends the parse with a message quoting it.
 */
#include "hosts/headless/key_script.h"

#include "base/excerpt.h"
#include "base/number.h"
#include "hosts/common/pc_keys.h"
#include "platform/host.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct ScriptKey {
    const char* name;
    // `character` is 0 for a key that types nothing.
    uint8_t scan, character, shift;
};

constexpr ScriptKey named_keys[] = {
    {"Enter", scan::enter, 13, 0},
    {"Esc", scan::esc, 27, 0},
    {"Space", scan::space, ' ', 0},
    {"Tab", scan::tab, 9, 0},
    {"Backspace", scan::backspace, 8, 0},
    {"Home", scan::home, 0, 0},
    {"End", scan::end, 0, 0},
    {"Left", scan::left, 0, 0},
    {"Right", scan::right, 0, 0},
    {"Up", scan::up, 0, 0},
    {"Down", scan::down, 0, 0},
    {"PgUp", scan::pgup, 0, 0},
    {"PgDn", scan::pgdn, 0, 0},
    {"Ins", scan::ins, 0, 0},
    {"Del", scan::del, 0, 0},
    {"C-Left", scan::ctrl_left, 0, shift::ctrl},
    {"C-Right", scan::ctrl_right, 0, shift::ctrl},
};

// Reads "12,5" as column 12, row 5. Both run from 0 to 255, whatever size the screen has.
bool parse_cell(std::string_view s, int& col, int& row) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    return parse_bounded(s.substr(0, comma), 0, 255, col) &&
           parse_bounded(s.substr(comma + 1), 0, 255, row);
}

// Shift goes along as a flag in the same event; no separate press of it is added.
ScriptEvent char_key(uint8_t ch) {
    ScriptEvent e;
    bool shifted = false;
    e.scan = scan_of_char(ch, &shifted);
    e.character = ch;
    e.shift = shifted ? shift::left_shift : 0;
    return e;
}

bool parse_pointer(std::string_view token, ScriptEvent& e) {
    struct Prefix {
        const char* text;
        ScriptEvent::Kind kind;
        int button;
    };
    static constexpr Prefix prefixes[] = {
        {"click:", ScriptEvent::Kind::click, 0},  {"rclick:", ScriptEvent::Kind::click, 1},
        {"mclick:", ScriptEvent::Kind::click, 2}, {"dclick:", ScriptEvent::Kind::dclick, 0},
        {"move:", ScriptEvent::Kind::move, 0},    {"down:", ScriptEvent::Kind::down, 0},
        {"up:", ScriptEvent::Kind::up, 0},
    };
    // No prefix begins another, so their order is free. Once one matches, a bad cell refuses the
    // token.
    for (const Prefix& p : prefixes) {
        size_t n = std::strlen(p.text);
        if (token.substr(0, n) != p.text) continue;
        e.kind = p.kind;
        e.button = p.button;
        return parse_cell(token.substr(n), e.col, e.row);
    }
    return false;
}

// The token must not be empty, as its first character is read unchecked below. On false, `events`
// may already hold the start of a quoted text.
bool parse_token(std::string_view token, std::vector<ScriptEvent>& events) {
    ScriptEvent e;
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        for (char c : token.substr(1, token.size() - 2)) {
            if (c < ' ' || c > '~') return false;
            events.push_back(char_key(uint8_t(c)));
        }
        return true;
    }
    // Tried before the function keys, so a lone F types the letter.
    if (token.size() == 1) {
        if (token[0] <= ' ' || token[0] > '~') return false;
        events.push_back(char_key(uint8_t(token[0])));
        return true;
    }
    for (const ScriptKey& k : named_keys) {
        // The lengths are compared first because strncasecmp alone would take "E" or "En" for
        // "End".
        if (token.size() == std::strlen(k.name) &&
            strncasecmp(token.data(), k.name, token.size()) == 0) {
            e.scan = k.scan;
            e.character = k.character;
            e.shift = k.shift;
            events.push_back(e);
            return true;
        }
    }
    // "F10" leaves "10" for the number; "F11" is out of range and refused.
    if ((token[0] == 'F' || token[0] == 'f') && token.size() <= 3) {
        int n = 0;
        if (!parse_bounded(token.substr(1), 1, 10, n)) return false;
        e.scan = function_key_scan(n, {});
        events.push_back(e);
        return true;
    }
    if (token.size() == 3 && token.substr(0, 2) == "A-") {
        e.scan = alt_scan_of_letter(token[2]);
        e.shift = shift::alt;
        // Scan code 0 means the character has no Alt key here.
        if (!e.scan) return false;
        events.push_back(e);
        return true;
    }
    if (token.substr(0, 5) == "wait:") {
        int ms = 0;
        if (!parse_bounded(token.substr(5), 0, 3600000, ms)) return false;
        e.kind = ScriptEvent::Kind::wait;
        e.ms = uint32_t(ms);
        events.push_back(e);
        return true;
    }
    if (parse_pointer(token, e)) {
        events.push_back(e);
        return true;
    }
    return false;
}

} // namespace

// Adds to `events` without clearing it; after a failure the events of the earlier tokens are still
// there.
bool parse_key_script(const std::string& text, std::vector<ScriptEvent>& events,
                      std::string& error) {
    size_t i = 0;
    while (i < text.size()) {
        // The cast matters: isspace is undefined for a negative char.
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        if (text[i] == '"' && i + 1 < text.size()) {
            end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error =
                    "unterminated text in key script: " + excerpt(std::string_view(text).substr(i));
                return false;
            }
            // Past the closing quote the token still runs to the next white space: """ types one
            // quotation mark, while "ab"c is refused as a whole.
            ++end;
        }
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string_view token(text.data() + i, end - i);
        if (!parse_token(token, events)) {
            error = "unknown key script token: " + excerpt(token);
            return false;
        }
        i = end;
    }
    return true;
}
