/*
 * Formats integers, characters and strings printf-style into a caller's buffer; floating point is
 * not handled. The main loop copies plain text to a Sink and, at each %, parses the flags, width,
 * precision and size into a fresh Field, which the number and text writers lay out through one
 * padding routine. Arguments come from one va_list passed by pointer, so they must be taken in
 * format order: a * width, a * precision, then the value.
 */
#include "hosts/web/int_format.h"

#include <cstring>

namespace {

// Writes what fits in the caller's buffer and counts the whole.
struct Sink {
    char* s;
    std::size_t n;
    std::size_t at = 0;

    void put(char c) {
        // Keeps the last byte for the terminator. Written as n - 1, the limit would wrap when n is
        // 0 and let every write through.
        if (at + 1 < n) s[at] = c;
        ++at;
    }
    // A negative count writes nothing, so a text wider than its field needs no check by the
    // caller.
    void put(char c, int count) {
        for (; count > 0; --count) put(c);
    }
    void put(const char* text, std::size_t len) {
        for (std::size_t i = 0; i < len; ++i) put(text[i]);
    }
};

// How one conversion is written: its flags, width, precision and argument size.
struct Field {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    int width = 0;
    int precision = -1; // none given
    int size = 0;       // -2 hh, -1 h, 0 int, 1 long, 2 long long
};

// A width or precision: digits, or * for the next argument.
int read_count(const char*& f, va_list* args) {
    // Without digits the count is 0, so "%.d" means precision 0, not none.
    if (*f == '*') {
        ++f;
        return va_arg(*args, int);
    }
    int count = 0;
    for (; *f >= '0' && *f <= '9'; ++f) count = count * 10 + (*f - '0');
    return count;
}

void read_field(const char*& f, va_list* args, Field& field) {
    // Zeros are used up here as flags: "%08d" sets zero, then reads width 8.
    for (;; ++f) {
        if (*f == '-')
            field.left = true;
        else if (*f == '0')
            field.zero = true;
        else if (*f == '+')
            field.plus = true;
        else if (*f == ' ')
            field.space = true;
        else if (*f == '#')
            field.alt = true;
        else
            break;
    }
    field.width = read_count(f, args);
    // A negative * width means left-aligned: -6 becomes left with width 6.
    if (field.width < 0) {
        field.left = true;
        field.width = -field.width;
    }
    if (*f == '.') {
        ++f;
        field.precision = read_count(f, args);
        if (field.precision < 0) field.precision = -1;
    }
    for (;; ++f) {
        if (*f == 'h')
            --field.size;
        else if (*f == 'l')
            ++field.size;
        else if (*f == 'j')
            field.size = 2;
        else if (*f == 'z' || *f == 't')
            field.size = 1;
        else
            break;
    }
}

long long signed_arg(const Field& field, va_list* args) {
    if (field.size >= 2) return va_arg(*args, long long);
    if (field.size == 1) return va_arg(*args, long);
    // Types narrower than int arrive promoted to int, so they are taken as int and then cut down:
    // 300 under %hhd gives 44.
    int value = va_arg(*args, int);
    if (field.size == -1) return static_cast<short>(value);
    if (field.size <= -2) return static_cast<signed char>(value);
    return value;
}

unsigned long long unsigned_arg(const Field& field, va_list* args) {
    if (field.size >= 2) return va_arg(*args, unsigned long long);
    if (field.size == 1) return va_arg(*args, unsigned long);
    unsigned value = va_arg(*args, unsigned);
    if (field.size == -1) return static_cast<unsigned short>(value);
    if (field.size <= -2) return static_cast<unsigned char>(value);
    return value;
}

// `text` of `len` bytes after `prefix` and `zeros` zeros, padded to the field's width.
void put_field(Sink& out, const Field& field, const char* prefix, const char* text, int len,
               int zeros) {
    int prefix_len = int(std::strlen(prefix));
    int fill = field.width - prefix_len - zeros - len;
    if (!field.left) out.put(' ', fill);
    out.put(prefix, std::size_t(prefix_len));
    out.put('0', zeros);
    out.put(text, std::size_t(len));
    if (field.left) out.put(' ', fill);
}

void put_number(Sink& out, Field field, char conv, va_list* args) {
    const char* prefix = "";
    unsigned long long value = 0;
    if (conv == 'd' || conv == 'i') {
        long long v = signed_arg(field, args);
        // Negated as unsigned, since the lowest long long has no positive counterpart.
        value = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        prefix = v < 0 ? "-" : field.plus ? "+" : field.space ? " " : "";
    } else {
        value = unsigned_arg(field, args);
    }
    const unsigned base = conv == 'o' ? 8 : conv == 'x' || conv == 'X' ? 16 : 10;
    const char* digit_set = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Filled from the end backwards; the longest case, 64 bits in octal, takes 22 digits.
    char digits[24];
    int len = 0;
    for (unsigned long long v = value; v != 0; v /= base)
        digits[sizeof digits - 1 - std::size_t(len++)] = digit_set[v % base];
    // The loop gives no digits for 0: "%d" then writes 0, while "%.0d" writes nothing.
    if (field.precision < 0 && len == 0) digits[sizeof digits - 1 - std::size_t(len++)] = '0';
    if (field.alt && value != 0 && base == 16) prefix = conv == 'X' ? "0X" : "0x";
    int zeros = field.precision > len ? field.precision - len : 0;
    // Octal # needs one leading zero, unless the precision or the value 0 itself already gives it:
    // 8 becomes 010.
    if (field.alt && base == 8 && zeros == 0 && (len == 0 || value != 0)) zeros = 1;
    // Zero padding goes between sign and digits: -42 under "%06d" has 6 - 1 - 2 = 3 zeros, giving
    // -00042. Left alignment or a precision switches it off.
    if (field.zero && !field.left && field.precision < 0) {
        int fill = field.width - int(std::strlen(prefix)) - len;
        if (fill > zeros) zeros = fill;
    }
    put_field(out, field, prefix, digits + sizeof digits - len, len, zeros);
}

void put_text(Sink& out, const Field& field, const char* text) {
    if (!text) text = "(null)";
    // With a precision, the text need not be terminated within that many bytes.
    std::size_t len =
        field.precision < 0 ? std::strlen(text) : strnlen(text, std::size_t(field.precision));
    put_field(out, field, "", text, int(len), 0);
}

} // namespace

int web_vsnprintf(char* s, std::size_t n, const char* format, va_list args) {
    Sink out{s, n};
    va_list ap;
    // Where va_list is an array type, the parameter is really a pointer, and its address would not
    // be a va_list*; the local copy's is.
    va_copy(ap, args);
    for (const char* f = format; *f;) {
        if (*f != '%') {
            out.put(*f++);
            continue;
        }
        const char* start = f++;
        Field field;
        read_field(f, &ap, field);
        const char conv = *f;
        if (conv) ++f;
        // strchr also finds the terminator, so a format ending inside a conversion must be ruled
        // out first.
        if (conv && std::strchr("diuoxX", conv)) {
            put_number(out, field, conv, &ap);
        } else if (conv == 'c') {
            const char c = static_cast<char>(va_arg(ap, int));
            put_field(out, field, "", &c, 1, 0);
        } else if (conv == 's') {
            put_text(out, field, va_arg(ap, const char*));
        } else if (conv == '%') {
            out.put('%');
        } else {
            // Any other conversion is copied as it stands, taking no value argument.
            out.put(start, std::size_t(f - start));
        }
    }
    va_end(ap);
    // With n = 4, "hello" leaves "hel" and returns 5; with n = 0, s is not touched.
    if (n > 0) s[out.at < n ? out.at : n - 1] = '\0';
    return int(out.at);
}

// The C library's vsnprintf, and so snprintf, in the browser build (linked with
// --wrap=vsnprintf), under the name that the linker gives it.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the linker's --wrap looks for
extern "C" int __wrap_vsnprintf(char* s, std::size_t n, const char* format, va_list args);
// NOLINTNEXTLINE(bugprone-reserved-identifier): as above
extern "C" int __wrap_vsnprintf(char* s, std::size_t n, const char* format, va_list args) {
    return web_vsnprintf(s, n, format, args);
}
