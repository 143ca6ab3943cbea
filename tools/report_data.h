// What the results report reads from the file: per pupil, per lesson or article and activity,
// the attempts and scores, and the capitals missed and made by rule.
#pragma once

#include "lessons/capital_rules.h"
#include "lessons/mastery.h"
#include "tools/results_csv.h"
#include "tools/results_read.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a report writes, given to `put` a row at a time (it takes the text and leaves the string
// empty), so that the grid of a school's pupils is never held whole.
using ReportPut = std::function<void(std::string&)>;

// What one pupil did in one activity on one lesson or article.
struct ReportItem {
    Activity activity;
    int number;
    std::string_view title; // kept once for the whole report
    long attempts = 0;
    int best = -1; // -1: no score (Learn and the correction pass show none)
    int last = -1;
    std::string last_date;
    int paragraphs = 0;              // Practice: the lesson's paragraphs, as the latest row says
    std::vector<int> paragraph_best; // Practice: the best score of each paragraph, -1 for none
    bool finishes = false;           // a row that marks it finished, as the pickers count it
};

// A pupil's items by key, kept small: a school's file may hold a million pupils, most of them
// with a few items.
struct ReportItems {
    using Entry = std::pair<uint32_t, ReportItem>;
    std::vector<Entry> entries;
    using const_iterator = std::vector<Entry>::const_iterator;
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    const_iterator find(uint32_t key) const {
        return std::find_if(begin(), end(), [key](const Entry& e) { return e.first == key; });
    }
    std::pair<Entry*, bool> try_emplace(uint32_t key) {
        for (Entry& e : entries)
            if (e.first == key) return {&e, false};
        entries.emplace_back(key, ReportItem{});
        return {&entries.back(), true};
    }
};

// A pupil's mastery of each lesson's rule, as the rows give it (those with what the text asked
// for), and the latest check of every rule: the lessons it met and those it found missed.
struct ReportMastery {
    Mastery mastery;
    char placement_date[11] = {}; // empty: no check
    uint32_t placement_met = 0;   // bit n: lesson n's rule
    uint32_t placement_missed = 0;
};

struct ReportPupil {
    std::string_view name; // kept once, in the report's store of names
    ReportItems items;
    std::array<long, capital_rule_count> missed{}; // over every score box
    std::array<long, capital_reason_count> made{};
    std::unique_ptr<ReportMastery> mastery; // made at the first row that tells it
};

// A row into the pupil's mastery and check.
void report_mastery_add(ReportPupil& pupil, const ResultRow& row);
// The pupil's rules mastered and to review, and the lessons the check says they need, a line
// each ("Rules mastered: L1 sentence starts, L4 days"); none without rows that tell.
std::vector<std::string> mastery_lines(const ReportPupil& pupil);
// For the class: each rule some pupil has met, with how many pupils have mastered it and
// which have it to review.
void class_mastery_text(const std::vector<const ReportPupil*>& pupils, const ReportPut& put);
void class_mastery_html(const std::vector<const ReportPupil*>& pupils, const ReportPut& put);

// Practice: the paragraphs with a score, and the lesson's score: the paragraphs' best scores
// added up over all its paragraphs (a lesson of 3 with one paragraph at 100 has 33).
int practice_scored(const ReportItem& item);
int practice_score(const ReportItem& item);
// Done as the pickers mark it: Learn finished, Practice's last paragraph perfect, an article
// perfect or corrected.
bool item_done(const ReportPupil& pupil, const ReportItem& item);
// The lesson or article's score for the class view: Practice's lesson score, Apply's best; -1
// when there is none.
int item_score(const ReportItem& item);
uint32_t report_item_key(Activity activity, int number);

// The rules missed most, as "5 days, 3 sentence starts"; the small letters made capital by
// reason, as "2 seasons"; at most `most` of each, empty for none.
std::string missed_most(const std::array<long, capital_rule_count>& missed, size_t most);
std::string made_most(const std::array<long, capital_reason_count>& made, size_t most);

// The class view: a grid of pupils by lessons and articles, and the class's weakest rules.
void class_view_text(const std::vector<const ReportPupil*>& pupils, const ReportPut& put);
void class_view_html(const std::vector<const ReportPupil*>& pupils, const ReportPut& put);
std::string report_html_escaped(std::string_view s);
std::string report_terminal_safe(std::string_view s);
