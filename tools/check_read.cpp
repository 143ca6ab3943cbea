#include "tools/check_internal.h"

#include "lessons/store.h"

#include <string_view>

namespace {

// Characters an editor or a word processor puts in for plain ones, as UTF-8 and as the single
// bytes of the Windows code page: what each is, and what to type instead.
struct StandIn {
    std::string_view bytes;
    const char* what;
};
constexpr StandIn stand_ins[] = {
    {"\xE2\x80\x98", "a curly quote: type ' instead"},
    {"\xE2\x80\x99", "a curly quote: type ' instead"},
    {"\xE2\x80\x9C", "a curly quote: type \" instead"},
    {"\xE2\x80\x9D", "a curly quote: type \" instead"},
    {"\xE2\x80\x93", "a long dash: type - instead"},
    {"\xE2\x80\x94", "a long dash: type - instead"},
    {"\xE2\x80\xA6", "three dots in one character: type ... instead"},
    {"\xC2\xA0", "a no-break space: type a blank instead"},
    {"\x91", "a curly quote: type ' instead"},
    {"\x92", "a curly quote: type ' instead"},
    {"\x93", "a curly quote: type \" instead"},
    {"\x94", "a curly quote: type \" instead"},
    {"\x96", "a long dash: type - instead"},
    {"\x97", "a long dash: type - instead"},
    {"\x85", "three dots in one character: type ... instead"},
};

// The stand-in that begins at `at`, or nullptr.
const StandIn* stand_in_at(const std::string& t, size_t at) {
    for (const StandIn& s : stand_ins)
        if (t.compare(at, s.bytes.size(), s.bytes) == 0) return &s;
    return nullptr;
}

// The plain letters of the accented ones, U+00C0 to U+017F, for the teacher to write instead;
// '.' for a character there that is not a letter (the signs of times and division), a digit
// for the letters written with two: 1 AE, 2 ae, 3 TH, 4 th, 5 ss, 6 IJ, 7 ij, 8 OE, 9 oe.
constexpr std::string_view plain_letters =
    "AAAAAA1CEEEEIIIIDNOOOOO.OUUUUY35aaaaaa2ceeeeiiiidnooooo.ouuuuy4y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi67JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo89RrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr char32_t first_accented = 0xC0;
static_assert(plain_letters.size() == 0x180 - first_accented);

// The plain letters for character `c`, or "" when it is no letter of that table.
std::string plain_letter(char32_t c) {
    if (c < first_accented || c >= first_accented + plain_letters.size()) return "";
    char p = plain_letters[c - first_accented];
    constexpr std::string_view pairs[] = {"AE", "ae", "TH", "th", "ss", "IJ", "ij", "OE", "oe"};
    if (p >= '1' && p <= '9') return std::string(pairs[p - '1']);
    return p == '.' ? "" : std::string(1, p);
}

// The character of a well-formed UTF-8 sequence at `at`: its code and length, or length 0.
struct Utf8 {
    char32_t code = 0;
    size_t length = 0;
};
Utf8 utf8_at(const std::string& t, size_t at) {
    unsigned char u = static_cast<unsigned char>(t[at]);
    size_t n = u >= 0xC2 && u <= 0xDF   ? 2
               : u >= 0xE0 && u <= 0xEF ? 3
               : u >= 0xF0 && u <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || at + n > t.size()) return {};
    char32_t code = u & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        unsigned char c = static_cast<unsigned char>(t[at + k]);
        if ((c & 0xC0) != 0x80) return {};
        code = code << 6 | (c & 0x3F);
    }
    bool shortest = code >= (n == 2 ? 0x80u : n == 3 ? 0x800u : 0x10000u);
    if (!shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, n};
}

// What a character that is not plain ASCII is, with what to write instead, when it can be
// named: a word processor's stand-in, a tab, a letter with an accent or another character in
// UTF-8, a letter with an accent in the Windows code page (which writes the same letters as
// one byte, é as 0xE9). Its length in bytes, 0 when it cannot be named.
size_t named_character(const std::string& t, size_t at, std::string& what) {
    if (const StandIn* s = stand_in_at(t, at)) {
        what = s->what;
        return s->bytes.size();
    }
    if (t[at] == '\t') {
        what = "a tab: type blanks instead";
        return 1;
    }
    Utf8 c = utf8_at(t, at);
    std::string shown = t.substr(at, c.length);
    unsigned char u = static_cast<unsigned char>(t[at]);
    if (c.length == 0 && u >= first_accented) { // the Windows code page, shown as UTF-8
        c = {u, 1};
        shown = {char(0xC0 | u >> 6), char(0x80 | (u & 0x3F))};
    }
    if (c.length == 0) return 0;
    std::string plain = plain_letter(c.code);
    what = plain.empty()
               ? "\"" + shown +
                     "\" is not a character the program can show: write it with plain "
                     "letters, digits and punctuation"
               : "\"" + shown + "\" is not a letter the program can show: write \"" + plain + "\"";
    return c.length;
}

// Characters that are not printable ASCII: the first of them named, or given by its value, and
// how many more the line holds (a character named counts as one).
void check_bytes(const FileLine& line, Report& report) {
    const std::string& t = line.bytes;
    int bad = 0;
    std::string first;
    bool named = false;
    for (size_t i = 0; i < t.size();) {
        unsigned char u = static_cast<unsigned char>(t[i]);
        if (u >= 0x20 && u <= 0x7E) {
            ++i;
            continue;
        }
        std::string what;
        size_t length = named_character(t, i, what);
        if (bad++ == 0) {
            char value[48];
            std::snprintf(value, sizeof value, "byte 0x%02X is not printable ASCII", u);
            first = length ? what : value;
            named = length != 0;
        }
        i += length ? length : 1;
    }
    if (bad == 0) return;
    std::string more = std::to_string(bad - 1);
    if (bad > 1)
        first += !named     ? ", nor are " + more + " more on this line"
                 : bad == 2 ? "; 1 more character on this line is not plain ASCII"
                            : "; " + more + " more characters on this line are not plain ASCII";
    report.error(line.number, first);
}

void check_lone_return(int line, Report& report) {
    report.error(line, "a carriage return without a line feed: the program sees no line end "
                       "there (save the file with Unix or DOS line ends)");
}

// How the file ends: past the read limit, or in a line without a line end.
void check_end(const FileText& text, Report& report) {
    if (text.cut_at_limit)
        report.error(int(text.lines.size()), "the file is longer than " +
                                                 std::to_string(file_read_limit) +
                                                 " bytes; the program reads no further");
    else if (text.last_line_open)
        report.error(text.lines.back().number, "the last line has no line end");
}

} // namespace

bool check_read(const std::string& path, Report& report, FileText& text) {
    const char* why = nullptr;
    if (!lesson_file_read(path, text, &why)) {
        report.error(0, std::string("cannot read the file: ") + (why ? why : "unknown error"));
        return false;
    }
    if (text.read_error) {
        report.error(0, "cannot read the file: read error");
        return false;
    }
    if (text.byte_order_mark)
        report.warning(1, "the file begins with a byte-order mark, which is skipped");
    for (const FileLine& line : text.lines) {
        if (line.number == text.lone_return_line) check_lone_return(line.number, report);
        check_bytes(line, report);
    }
    if (text.lone_return_line > int(text.lines.size())) // in carriage returns after the last line
        check_lone_return(text.lone_return_line, report);
    check_end(text, report);
    return true;
}
