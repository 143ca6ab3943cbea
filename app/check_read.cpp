#include "app/check_internal.h"

#include "lessons/store.h"

namespace {

// Bytes that are not printable ASCII, the first of them by its value.
void check_bytes(const FileLine& line, Report& report) {
    int bad = 0;
    unsigned char first_bad = 0;
    for (char c : line.bytes) {
        // Where char is signed, a byte from 0x80 up is negative; as unsigned it compares and
        // prints as 0x80 to 0xFF.
        unsigned char u = static_cast<unsigned char>(c);
        // The count goes up only at a bad byte, so just the first is kept: a tab and then 0xE9
        // give "byte 0x09" and "nor are 1 more".
        if ((u < 0x20 || u > 0x7E) && bad++ == 0) first_bad = u;
    }
    if (bad == 0) return;
    char message[96];
    std::snprintf(message, sizeof message, "byte 0x%02X is not printable ASCII", first_bad);
    std::string m = message;
    if (bad > 1) m += ", nor are " + std::to_string(bad - 1) + " more on this line";
    report.error(line.number, m);
}

void check_lone_return(int line, Report& report) {
    report.error(line, "a carriage return without a line feed: the program sees no line end "
                       "there (save the file with Unix or DOS line ends)");
}

// How the file ends: past the read limit, or in a line without a line end.
void check_end(const FileText& text, Report& report) {
    // A file cut at the limit gets this finding alone, even when its last line is open too.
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
