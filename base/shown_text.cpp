/*
 * Walks text that may hold any bytes and turns it into something to print, or counts its columns.
 * The three walkers share one pattern: utf8_sequence decodes at the current index, a length of 0
 * marks a malformed byte, and the walk then moves on by one byte, so it ends on any input. Both
 * tables are searched by halving, so a new range must go in at its place in the order.
 */
#include "base/shown_text.h"

#include <algorithm>
#include <iterator>

namespace {

// Both ends belong to the range.
struct Range {
    uint32_t first, last;
};

// Finds the first range that does not end before `cp`, then checks that it has begun. For 0x231C
// in `wide` that is 0x2329 to 0x232A, which starts later, so the answer is false.
bool in(const Range* ranges, size_t n, uint32_t cp) {
    const Range* end = ranges + n;
    const Range* r =
        std::lower_bound(ranges, end, cp, [](const Range& x, uint32_t c) { return x.last < c; });
    return r != end && r->first <= cp;
}

// East Asian Wide and Fullwidth characters, in order.
constexpr Range wide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18CFF},
    {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

// Combining marks and the characters of no width, in order.
constexpr Range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

} // namespace

size_t utf8_sequence(std::string_view s, size_t i, uint32_t& cp) {
    // Past the end this reads as 0, which is no continuation byte, so a sequence cut short by the
    // end of the text is refused below.
    auto byte = [&](size_t k) -> uint32_t { return i + k < s.size() ? uint8_t(s[i + k]) : 0u; };
    uint32_t b = byte(0);
    size_t n = b < 0x80                 ? 1
               : b >= 0xC2 && b <= 0xDF ? 2
               : b >= 0xE0 && b <= 0xEF ? 3
               : b >= 0xF0 && b <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i >= s.size()) return 0;
    // Keeps the payload bits of the lead byte; each later byte adds six. E2 82 AC goes 0x2, 0x82,
    // 0x20AC. On a refusal `cp` may hold a part of this, so callers must look at the length first.
    cp = n == 1 ? b : n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (byte(k) & 0x3Fu);
    }
    // Overlong forms, surrogates and what lies past the last code point are not UTF-8.
    static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // E0 80 AF decodes to 0x2F, a slash, but three bytes must give at least 0x800.
    if (cp < least[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

// Tab and newline count as unsafe too; html_escaped lets a tab through before it asks.
bool shown_text_unsafe(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string terminal_safe(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // Printable ASCII, most of any name, is taken as a run.
        size_t plain = i;
        while (plain < s.size() && s[plain] >= 0x20 && s[plain] < 0x7F) ++plain;
        if (plain > i) {
            out.append(s.substr(i, plain - i));
            i = plain;
            continue;
        }
        uint32_t cp = 0;
        size_t n = utf8_sequence(s, i, cp);
        if (n == 0 || shown_text_unsafe(cp))
            out += '?';
        else
            out.append(s.substr(i, n));
        i += n ? n : 1;
    }
    return out;
}

std::string html_escaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // A byte above 0x7F ends the run whether char is signed or not: as a negative it fails the
    // first test, as a large value the second.
    auto plain = [](char c) {
        return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    };
    for (size_t i = 0; i < s.size();) {
        size_t run = i;
        while (run < s.size() && plain(s[run])) ++run;
        if (run > i) {
            out.append(s.substr(i, run - i));
            i = run;
            continue;
        }
        uint32_t cp = 0;
        size_t n = utf8_sequence(s, i, cp);
        // The index moves before the switch, which is why the default case copies from `i - n`.
        i += n ? n : 1;
        switch (n ? cp : 0xFFFD) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\t': out += '\t'; break;
        default:
            // Control characters are not allowed in an HTML page, and a turn of direction
            // would carry on past the name into the rest of the page.
            if (n == 0 || shown_text_unsafe(cp))
                out += "\xEF\xBF\xBD";
            else
                out.append(s.substr(i - n, n));
        }
    }
    return out;
}

// An "e", a combining U+0301 and U+4E2D make 1 + 0 + 2 = 3 columns. A malformed byte or a control
// character counts as one, the width of the '?' that terminal_safe puts there, but a mark such as
// U+200E counts as none, so pass the text through terminal_safe first.
size_t display_width(std::string_view s) {
    size_t width = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        size_t n = utf8_sequence(s, i, cp);
        i += n ? n : 1;
        // ASCII and Latin-1, most of any name, are one column each without a look in the tables.
        bool plain = n == 0 || cp < zero_width[0].first;
        if (!plain && in(wide, std::size(wide), cp))
            width += 2;
        else if (plain || !in(zero_width, std::size(zero_width), cp))
            ++width;
    }
    return width;
}
