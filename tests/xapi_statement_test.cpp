// The statements sent to a record store: their hash, their ids and their JSON text.
#include "tests/support.h"

#include "base/sha1.h"
#include "tools/xapi_statement.h"

#include <string>

namespace {

// Braces on the row value-initialize it, so fields not set here, such as in_text, hold the same
// values on each call. The id tests rely on two calls giving equal rows. The counts agree with the
// score: 2 right out of 2 + 1 + 1 is 50.
ResultRow practice_row() {
    ResultRow row{};
    row.time = "2026-03-09T09:10:00+01:00";
    row.pupil = "Ann B";
    row.title = "Days of the week";
    row.activity = Activity::practice;
    row.number = 4;
    row.paragraph = 1;
    row.paragraphs = 3;
    row.attempt = 1;
    row.score = 50;
    row.right = 2;
    row.wrong = 1;
    row.missed = 1;
    row.by_rule = RuleTally{};
    row.by_rule.missed[int(CapitalRule::day)] = 2;
    return row;
}

} // namespace

// The standard's own examples, across the one-block and two-block paddings.
TEST(Sha1, KnownDigests) {
    // SHA-1 padding adds one marker byte and an 8-byte length to fill 64-byte blocks. So 55 bytes
    // make 55 + 9 = 64, one block; 56 make 65 and spill into a second; 64 need a further block of
    // padding alone.
    const struct {
        const char* label;
        std::string text;
        const char* digest;
    } cases[] = {
        {"nothing", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"56 bytes: the length needs a block of its own",
         "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"a million a's", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"55 bytes: the length just fits", std::string(55, 'x'),
         "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {"64 bytes: one whole block", std::string(64, 'x'),
         "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
    };
    for (const auto& c : cases) EXPECT_EQ(sha1_hex(c.text, 20), c.digest) << c.label;
    // The second argument counts digest bytes, not hex digits: 4 gives the first 8 digits, 20 the
    // full 40.
    EXPECT_EQ(sha1_hex("abc", 4), "a9993e36");
}

// A row's id is a version 5 UUID of all its fields: the same for the same row, another for a
// row that differs anywhere, or for another site.
TEST(XapiStatement, EachRowHasAnIdOfItsOwnThatStays) {
    XapiSite site{"https://school.example.org/"};
    const ResultRow row = practice_row();
    const std::string id = xapi_statement_id(row, site);
    ASSERT_EQ(id.size(), 36u);
    // In the 8-4-4-4-12 layout the third group starts at 8 + 1 + 4 + 1 = 14, and its first digit
    // is the version.
    EXPECT_EQ(id[14], '5') << id;
    // The fourth group starts at 19. Its top two bits are fixed at 10, which leaves only 8, 9, a
    // or b, here in lower case.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    // A freshly built row must give the same id, so the id cannot hang on the object's address,
    // the clock or a count of calls.
    EXPECT_EQ(xapi_statement_id(practice_row(), site), id);
    const struct {
        const char* label;
        void (*change)(ResultRow&);
    } changes[] = {
        {"the time", [](ResultRow& r) { r.time = "2026-03-09T09:10:01+01:00"; }},
        {"the pupil", [](ResultRow& r) { r.pupil = "Ann C"; }},
        {"the try", [](ResultRow& r) { r.attempt = 2; }},
        {"the score", [](ResultRow& r) { r.score = 51; }},
        {"the paragraph", [](ResultRow& r) { r.paragraph = 2; }},
        {"the rules missed", [](ResultRow& r) { r.by_rule.missed[int(CapitalRule::day)] = 1; }},
        {"the activity", [](ResultRow& r) { r.activity = Activity::apply; }},
        {"what the text asked for",
         [](ResultRow& r) { r.in_text.capitals[int(CapitalRule::day)] = 3; }},
    };
    for (const auto& c : changes) {
        // Each change starts from a fresh row; on a shared one, an earlier change would hide a
        // field the id leaves out.
        ResultRow other = practice_row();
        c.change(other);
        EXPECT_NE(xapi_statement_id(other, site), id) << c.label;
    }
    EXPECT_NE(xapi_statement_id(row, XapiSite{"https://other.example.org/"}), id);
}

// Review and the check are units of their own, each paragraph scored as Practice's is.
TEST(XapiStatement, AReviewIsAUnitOfItsOwn) {
    XapiSite site{"https://school.example.org/"};
    const struct {
        Activity activity;
        const char* object;
        const char* name;
    } cases[] = {
        {Activity::review, "https://school.example.org/quillby/review/2",
         "Review, paragraph 2 of 3"},
        {Activity::placement, "https://school.example.org/quillby/placement/2",
         "Placement check, paragraph 2 of 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultRow row = practice_row();
        row.activity = c.activity;
        row.number = 1;
        // The object's address ends in the paragraph, not the number: with number 1 and paragraph
        // 2 it ends in /2. The 3 in the name is still practice_row's count.
        row.paragraph = 2;
        const std::string statement = xapi_statement(row, site, xapi_statement_id(row, site));
        // The closing quote is part of the search, so an address that merely begins with the
        // expected one fails.
        EXPECT_NE(statement.find(std::string("\"id\":\"") + c.object + "\""), std::string::npos)
            << statement;
        EXPECT_NE(statement.find(c.name), std::string::npos) << statement;
        EXPECT_NE(statement.find("\"raw\":50"), std::string::npos) << statement;
    }
}

TEST(XapiStatement, TextIsValidJsonWhateverTheFileHeld) {
    // The NUL is appended separately because a literal would end there. Byte FF never occurs in
    // UTF-8 and C3 lacks its second byte, so each becomes its own U+FFFD.
    const struct {
        const char* label;
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "Ann B", "\"Ann B\""},
        {"quotes and a backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"control characters", std::string("a\tb\x1b") + '\0', "\"a\\u0009b\\u001b\\u0000\""},
        {"letters beyond ASCII", "Zoë", "\"Zoë\""},
        {"bytes that are not UTF-8", "a\xff\xc3", "\"a\\ufffd\\ufffd\""},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.label;
}
