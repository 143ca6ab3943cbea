// The pupil's progress through a package, as a learning platform's gradebook keeps it: each
// scored paragraph's and article's best score, kept across visits, and from them one score
// that never falls (the mean of the bests over every item of the package, items not yet done
// counting 0), whether every item has been finished once, and a score for each rule the
// package's lessons teach.
#pragma once

#include "lessons/capital_rules.h"
#include "lessons/mastery.h"
#include "lessons/results.h"
#include "lessons/store.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a package holds: the whole course, or the one lesson or article of its link.
struct PackageScope {
    Activity activity = Activity::learn;
    int16_t number = 0; // 0: the whole course
};

// One scored item: a practice paragraph or an article.
struct ProgressItem {
    Activity activity = Activity::practice; // practice or apply
    int16_t number = 0;                     // the lesson or the article, from 1
    int16_t paragraph = 0;                  // practice: from 1; apply: 0
    int16_t best = -1;                      // the best score shown; -1 before the first
    bool done = false;                      // finished once (perfect, or an article corrected)
    int16_t order = -1; // its place among the items scored, from 0, in the order first scored
};

struct Progress {
    PackageScope scope;
    std::vector<ProgressItem> items; // the lessons' paragraphs in order, then the articles
    int16_t scored = 0;              // items with a score
};

// The package's items: `paragraphs[n - 1]` is lesson n's count of practice paragraphs (0 or
// less for none), `articles` the articles in use.
Progress progress_make(PackageScope scope, const std::array<int16_t, lesson_count>& paragraphs,
                       int16_t articles);

// What a visit before kept, among the marks' parts of the same text: "Bp1.2=67,a3=80!" (lesson
// 1's paragraph 2 at best 67, article 3 at best 80 and corrected). A text without that part (kept
// before the bests were) takes the marks already read: a lesson practised to its end has every
// paragraph at 100, an article done is at 100. What cannot be read, or is of no item of the
// package, is left out.
void progress_read(Progress& progress, std::string_view kept);
// The same part for the next visit.
std::string progress_text(const Progress& progress);

struct ProgressNote {
    int index = -1;        // the item's place in Progress::items; -1 when of no item
    bool improved = false; // its best score or its finishing changed
};
// Takes one result: a score box of an item, or an article's correction pass finished.
ProgressNote progress_note(Progress& progress, const ResultRecord& record);

int progress_score(const Progress& progress); // 0 to 100
int progress_done(const Progress& progress);  // items finished once
bool progress_complete(const Progress& progress);
// Names a platform keeps, of letters and digits alone as the strictest identifiers are: an item
// ("practice1paragraph2", "apply3") and a rule ("sentencestart", "day"); and an item as a
// teacher reads it.
std::string progress_rule_id(CapitalRule rule);
std::string progress_item_id(const ProgressItem& item);
std::string progress_item_name(const ProgressItem& item);

// The text a platform keeps between visits: the pickers' marks (tools/marks_text.h), the
// pupil's mastery of each rule met (tools/results_mastery.h) and the best scores
// (progress_text), each a part that the readers of the others pass over.
std::string progress_suspend_text(const Progress& progress, const Mastery& mastery);

// Everything the page's platform side sends, as one JSON object: the score, the items done
// and their count, whether all are, each rule's objective, `suspend` (the text to keep for
// the next visit) and, when `note` names an item, that item with the result just noted.
std::string progress_report(const Progress& progress, const std::string& suspend,
                            const ResultRecord* record = nullptr, ProgressNote note = {});
