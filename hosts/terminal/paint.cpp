#include "hosts/terminal/paint.h"

#include <curses.h>
#include <term.h>

#include <string_view>
#include <vector>

namespace {

// Padding ("$<5>") is for terminals slower than any left; it is not sent.
std::string without_padding(const char* s) {
    std::string out;
    if (!s || s == reinterpret_cast<const char*>(-1)) return out;
    for (const char* c = s; *c; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            const char* end = c + 2;
            while (*end && *end != '>') ++end;
            if (*end == '>') {
                c = end;
                continue;
            }
        }
        out += *c;
    }
    return out;
}

std::string terminfo(const char* name) {
    return without_padding(tigetstr(const_cast<char*>(name)));
}

// The parameters of one "ESC [ params m", or false when the string is something else.
bool sgr_params(std::string_view s, std::string_view& params) {
    if (s.size() < 3 || s.substr(0, 2) != "\033[" || s.back() != 'm') return false;
    params = s.substr(2, s.size() - 3);
    for (char c : params)
        if ((c < '0' || c > '9') && c != ';') return false;
    return true;
}

// The attribute reset, without the switch back to the usual character set that many entries
// add: nothing here ever leaves it (the full string goes out with each clear).
std::string_view reset_part(const std::string& sgr0) {
    std::string_view s = sgr0;
    for (std::string_view charset : {"\033(B", "\017"}) {
        if (s.substr(0, charset.size()) == charset) s.remove_prefix(charset.size());
        if (s.size() >= charset.size() && s.substr(s.size() - charset.size()) == charset)
            s.remove_suffix(charset.size());
    }
    return s;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The attribute strings that bring `from` to `to`: a reset first when anything goes off.
std::vector<std::string_view> pen_changes(const TermStrings& t, Pen from, bool known,
                                          const Pen& to) {
    std::vector<std::string_view> parts;
    bool off = (from.bold && !to.bold) || (from.blink && !to.blink) ||
               (from.reverse && !to.reverse) || (from.underline && !to.underline) ||
               (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
    if (off || !known) {
        parts.push_back(reset_part(t.sgr0));
        from = Pen{};
    }
    if (to.bold && !from.bold) parts.push_back(t.bold);
    if (to.blink && !from.blink) parts.push_back(t.blink);
    if (to.reverse && !from.reverse) parts.push_back(t.reverse);
    if (to.underline && !from.underline) parts.push_back(t.underline);
    if (to.fg >= 0 && to.fg != from.fg) parts.push_back(t.fg[size_t(to.fg)]);
    if (to.bg >= 0 && to.bg != from.bg) parts.push_back(t.bg[size_t(to.bg)]);
    return parts;
}

} // namespace

TermStrings term_strings_from_terminfo(int cols) {
    TermStrings t;
    t.sgr0 = terminfo("sgr0");
    t.bold = terminfo("bold");
    t.blink = terminfo("blink");
    t.reverse = terminfo("rev");
    t.underline = terminfo("smul");
    t.cub1 = terminfo("cub1");
    t.clear = terminfo("clear");
    const char* setaf = tigetstr(const_cast<char*>("setaf"));
    const char* setab = tigetstr(const_cast<char*>("setab"));
    int colours = tigetnum(const_cast<char*>("colors"));
    for (int c = 0; c < 256 && c < colours; ++c) {
        if (setaf && setaf != reinterpret_cast<char*>(-1))
            t.fg[size_t(c)] = without_padding(tiparm(setaf, c));
        if (setab && setab != reinterpret_cast<char*>(-1))
            t.bg[size_t(c)] = without_padding(tiparm(setab, c));
    }
    std::string cup = terminfo("cup");
    t.cup = [cup](int row, int col) { return without_padding(tiparm(cup.c_str(), row, col)); };
    t.cols = cols;
    term_strings_check_merge(t);
    return t;
}

void term_strings_check_merge(TermStrings& t) {
    std::string_view params;
    t.sgr_merges = sgr_params(reset_part(t.sgr0), params);
    for (const std::string* s : {&t.bold, &t.blink, &t.reverse, &t.underline})
        if (!s->empty() && !sgr_params(*s, params)) t.sgr_merges = false;
    for (size_t c = 0; c < t.fg.size(); ++c) {
        if (!t.fg[c].empty() && !sgr_params(t.fg[c], params)) t.sgr_merges = false;
        if (!t.bg[c].empty() && !sgr_params(t.bg[c], params)) t.sgr_merges = false;
    }
}

void paint_forget(Painter& p) {
    p.pen_known = false;
    p.row = p.col = -1;
}

void paint_clear(Painter& p, const TermStrings& t) {
    p.out += t.sgr0; // whole, with the character set, so that the attributes start known
    p.out += t.clear;
    p.pen = Pen{};
    p.pen_known = true;
    p.row = p.col = 0;
}

// Back a few columns on the same row with single steps, anywhere else in one jump.
void paint_move(Painter& p, const TermStrings& t, int row, int col) {
    if (p.row == row && p.col == col) return;
    std::string jump = t.cup(row, col);
    size_t back = p.row == row && p.col > col ? size_t(p.col - col) : 0;
    if (back > 0 && !t.cub1.empty() && back * t.cub1.size() < jump.size()) {
        for (size_t i = 0; i < back; ++i) p.out += t.cub1;
    } else {
        p.out += jump;
    }
    p.row = row;
    p.col = col;
}

void paint_pen(Painter& p, const TermStrings& t, const Pen& pen) {
    if (p.pen_known && p.pen == pen) return;
    std::vector<std::string_view> parts = pen_changes(t, p.pen, p.pen_known, pen);
    if (t.sgr_merges && parts.size() > 1) {
        std::string params;
        for (std::string_view part : parts) {
            std::string_view each;
            sgr_params(part, each);
            if (!params.empty()) params += ';';
            params += each.empty() ? "0" : each;
        }
        if (!parts.empty()) p.out += "\033[" + params + "m";
    } else {
        for (std::string_view part : parts) p.out += part;
    }
    p.pen = pen;
    p.pen_known = true;
}

void paint_glyph(Painter& p, const TermStrings& t, char32_t glyph) {
    append_utf8(p.out, glyph);
    if (p.col >= 0) ++p.col;
    // At the right edge the cursor waits for the next glyph or wraps, as the terminal does.
    if (p.col >= t.cols) p.row = p.col = -1;
}
