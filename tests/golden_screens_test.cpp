// The golden screens: a screen that differs from its expected dump, or has none yet, fails
// with the commands to see it and to accept it, and the accept command makes it pass.
#include "tests/support.h"

#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The failures expect_golden reports, caught instead of failing this test.
std::vector<std::string> golden_failures(const Dump& dump, const std::string& name,
                                         const std::string& dir) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter catcher(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        expect_golden(dump, name, dir);
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

TEST(GoldenScreens, AFailurePrintsTheCommandThatAcceptsTheScreen) {
    const Dump now = parse_dump(run_quillby("").dump.text);
    ASSERT_TRUE(now.valid);
    const struct {
        const char* label;
        const char* expected; // null: no golden screen yet
        const char* says;
    } cases[] = {
        {"a new screen", nullptr, "no golden screen yet"},
        {"a changed screen", "an older screen\n", "screen differs from"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string dir = temp_dir();
        if (c.expected) write_text(dir + "/page.txt", c.expected);

        const std::vector<std::string> failures = golden_failures(now, "page", dir);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.says), std::string::npos) << failures[0];
        EXPECT_EQ(read_text(dir + "/page.actual.txt"), now.text);
        const size_t at = failures[0].find("accept it: ");
        ASSERT_NE(at, std::string::npos) << failures[0];
        const std::string accept =
            failures[0].substr(at + 11, failures[0].find('\n', at) - at - 11);

        ASSERT_EQ(std::system((accept + " >/dev/null").c_str()), 0) << accept;
        EXPECT_EQ(read_text(dir + "/page.txt"), now.text);
        EXPECT_TRUE(golden_failures(now, "page", dir).empty()) << "accepted, it passes";
        EXPECT_EQ(read_text(dir + "/page.actual.txt"), "") << "the actual screen is gone";
        std::filesystem::remove_all(dir);
    }
}

} // namespace
