/*
 * Keeps a pupil's best scores over the paragraphs and articles of one package, and writes them as
 * a short text to keep and as a JSON report. progress_make fixes the list of items, progress_read
 * fills in what an earlier visit kept, and progress_note then enters each new result. The state
 * travels in the Progress passed in, except for the lesson marks and the recent review sentences,
 * which come from other modules. Items are found by activity, number and paragraph, and remember
 * the order in which they were first scored.
 */
#include "tools/progress.h"

#include "base/number.h"
#include "lessons/capital_rules.h"
#include "tools/marks_text.h"
#include "tools/results_mastery.h"

#include <algorithm>

namespace {

// Number 0 takes in everything. A scope on a lesson, in Learn or Practice, covers that lesson's
// practice paragraphs: Learn 4 takes practice 4 but not article 4.
bool in_scope(const PackageScope& scope, Activity activity, int16_t number) {
    if (scope.number == 0) return true;
    bool lesson = scope.activity == Activity::learn || scope.activity == Activity::practice;
    if (activity == Activity::practice) return lesson && number == scope.number;
    return !lesson && number == scope.number;
}

// The pointer goes into p.items, so it holds only while that vector does not grow. Null means that
// the item is not part of this package.
ProgressItem* find_item(Progress& p, Activity activity, int16_t number, int16_t paragraph) {
    for (ProgressItem& item : p.items)
        if (item.activity == activity && item.number == number && item.paragraph == paragraph)
            return &item;
    return nullptr;
}

// An item gets its place once, at its first score, and later scores leave it there. A negative
// order therefore means not scored yet.
void give_order(Progress& p, ProgressItem& item) {
    if (item.order < 0) item.order = p.scored++;
}

// A number of at most three digits, no more than `last`; -1 when it is not one.
int small_number(std::string_view digits, int last) {
    int n = -1;
    if (digits.size() > 3 || !parse_bounded(digits, 0, last, n)) return -1;
    return n;
}

// One entry of the bests' part: "p1.2=67", "a3=80!".
void read_entry(Progress& p, std::string_view entry) {
    // The mark at the end has to come off first, or the score would not parse as a number.
    // "p1.2=67" then splits into best 67 and name "1.2", which is lesson 1, paragraph 2.
    bool done = !entry.empty() && entry.back() == '!';
    if (done) entry.remove_suffix(1);
    size_t eq = entry.find('=');
    if (entry.size() < 2 || eq == std::string_view::npos) return;
    int best = small_number(entry.substr(eq + 1), 100);
    std::string_view name = entry.substr(1, eq - 1);
    ProgressItem* item = nullptr;
    if (entry[0] == 'p') {
        size_t dot = name.find('.');
        if (dot == std::string_view::npos) return;
        int n = small_number(name.substr(0, dot), lesson_count);
        int paragraph = small_number(name.substr(dot + 1), group_capacity);
        if (n > 0 && paragraph > 0)
            item = find_item(p, Activity::practice, int16_t(n), int16_t(paragraph));
    } else if (entry[0] == 'a') {
        int n = small_number(name, article_count);
        if (n > 0) item = find_item(p, Activity::apply, int16_t(n), 0);
    }
    // An entry for an item outside the package, or with a score that is not 0 to 100, is dropped.
    // When an item comes twice the first entry wins, since it has given the order already.
    if (!item || best < 0 || item->order >= 0) return;
    item->best = int16_t(best);
    // A perfect score finishes any item; a paragraph is finished by nothing else.
    item->done = best == 100 || (done && item->activity == Activity::apply);
    give_order(p, *item);
}

// Marks read from a text kept before the bests were.
void read_marks(Progress& p) {
    // Looks at the marks in the results module and not at the kept text, so they must be set
    // before progress_read is called. A practice mark stands for a whole lesson: each of its
    // paragraphs gets 100.
    for (ProgressItem& item : p.items) {
        if (!results_marked(item.activity, item.number)) continue;
        item.best = 100;
        item.done = true;
        give_order(p, item);
    }
}

void add_int(std::string& out, const char* key, int value) {
    out += '"';
    out += key;
    out += "\":";
    out += std::to_string(value);
}

// Every text put in is made of letters, digits and a few signs, never a quote or a backslash.
void add_text(std::string& out, const char* key, const std::string& value) {
    out += '"';
    out += key;
    out += "\":\"";
    // A quote or backslash gets a backslash before it and is then added like the rest. Control
    // characters are dropped, as JSON does not allow them bare in a string.
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        else if (uint8_t(c) < 0x20)
            continue;
        out += c;
    }
    out += '"';
}

void add_bool(std::string& out, const char* key, bool value) {
    out += '"';
    out += key;
    out += value ? "\":true" : "\":false";
}

// {"day":2,"sentence-start":1}
std::string counts_object(const int16_t* counts, int n, const char* (*key)(int)) {
    // Index 0 is passed over and counts of zero are left out, so nothing to tell gives "{}". A
    // size above 1 means that an entry is there already and a comma is due.
    std::string out = "{";
    for (int r = 1; r < n; ++r) {
        if (counts[r] <= 0) continue;
        if (out.size() > 1) out += ',';
        add_int(out, key(r), counts[r]);
    }
    return out + "}";
}

const char* rule_key(int r) {
    return capital_rule_key(CapitalRule(r));
}

const char* reason_key(int r) {
    return capital_reason_key(SmallReason(r));
}

// A rule's objective: the mean of the bests of the paragraphs of the lesson that teaches it.
void add_objectives(std::string& out, const Progress& p) {
    // Leaves a comma after the closing bracket, so the caller must write another member next.
    out += "\"objectives\":[";
    bool first = true;
    for (int lesson = 1; lesson <= lesson_count; ++lesson) {
        int sum = 0, count = 0;
        bool done = true;
        for (const ProgressItem& item : p.items) {
            if (item.activity != Activity::practice || item.number != lesson) continue;
            sum += std::max<int>(item.best, 0);
            ++count;
            done = done && item.done;
        }
        // The lesson number is taken as a rule's number, and the objective is written only if that
        // rule names this lesson as its own. Lessons with no paragraph in the package are left
        // out, which also keeps the division below from a count of 0.
        auto rule = CapitalRule(lesson);
        if (count == 0 || capital_rule_lesson(rule) != lesson) continue;
        out += first ? "{" : ",{";
        first = false;
        add_text(out, "id", progress_rule_id(rule));
        out += ',';
        add_text(out, "description", capital_rule_reason(rule));
        out += ',';
        // Rounds to the nearest whole: bests of 67, 100 and none give (167 + 1) / 3 = 56.
        add_int(out, "score", (sum + count / 2) / count);
        out += ',';
        add_bool(out, "complete", done);
        out += '}';
    }
    out += "],";
}

void add_item(std::string& out, const ProgressItem& item, const ResultRecord& r, bool improved) {
    // Begins with a comma, so it can only follow another member. "score" is this result and "best"
    // the highest so far, which may differ.
    out += ",\"item\":{";
    add_text(out, "id", progress_item_id(item));
    out += ',';
    add_text(out, "name", progress_item_name(item));
    out += ',';
    add_int(out, "order", item.order);
    out += ',';
    add_int(out, "score", r.score);
    out += ',';
    add_int(out, "best", item.best);
    out += ',';
    add_bool(out, "done", item.done);
    out += ',';
    add_bool(out, "improved", improved);
    // Stands in when the record has no tally, so both objects below come out as "{}".
    RuleTally none{};
    const RuleTally& tally = r.by_rule ? *r.by_rule : none;
    out += ",\"missed\":" + counts_object(tally.missed, capital_rule_count, rule_key);
    out += ",\"made\":" + counts_object(tally.wrong, capital_reason_count, reason_key);
    out += '}';
}

} // namespace

// Lists the practice paragraphs by lesson and then the articles. The caps are the bounds
// read_entry checks numbers against, so an item listed here is not refused on reading for its
// number.
Progress progress_make(PackageScope scope, const std::array<int16_t, lesson_count>& paragraphs,
                       int16_t articles) {
    Progress p;
    p.scope = scope;
    for (int16_t n = 1; n <= lesson_count; ++n) {
        if (!in_scope(scope, Activity::practice, n)) continue;
        for (int16_t k = 1; k <= paragraphs[size_t(n - 1)] && k <= group_capacity; ++k)
            p.items.push_back({Activity::practice, n, k});
    }
    for (int16_t n = 1; n <= articles && n <= article_count; ++n)
        if (in_scope(scope, Activity::apply, n)) p.items.push_back({Activity::apply, n, 0});
    return p;
}

void progress_read(Progress& p, std::string_view kept) {
    bool found = false;
    while (!kept.empty()) {
        size_t semicolon = kept.find(';');
        std::string_view part = kept.substr(0, semicolon);
        kept =
            semicolon == std::string_view::npos ? std::string_view() : kept.substr(semicolon + 1);
        if (part.empty() || part[0] != 'B') continue;
        // Set even for a lone "B", which says that nothing was scored yet. Only a text without
        // such a part falls back on the marks.
        found = true;
        part.remove_prefix(1);
        while (!part.empty()) {
            size_t comma = part.find(',');
            read_entry(p, part.substr(0, comma));
            part = comma == std::string_view::npos ? std::string_view() : part.substr(comma + 1);
        }
    }
    if (!found) read_marks(p);
}

std::string progress_text(const Progress& p) {
    std::vector<const ProgressItem*> scored;
    for (const ProgressItem& item : p.items)
        if (item.order >= 0) scored.push_back(&item);
    // Written in the order of first scoring, because read_entry numbers the items as it meets
    // them; that is how the order survives from visit to visit.
    std::sort(scored.begin(), scored.end(),
              [](const ProgressItem* a, const ProgressItem* b) { return a->order < b->order; });
    std::string out = "B";
    for (const ProgressItem* item : scored) {
        if (out.size() > 1) out += ',';
        if (item->activity == Activity::practice)
            out += "p" + std::to_string(item->number) + "." + std::to_string(item->paragraph);
        else
            out += "a" + std::to_string(item->number);
        out += "=" + std::to_string(std::max<int>(item->best, 0));
        // The sign is needed only for an item finished below 100, such as an article at 80 that
        // was then corrected: "a3=80!". At 100 the reader takes it as done anyway.
        if (item->done && item->best < 100) out += '!';
    }
    return out;
}

ProgressNote progress_note(Progress& p, const ResultRecord& r) {
    ProgressNote note;
    ProgressItem* item = nullptr;
    if (r.activity == Activity::practice && r.score >= 0)
        item = find_item(p, Activity::practice, r.number, r.paragraph);
    else if (r.activity == Activity::apply || r.activity == Activity::corrections)
        item = find_item(p, Activity::apply, r.number, 0);
    // A result for something outside the package changes nothing.
    if (!item) return note;
    note.index = int(item - p.items.data());
    // Corrections finish an article whatever its score and leave its best alone, except that a
    // negative one becomes 0. They count as an improvement only the first time.
    if (r.activity == Activity::corrections) {
        note.improved = !item->done;
        item->done = true;
        if (item->best < 0) item->best = 0;
        give_order(p, *item);
        return note;
    }
    if (r.score < 0) return note;
    // Compared before the best is raised. An equal score counts too: 80 after 80 is improved, 79
    // is not.
    note.improved = r.score >= item->best;
    item->best = std::max(item->best, r.score);
    // Once done, an item stays done, however low a later score is.
    item->done = item->done || r.score == 100;
    give_order(p, *item);
    return note;
}

// The mean over all items, where one not scored yet counts as 0: bests of 80, 69 and none give
// (149 + 1) / 3 = 50. An empty package scores 0.
int progress_score(const Progress& p) {
    if (p.items.empty()) return 0;
    int sum = 0;
    for (const ProgressItem& item : p.items) sum += std::max<int>(item.best, 0);
    int n = int(p.items.size());
    return (sum + n / 2) / n;
}

int progress_done(const Progress& p) {
    return int(std::count_if(p.items.begin(), p.items.end(),
                             [](const ProgressItem& item) { return item.done; }));
}

// A package without items is never complete, though none of its items is left to do.
bool progress_complete(const Progress& p) {
    return !p.items.empty() && progress_done(p) == int(p.items.size());
}

// The rule's key without its hyphens: "sentence-start" would become "sentencestart".
std::string progress_rule_id(CapitalRule rule) {
    std::string id = capital_rule_key(rule);
    std::erase(id, '-');
    return id;
}

// The word between the two numbers keeps lesson 1, paragraph 12 apart from lesson 11, paragraph 2.
std::string progress_item_id(const ProgressItem& item) {
    if (item.activity == Activity::practice)
        return "practice" + std::to_string(item.number) + "paragraph" +
               std::to_string(item.paragraph);
    return "apply" + std::to_string(item.number);
}

std::string progress_item_name(const ProgressItem& item) {
    if (item.activity == Activity::practice)
        return "Practice lesson " + std::to_string(item.number) + ", paragraph " +
               std::to_string(item.paragraph);
    return "Apply article " + std::to_string(item.number);
}

std::string progress_suspend_text(const Progress& p, const Mastery& mastery) {
    // The mastery and the sentences reviews used lately before the bests, which stay last as
    // they were before they came; none at all until a rule is met or a review done.
    const std::string rules = mastery_text(mastery);
    const std::string used = review_recent_text();
    // A mastery text of one character counts as empty. With no mastery and no reviews the result
    // is like "L1,3;P2;A;Bp1.2=67"; marks_from_text and progress_read each pick out their parts by
    // the first letter.
    return marks_text() + (rules.size() > 1 ? ";" + rules : "") + (used.empty() ? "" : ";" + used) +
           ";" + progress_text(p);
}

// `note` must come from progress_note on this same Progress, as its index points into p.items.
// Without a record, or with a negative index, the report has no "item".
std::string progress_report(const Progress& p, const std::string& suspend,
                            const ResultRecord* record, ProgressNote note) {
    std::string out = "{";
    add_int(out, "score", progress_score(p));
    out += ',';
    add_int(out, "done", progress_done(p));
    out += ',';
    add_int(out, "items", int(p.items.size()));
    out += ',';
    add_bool(out, "complete", progress_complete(p));
    out += ',';
    add_objectives(out, p);
    add_text(out, "suspend", suspend);
    if (record && note.index >= 0)
        add_item(out, p.items[size_t(note.index)], *record, note.improved);
    return out + "}";
}
