// The browser build's vsnprintf, held to the C library's for the formats it takes.
#include "hosts/web/int_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Formats with both into a buffer of `size` bytes and compares the text and the count.
__attribute__((format(printf, 2, 3))) void expect_as_libc(std::size_t size, const char* format,
                                                          ...) {
    SCOPED_TRACE(std::string(format) + " into " + std::to_string(size) + " bytes");
    char mine[64], libc[64];
    std::memset(mine, '#', sizeof mine);
    std::memset(libc, '#', sizeof libc);
    va_list a, b;
    va_start(a, format);
    va_copy(b, a);
    int mine_count = web_vsnprintf(mine, size, format, a);
    int libc_count = std::vsnprintf(libc, size, format, b);
    va_end(b);
    va_end(a);
    EXPECT_EQ(mine_count, libc_count);
    EXPECT_EQ(std::string(mine, sizeof mine), std::string(libc, sizeof libc));
}

} // namespace

TEST(WebFormat, FormatsAsTheCLibraryDoes) {
    // The program's own formats.
    expect_as_libc(64, "Guided Practice  (%d of %d)", 3, 12);
    expect_as_libc(64, "Your score is %d%c", 100, 0x25);
    expect_as_libc(64, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", 2026, 1, 9, 7, 5, 3, '-', 5L,
                   30L);
    expect_as_libc(64, "%llu tone %u", 18446744073709551615ULL, 4294967295U);
    expect_as_libc(64, "\\x%02X|%02x", 0x7F, 0xE9);
    // Signs, padding and the limits of each size.
    expect_as_libc(64, "%d|%d|%lld|%lld", INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX);
    expect_as_libc(64, "%05d|%-5d|%5d|%+d|% d|%+05d", -42, -42, 7, 7, 7, 7);
    expect_as_libc(64, "%*d|%*d|%-*s|", 6, 9, -6, 9, 4, "ab");
    expect_as_libc(64, "%.0d|%.3d|%5.3d|%-5.3d|%.*d", 0, 7, -7, 7, -1, 0);
    expect_as_libc(64, "%x|%#x|%#X|%o|%#o|%#o|%#.0o", 0, 255, 255, 8, 8, 0, 0);
    expect_as_libc(64, "%hhd|%hhu|%hd|%hu|%zu|%jd", 300, 300, 70000, 70000, size_t(123),
                   INTMAX_MIN);
    expect_as_libc(64, "%c|%3c|%-3c|%s|%.2s|%6.1s|%-4s|%%", 'q', 'r', 's', "text", "text", "text",
                   "ab");
}

TEST(WebFormat, CutsToTheBufferAndCountsTheWhole) {
    expect_as_libc(4, "%d tone", 12345);
    expect_as_libc(1, "%s", "gone");
    expect_as_libc(0, "%d", 77); // writes nothing at all
    expect_as_libc(6, "%-8s|", "pad");
}
