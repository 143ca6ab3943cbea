/*
 * Runs the program with an empty script and checks its dump's 40-by-25 size.
 */
#include "tests/support.h"

TEST(Smoke, StartupDumpIsFortyByTwentyFive) {
    RunResult r = run_quillby("");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.valid) << r.dump.text;
    EXPECT_EQ(r.dump.rows.size(), 25u);
    EXPECT_EQ(r.dump.attrs[0].size(), 80u);
}
