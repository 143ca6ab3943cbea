// Whole numbers a person wrote, as every reader of them takes them: the options, the page's
// address, the key script, the results file.
#include "base/number.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Number, OnlyDigitsWithinTheBoundsAreANumber) {
    const struct {
        const char* text;
        int low, high;
        bool ok;
        int value; // what it reads as, or the value left as it was (-7)
    } cases[] = {
        {"0", 0, 100, true, 0},
        {"100", 0, 100, true, 100},
        {"007", 0, 100, true, 7},
        {"0000000000000000000000042", 0, 100, true, 42},
        {"101", 0, 100, false, -7},
        {"79", 80, 450, false, -7},
        {"", 0, 100, false, -7},
        {"-1", -5, 100, false, -7},
        {"-0", 0, 100, false, -7},
        {"+1", 0, 100, false, -7},
        {" 1", 0, 100, false, -7},
        {"1 ", 0, 100, false, -7},
        {"1e2", 0, 1000, false, -7},
        {"0x10", 0, 1000, false, -7},
        {"١", 0, 9, false, -7}, // a digit of another script
        {"2147483647", 0, INT_MAX, true, INT_MAX},
        {"2147483648", 0, INT_MAX, false, -7},
        // Far past the bound: no wrap round into range.
        {"18446744073709551657", 0, 100, false, -7},
        {"99999999999999999999999999999999", 0, INT_MAX, false, -7},
    };
    for (const auto& c : cases) {
        int value = -7;
        EXPECT_EQ(parse_bounded(c.text, c.low, c.high, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}
