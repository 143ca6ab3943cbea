// The pupil's best progress through a package, as a learning platform's gradebook gets it: the
// score never falls, completion needs every item once, the text kept between visits reads back
// and fits what SCORM 1.2 keeps, and the name a platform gives is made one the results accept.
#include "tests/support.h"

#include "lessons/results.h"
#include "lessons/review_recent.h"
#include "tools/marks_text.h"
#include "tools/progress.h"
#include "tools/pupil_name.h"
#include "tools/results_mastery.h"

#include <array>
#include <string>

namespace {

// Gives every lesson the same number of paragraphs. The array counts from 0 while lessons count
// from 1, so lesson n is at index n - 1.
std::array<int16_t, lesson_count> paragraphs_of(int16_t each) {
    std::array<int16_t, lesson_count> counts{};
    counts.fill(each);
    return counts;
}

// The fields are filled by position, so a change in the order of ResultRecord's fields must be
// followed here and in the two helpers below.
ResultRecord practice(int16_t lesson, int16_t paragraph, int16_t score) {
    return {Activity::practice, lesson, "", paragraph, 2, 1, score, 0, 0, 0};
}

// The article's number goes where a Practice row has its lesson, and the paragraph stays 0, since
// an article is scored as one item.
ResultRecord apply(int16_t article, int16_t score) {
    return {Activity::apply, article, "", 0, 0, 1, score, 0, 0, 0};
}

// The score of -1 means that the row brings none: noting it may finish the article but must leave
// its best score alone.
ResultRecord corrected(int16_t article) {
    return {Activity::corrections, article, "", 0, 0, 0, -1, 3, 0, 0};
}

} // namespace

// An empty scope is the whole course, 20 lessons of 3 paragraphs and 10 articles, 70 items in all.
// A link narrows that to one lesson's paragraphs or to a single article.
TEST(Progress, ThePackageHoldsTheItemsOfItsLink) {
    const auto counts = paragraphs_of(3);
    const struct {
        const char* label;
        PackageScope scope;
        size_t items;
    } cases[] = {
        {"the whole course", {}, 20 * 3 + 10},
        {"a Practice link", {Activity::practice, 4}, 3},
        {"a Learn link is its lesson's paragraphs", {Activity::learn, 4}, 3},
        {"an Apply link", {Activity::apply, 2}, 1},
    };
    for (const auto& c : cases) {
        Progress p = progress_make(c.scope, counts, 10);
        EXPECT_EQ(p.items.size(), c.items) << c.label;
    }
    // A count of -1 must add no items, and must not be taken off the total. With no articles asked
    // for, the 19 lessons left give 57.
    std::array<int16_t, lesson_count> missing = counts;
    missing[1] = -1; // lesson 2 has no file
    EXPECT_EQ(progress_make({}, missing, 0).items.size(), 19u * 3);
}

// The package has two items, and one not yet tried counts as 0. So 100 on the first alone gives
// 50, and 100 with 67 gives 83.5, which is rounded up to 84. Completion waits until both bests are
// 100.
TEST(Progress, TheScoreIsTheMeanOfTheBestsAndNeverFalls) {
    Progress p = progress_make({Activity::practice, 1}, paragraphs_of(2), 10);
    // Each step: the result, then the package's score and whether it is complete.
    const struct {
        const char* label;
        ResultRecord record;
        int score;
        bool complete;
    } steps[] = {
        {"a first try at 0", practice(1, 1, 0), 0, false},
        {"the same paragraph at 100", practice(1, 1, 100), 50, false},
        {"a worse try leaves the best", practice(1, 1, 0), 50, false},
        {"another lesson is not in the package", practice(2, 1, 100), 50, false},
        {"an article is not in it either", apply(1, 100), 50, false},
        {"the last paragraph below 100", practice(1, 2, 67), 84, false},
        {"and then perfect", practice(1, 2, 100), 100, true},
        {"a worse visit after it", practice(1, 2, 0), 100, true},
    };
    // One Progress goes through all the steps, so each expected score rests on the rows before it
    // and the order of the table matters.
    for (const auto& s : steps) {
        progress_note(p, s.record);
        EXPECT_EQ(progress_score(p), s.score) << s.label;
        EXPECT_EQ(progress_complete(p), s.complete) << s.label;
    }
}

TEST(Progress, AnArticleIsDoneWhenPerfectOrCorrected) {
    Progress p = progress_make({Activity::apply, 3}, paragraphs_of(2), 10);
    // The index is the item's place in the package, not the article's number: article 3 is the
    // only item here, so it is at 0.
    EXPECT_EQ(progress_note(p, apply(3, 60)).index, 0);
    EXPECT_FALSE(progress_complete(p));
    ProgressNote note = progress_note(p, corrected(3));
    EXPECT_TRUE(note.improved);
    EXPECT_TRUE(progress_complete(p));
    EXPECT_EQ(progress_score(p), 60); // corrected, its best score box still 60
    EXPECT_EQ(progress_text(p), "Ba3=60!");
}

// Items are written in the order of their first score, not in lesson order, so p1.1 comes last.
// The correction adds "!" to a1 where it already stands. Two items are done: a1 by its correction
// and p1.1 by its 100, while p3.2 at 50 is not.
TEST(Progress, TheKeptTextReadsBackInTheOrderFirstScored) {
    Progress p = progress_make({}, paragraphs_of(2), 10);
    progress_note(p, practice(3, 2, 50));
    progress_note(p, apply(1, 80));
    progress_note(p, corrected(1));
    progress_note(p, practice(1, 1, 100));
    const std::string text = progress_text(p);
    EXPECT_EQ(text, "Bp3.2=50,a1=80!,p1.1=100");
    Progress back = progress_make({}, paragraphs_of(2), 10);
    // The marks stand before the bests in the kept text, so reading has to pass over those parts
    // to reach the one that opens with "B".
    progress_read(back, "L;P;A;" + text);
    EXPECT_EQ(progress_text(back), text);
    EXPECT_EQ(progress_score(back), progress_score(p));
    EXPECT_EQ(progress_done(back), 2);
}

// A bad entry is dropped by itself and the good ones around it still count. What is valid depends
// on the package read into: with two paragraphs a lesson, p1.3 names nothing. A lone "B" is the
// text of a package with no scores.
TEST(Progress, WhatCannotBeReadIsLeftOut) {
    const struct {
        const char* kept;
        const char* read;
    } cases[] = {
        {"", "B"},
        {"B", "B"},
        {"Bp1.1=100,p1.1=0", "Bp1.1=100"},            // an item named twice: the first counts
        {"Bp1.3=100,p21.1=9,a11=5", "B"},             // no such paragraph, lesson or article
        {"Bp1.1=101,p1.2=-1,a1=x,a2=", "B"},          // scores out of range or not numbers
        {"Bp1.1=-5,a1=+7,a2= 9", "B"},                // a sign or a blank is no number
        {"Bp1.1=50!,q1=3,p1.2=7", "Bp1.1=50,p1.2=7"}, // "done" below 100 only for articles
        {"Bgarbage;Ba2=40", "Ba2=40"},
    };
    for (const auto& c : cases) {
        // Marks are kept outside Progress, so they are cleared for each case, lest some left by
        // another test count as finished work.
        results_reset();
        Progress p = progress_make({}, paragraphs_of(2), 2);
        progress_read(p, c.kept);
        EXPECT_EQ(progress_text(p), c.read) << c.kept;
    }
}

// A text kept before the bests were: the marks say what was finished.
TEST(Progress, MarksKeptBeforeCountAsFinished) {
    // The Practice mark on lesson 2 finishes both its paragraphs at 100, and the Apply mark
    // finishes article 1. The Learn mark on lesson 1 finishes nothing, which leaves three items
    // done.
    results_reset();
    marks_from_text("L1;P2;A1");
    Progress p = progress_make({}, paragraphs_of(2), 2);
    progress_read(p, "L1;P2;A1");
    EXPECT_EQ(progress_text(p), "Bp2.1=100,p2.2=100,a1=100");
    EXPECT_EQ(progress_done(p), 3);
    results_reset();
}

// SCORM 1.2 keeps 4,096 characters between visits: the largest package, every item done,
// every mark set.
TEST(Progress, TheWorstCaseFitsTheSuspendData) {
    results_reset();
    Progress p = progress_make({}, paragraphs_of(group_capacity), article_count);
    for (int16_t n = 1; n <= lesson_count; ++n) {
        results_mark(Activity::learn, n);
        for (int16_t k = 1; k <= group_capacity; ++k) progress_note(p, practice(n, k, 100));
    }
    for (int16_t n = 1; n <= article_count; ++n) {
        // The score comes first and the correction then finishes the article below 100. "=99!"
        // takes as many characters as "=100", so the text is no shorter for it.
        progress_note(p, apply(n, 99));
        progress_note(p, corrected(n));
    }
    ASSERT_TRUE(progress_complete(p));
    std::string kept = marks_text() + ";" + progress_text(p);
    std::printf("worst-case suspend data: %zu characters of 4096\n", kept.size());
    EXPECT_LE(kept.size(), 4096u);
    // The text names items but not the package's size, so it must be read into a package made with
    // the same counts, or entries would be left out.
    Progress back = progress_make({}, paragraphs_of(group_capacity), article_count);
    progress_read(back, kept);
    EXPECT_EQ(progress_text(back), progress_text(p));
    results_reset();
}

// The whole text a platform keeps, with the mastery of every rule at its longest and the most
// sentences reviews keep beside the largest package done: within SCORM 1.2's 4,096
// characters, and each part read back.
TEST(Progress, TheWorstCaseWithMasteryFitsTheSuspendData) {
    results_reset();
    Progress p = progress_make({}, paragraphs_of(group_capacity), article_count);
    for (int16_t n = 1; n <= lesson_count; ++n) {
        results_mark(Activity::learn, n);
        results_mark(Activity::practice, n);
        for (int16_t k = 1; k <= group_capacity; ++k) progress_note(p, practice(n, k, 99));
    }
    for (int16_t n = 1; n <= article_count; ++n) {
        results_mark(Activity::apply, n);
        progress_note(p, apply(n, 99));
        progress_note(p, corrected(n));
    }
    Mastery m{};
    // Rules are numbered from 1, so slot 0 stays zero. Counts of five digits take the most room,
    // 65535 being the largest that 16 unsigned bits hold.
    for (int n = 1; n <= lesson_count; ++n) m.rules[n] = {59999, 60000, 65535, 65535, 15, 65535};
    std::string used = "V";
    // The number runs from 10 to 99 and then starts again, so it always has two digits and each
    // entry takes four characters.
    for (size_t k = 0; k < review_recent_limit; ++k) used += "zz" + std::to_string(10 + k % 90);
    review_recent_from_text(used);
    const std::string kept = progress_suspend_text(p, m);
    // The recent sentences are shared state that progress_suspend_text picks up without being
    // handed them. They are cleared once the text is made, so that the later comparison finds no
    // part for reviews.
    review_recent_reset();
    std::printf("worst-case suspend data with mastery: %zu characters of 4096\n", kept.size());
    EXPECT_LE(kept.size(), 4096u);
    // Clearing the marks before loading them shows that they come from the kept text and are not
    // left over from the loops above.
    results_reset();
    marks_from_text(kept);
    const std::string all = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
    EXPECT_EQ(marks_text(), "L" + all + ";P" + all + ";A1,2,3,4,5,6,7,8,9,10");
    Progress back = progress_make({}, paragraphs_of(group_capacity), article_count);
    progress_read(back, kept);
    EXPECT_EQ(progress_text(back), progress_text(p));
    EXPECT_EQ(progress_suspend_text(back, Mastery{}), marks_text() + ";" + progress_text(p))
        << "no part for the mastery before a rule is met, nor for reviews before one";
    // This has to follow the comparison above, which expects no sentences from reviews to be held.
    review_recent_from_text(kept);
    EXPECT_EQ(review_recent_text(), used);
    review_recent_reset();
    const Mastery read = mastery_from_text(kept);
    for (int n = 1; n <= lesson_count; ++n) {
        EXPECT_EQ(read.rules[n].seen, 60000) << n;
        EXPECT_EQ(read.rules[n].reviewed, 65535) << n;
    }
    results_reset();
}

// One paragraph at 50 and the other untried give a score of 25 with nothing done. The tally is
// reached through a pointer, so it must live until the report is made. Without a record the report
// has no "item" part.
TEST(Progress, TheReportNamesTheItemAndEachRule) {
    Progress p = progress_make({Activity::practice, 4}, paragraphs_of(2), 10);
    RuleTally tally{};
    tally.missed[int(CapitalRule::day)] = 2;
    ResultRecord r = practice(4, 2, 50);
    r.by_rule = &tally;
    ProgressNote note = progress_note(p, r);
    const std::string report = progress_report(p, "L;P;A;Bp4.2=50", &r, note);
    for (const char* part :
         {"\"score\":25", "\"done\":0", "\"items\":2", "\"complete\":false",
          "\"objectives\":[{\"id\":\"day\",", "\"suspend\":\"L;P;A;Bp4.2=50\"",
          "\"id\":\"practice4paragraph2\"", "\"missed\":{\"day\":2}", "\"made\":{}"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_EQ(progress_report(p, "").find("\"item\""), std::string::npos);
    EXPECT_EQ(progress_rule_id(CapitalRule::sentence_start), "sentencestart");
}

// A control character becomes a blank, and runs of blanks shrink to one. The limit counts bytes
// but never splits a character: 199 letters and a two-byte "é" make 201, so the whole "é" goes and
// 199 remain. The C1 literal is in two pieces because the "D" would otherwise be read as part of
// the hex escape.
TEST(PupilNameFrom, APlatformsNameIsMadeOneTheResultsAccept) {
    const std::string long_name = "Doe, Ann " + std::string(300, 'x');
    const struct {
        const char* label;
        std::string given;
        std::string made;
    } cases[] = {
        {"a plain name", "Doe, Ann", "Doe, Ann"},
        {"a tab and a line end", "Doe,\tAnn\r\n", "Doe, Ann"},
        {"runs of blanks and the ends", "  Ann   Doe  ", "Ann Doe"},
        {"a byte that is not UTF-8", "Ann\xff Doe", "Ann Doe"},
        {"a C1 control",
         "Ann\xc2\x85"
         "Doe",
         "Ann Doe"},
        {"nothing left", "\t\t", "pupil"},
        {"too long", long_name, long_name.substr(0, pupil_name_limit)},
        {"cut between two characters", std::string(199, 'a') + "\xc3\xa9", std::string(199, 'a')},
    };
    for (const auto& c : cases) {
        const std::string made = pupil_name_from(c.given);
        EXPECT_EQ(made, c.made) << c.label;
        std::string error;
        // The results' own check is run on each name made, so the two sets of rules cannot drift
        // apart unnoticed.
        EXPECT_TRUE(pupil_name_valid(made, error)) << c.label << ": " << error;
    }
}
