// The capitals of a text as --explain and the worksheet's key list them: each word with a
// capital once, whole, at its first capital.
#include "tools/check_capitals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "word@column" for each word listed.
std::string listed(const std::string& line) {
    std::string out;
    for (const NamedCapital& c : capitals_with_rules({line}, 0, TextKind::paragraph))
        out += (out.empty() ? "" : " ") + c.word + "@" + std::to_string(c.column);
    return out;
}

TEST(Explain, EachWordWithACapitalIsListedOnceAndWhole) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"We met Tom's dog.", "We@0 Tom's@7"},
        {"Ask McKay.", "Ask@0 McKay@4"},                        // the capital not the first letter
        {"Ask O'Neil and d'Arcy.", "Ask@0 O'Neil@4 d'Arcy@17"}, // a capital after an apostrophe
        {"on'Apr 5 we go.", "on'Apr@3"},                        // a typo that joins two words
        {"Jo's' hat is 'Big'.", "Jo's@0 Big@14"},               // quotes around a word are no part
        {"no capital here", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.line), c.expected) << c.line;
}

} // namespace
