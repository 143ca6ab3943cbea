// The teachers' guide to writing lessons shows a lesson that is also a file of its own.
#include "tests/support.h"

#include "tools/check.h"

#include <cstdio>
#include <cstdlib>

// The file is the lesson the guide shows, word for word, and the checker finds no fault in it.
TEST(LessonGuide, TheWorkedExampleIsTheFileAndChecksClean) {
    const std::string example = read_text(source_path("docs/examples/LEARN.4"));
    ASSERT_FALSE(example.empty());
    EXPECT_NE(read_text(source_path("docs/lessons.md")).find("```\n" + example + "```\n"),
              std::string::npos);

    std::string text =
        written_by([&](std::FILE* out) { check_lessons(source_path("docs/examples"), out); });
    EXPECT_EQ(text.find("LEARN.4:"), text.find("LEARN.4: 2 examples")) << text;
    EXPECT_NE(text.find("LEARN.4: 2 examples, 2 paragraphs"), std::string::npos) << text;
}
