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

// Characters that are not printable ASCII: the first of them named, or given by its value, and
// how many more the line holds (a stand-in counts as one).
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
        const StandIn* s = stand_in_at(t, i);
        if (bad++ == 0) {
            char value[48];
            std::snprintf(value, sizeof value, "byte 0x%02X is not printable ASCII", u);
            first = s ? s->what : value;
            named = s != nullptr;
        }
        i += s ? s->bytes.size() : 1;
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
