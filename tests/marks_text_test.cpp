// The check marks as the short text a learning platform keeps between visits.
#include "tests/support.h"

#include "lessons/results.h"
#include "tools/marks_text.h"

TEST(MarksText, TheMarksComeBackFromTheirText) {
    results_reset();
    EXPECT_EQ(marks_text(), "L;P;A");
    results_mark(Activity::learn, 1);
    results_mark(Activity::learn, 20);
    results_mark(Activity::practice, 7);
    results_mark(Activity::corrections, 10); // an article corrected is an article done
    const std::string text = marks_text();
    EXPECT_EQ(text, "L1,20;P7;A10");
    results_reset();
    marks_from_text(text);
    EXPECT_EQ(marks_text(), text);
    results_reset();
}

TEST(MarksText, WhatCannotBeReadIsLeftOut) {
    const struct {
        const char* text;
        const char* marks;
    } cases[] = {
        {"", "L;P;A"},
        {"L1,2;P;A", "L1,2;P;A"},
        {"A3;L4", "L4;P;A3"},             // any order
        {"L0,21,x,,3;P99;A11", "L3;P;A"}, // out of range, not numbers, empty
        {"L123;Q1;P-1;A 2", "L;P;A"},
        {"garbage;;;", "L;P;A"},
    };
    for (const auto& c : cases) {
        results_reset();
        marks_from_text(c.text);
        EXPECT_EQ(marks_text(), c.marks) << c.text;
    }
    results_reset();
}
