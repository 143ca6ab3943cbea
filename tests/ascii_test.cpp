// Letters and digits of ASCII only: every byte, as a char (signed here) and as a byte of code
// page 437, is judged as the C library judges it in the "C" locale, and no character beyond
// ASCII is a letter, whatever its case in Unicode.
#include "base/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>

TEST(Ascii, EveryByteAsTheCLocaleJudgesIt) {
    std::setlocale(LC_CTYPE, "C");
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = uint8_t(b);
        const char c = char(byte);
        EXPECT_EQ(ascii_is_upper(byte), std::isupper(b) != 0);
        EXPECT_EQ(ascii_is_lower(byte), std::islower(b) != 0);
        EXPECT_EQ(ascii_is_letter(byte), std::isalpha(b) != 0);
        EXPECT_EQ(ascii_is_digit(byte), std::isdigit(b) != 0);
        EXPECT_EQ(ascii_is_alnum(byte), std::isalnum(b) != 0);
        EXPECT_EQ(ascii_to_upper(byte), uint8_t(std::toupper(b)));
        EXPECT_EQ(ascii_to_lower(byte), uint8_t(std::tolower(b)));
        // The same for a char, whose bytes above 0x7F are negative.
        EXPECT_EQ(ascii_is_letter(c), ascii_is_letter(byte));
        EXPECT_EQ(ascii_to_upper(c), char(ascii_to_upper(byte)));
        EXPECT_EQ(ascii_to_lower(c), char(ascii_to_lower(byte)));
    }
}

TEST(Ascii, NothingBeyondAsciiIsALetter) {
    const struct {
        const char* label;
        char32_t c;
    } cases[] = {
        {"capital I with a dot (Turkish)", U'\u0130'},
        {"small dotless i (Turkish)", U'\u0131'},
        {"long s, which upper-cases to S", U'\u017F'},
        {"the Kelvin sign, which lower-cases to k", U'\u212A'},
        {"a capital A beyond the first plane's ASCII", U'\uFF21'},
        {"A plus 0x10000", char32_t(U'A' + 0x10000)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ascii_is_letter(c.c)) << c.label;
        EXPECT_EQ(ascii_to_upper(c.c), c.c) << c.label;
        EXPECT_EQ(ascii_to_lower(c.c), c.c) << c.label;
    }
}
