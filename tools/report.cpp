/*
 * Turns a results file into a report, as plain text or as one HTML page. Rows are added one by one
 * into a Results, which gathers them by pupil and by item; only after the whole file is read are
 * pupils and items sorted, through pointers, and written out. The names and titles gathered are
 * views into one text store, so the Results must outlive all that is built from it. Both writers
 * share the sorting, the summary and the class list check, and differ in how they make text fit to
 * show.
 */
#include "tools/report.h"

#include "base/ascii.h"
#include "base/regular_file.h"
#include "base/shown_text.h"
#include "tools/report_data.h"
#include "tools/results_csv.h"
#include "tools/results_read.h"
#include "tools/results_rows.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace {

using Item = ReportItem;
using Pupil = ReportPupil;

// Bytes kept for the whole report in blocks that never move, so that views into them stay
// valid: a school's file may name a million pupils, and a string each would be a million
// allocations.
class TextStore {
  public:
    // Copies text into the current block and returns a view of the copy, valid as long as the
    // store. When the text does not fit, a new block is begun and the rest of the old one stays
    // unused. The vector may move its pointers, but not the bytes they own.
    std::string_view keep(std::string_view text) {
        if (text.size() > left) {
            // Left unfilled, so that a small file touches only the little of it that it uses.
            size_t size = std::max(block_size, text.size());
            blocks.emplace_back(new char[size]);
            next = blocks.back().get();
            left = size;
        }
        // An empty text may come before the first block exists, when next is still null, and
        // memcpy must not be given a null pointer even for no bytes.
        if (!text.empty()) std::memcpy(next, text.data(), text.size());
        std::string_view kept(next, text.size());
        next += text.size();
        left -= text.size();
        return kept;
    }

  private:
    static constexpr size_t block_size = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;
    size_t left = 0;
};

// The pupils by name: each kept once, in a deque that never moves them, found through a table
// of open addressing that holds each pupil's place and hash.
class PupilTable {
  public:
    // Returns the pupil of that name, adding one when the name is new. The reference stays valid
    // while more pupils are added, because a deque grows at its end without moving its elements;
    // add_row relies on this when it holds on to the last pupil.
    Pupil& find_or_add(std::string_view name, TextStore& names) {
        // Keeps the table at most three quarters full, so that the probing below meets an empty
        // slot and ends. 64 slots grow once 48 pupils are held: 49 * 4 = 196 is more than 192. The
        // first call has no slots and grows too, before the mask is used.
        if ((pupils.size() + 1) * 4 > slots.size() * 3) grow();
        const size_t hash = std::hash<std::string_view>{}(name);
        // Linear probing from the hash's low bits, wrapping at the end; the mask needs the slot
        // count to be a power of two.
        for (size_t at = hash & (slots.size() - 1);; at = (at + 1) & (slots.size() - 1)) {
            Slot& slot = slots[at];
            if (slot.place == 0) {
                pupils.emplace_back();
                pupils.back().name = names.keep(name);
                slot = {hash, pupils.size()};
                return pupils.back();
            }
            Pupil& pupil = pupils[slot.place - 1];
            if (slot.hash == hash && pupil.name == name) return pupil;
        }
    }
    const std::deque<Pupil>& all() const { return pupils; }

  private:
    struct Slot {
        size_t hash = 0;
        size_t place = 0; // from 1; 0 for an empty slot
    };
    // Doubles the table, from 64 slots at first, and places each filled slot again by its stored
    // hash. No names are compared, as the pupils in it are all different, and the pupils
    // themselves do not move.
    void grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        for (const Slot& s : old) {
            if (s.place == 0) continue;
            size_t at = s.hash & (slots.size() - 1);
            while (slots[at].place != 0) at = (at + 1) & (slots.size() - 1);
            slots[at] = s;
        }
    }
    std::deque<Pupil> pupils;
    std::vector<Slot> slots;
};

struct Results {
    long rows = 0;
    long skipped = 0;
    TextStore text; // the pupils' names and the titles
    PupilTable pupils;
    std::unordered_set<std::string_view> titles; // a handful, each kept once in `text`
    // Looks the title up by the caller's view but stores only a kept copy, so that the set never
    // points at the caller's bytes.
    std::string_view title(std::string_view t) {
        auto found = titles.find(t);
        return found != titles.end() ? *found : *titles.insert(text.keep(t)).first;
    }
};

// Adds one row to its pupil and item. last_pupil is the caller's memory of the row before: a run
// of rows of one pupil skips the table. It starts null and is updated here when the name changes.
void add_row(const ResultRow& row, Results& results, Pupil*& last_pupil) {
    Pupil* pupil = last_pupil;
    if (!pupil || pupil->name != row.pupil)
        pupil = last_pupil = &results.pupils.find_or_add(row.pupil, results.text);
    auto [at, added] = pupil->items.try_emplace(report_item_key(row.activity, row.number));
    Item& item = at->second;
    if (added) {
        item.activity = row.activity;
        item.number = row.number;
    }
    // The title follows the latest row; the comparison spares a lookup while it stays the same.
    if (item.title != row.title) item.title = results.title(row.title);
    ++item.attempts;
    // A negative score means none: the row counts as an attempt but leaves best and last alone.
    if (row.score >= 0) {
        item.best = std::max(item.best, row.score);
        item.last = row.score;
    }
    if (row.activity == Activity::practice && row.paragraph >= 1 && row.score >= 0) {
        // A lesson whose file was changed to fewer paragraphs is shown as its latest row has
        // it: the paragraphs past its end are gone, and its score stays within 100.
        item.paragraphs = row.paragraphs;
        // With 5 paragraphs before and 3 in this row, the bests of paragraphs 4 and 5 are dropped;
        // if a later row has 5 again, they come back as -1, not scored.
        item.paragraph_best.resize(size_t(row.paragraphs), -1);
        int& best = item.paragraph_best[size_t(row.paragraph - 1)];
        best = std::max(best, row.score);
    }
    // Once set, this stays set: a later, poorer row does not take it back.
    if (results_finishes(row.activity, int16_t(row.score), int16_t(row.paragraph),
                         int16_t(row.paragraphs)))
        item.finishes = true;
    for (int r = 1; r < capital_rule_count; ++r) pupil->missed[size_t(r)] += row.by_rule.missed[r];
    for (int r = 1; r < capital_reason_count; ++r) pupil->made[size_t(r)] += row.by_rule.wrong[r];
    report_mastery_add(*pupil, row);
    // Rows are appended as they happen, so the file's last row for an item is its latest.
    item.last_date.assign(row.time.substr(0, 10));
    ++results.rows;
}

// Passes each row of the file to add_row and returns whether the reader succeeded. last_pupil is
// declared out here so that it lasts from one row to the next.
bool read_results(const std::string& path, Results& results, std::FILE* warn) {
    Pupil* last_pupil = nullptr;
    RowsRead read;
    bool ok = for_each_result(
        path,
        [&](const std::string&, long, const ResultRow& row) { add_row(row, results, last_pupil); },
        read, warn);
    results.skipped = read.skipped;
    return ok;
}

// Lessons first, then articles, each by number, the activities in the order of the menu;
// review and the check last.
bool item_before(const Item* a, const Item* b) {
    // Tuples compare from the left, and false comes before true: practice 2 starts (false, false,
    // 2) and precedes apply 1 with (false, true, 1), while a review follows both whatever its
    // number. The activity decides last, so all of lesson 2 stands together before lesson 3.
    auto order = [](const Item* i) {
        bool article = i->activity == Activity::apply || i->activity == Activity::corrections;
        bool review = i->activity == Activity::review || i->activity == Activity::placement;
        return std::tuple(review, article, i->number, int(i->activity));
    };
    return order(a) < order(b);
}

// A pupil's place in the order, as a class list is read: by name whatever the case, ties in
// byte order. The folded name's first eight bytes, as one number, settle most comparisons;
// the rest is folded as it is compared, so that no folded copy of a school's names is made.
struct PupilKey {
    // The first byte stands highest, so that comparing the numbers compares the bytes in order,
    // and a short name is filled with zeros: "Bob" gives 62 6F 62 00 and "Bobby" 62 6F 62 62, so
    // Bob comes first.
    uint64_t head;
    const Pupil* pupil;
    bool operator<(const PupilKey& o) const {
        if (head != o.head) return head < o.head;
        std::string_view a = pupil->name, b = o.pupil->name;
        // Equal heads have settled the first eight bytes, so comparing goes on from the ninth. The
        // bytes are compared as unsigned, as they are in head; a signed char would put bytes above
        // 7F before the letters.
        for (size_t i = 8; i < a.size() && i < b.size(); ++i)
            if (ascii_to_lower(a[i]) != ascii_to_lower(b[i]))
                return uint8_t(ascii_to_lower(a[i])) < uint8_t(ascii_to_lower(b[i]));
        if (a.size() != b.size()) return a.size() < b.size();
        // Names that differ in case alone get this far: "Ann" comes before "ann". Each name is
        // kept once, so no two pupils tie.
        return a < b;
    }
};

// Sorts small keys rather than the pupils, and returns pointers into results, which must outlive
// them.
std::vector<const Pupil*> sorted_pupils(const Results& results) {
    std::vector<PupilKey> keys;
    keys.reserve(results.pupils.all().size());
    for (const Pupil& pupil : results.pupils.all()) {
        uint64_t head = 0;
        for (size_t i = 0; i < 8; ++i)
            head =
                head << 8 | (i < pupil.name.size() ? uint8_t(ascii_to_lower(pupil.name[i])) : 0u);
        keys.push_back({head, &pupil});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<const Pupil*> out;
    out.reserve(keys.size());
    for (const PupilKey& key : keys) out.push_back(key.pupil);
    return out;
}

std::vector<const Item*> sorted_items(const Pupil& pupil) {
    std::vector<const Item*> out;
    for (const auto& [key, item] : pupil.items) out.push_back(&item);
    std::sort(out.begin(), out.end(), item_before);
    return out;
}

// "9 rows of 3 pupils, 3 skipped", at the head of either report.
std::string summary(const Results& results, size_t pupils) {
    std::string s = std::to_string(results.rows) + (results.rows == 1 ? " row" : " rows") + " of " +
                    std::to_string(pupils) + (pupils == 1 ? " pupil" : " pupils");
    if (results.skipped) s += ", " + std::to_string(results.skipped) + " skipped";
    return s;
}

// The class list against the results: who has no rows yet, and who has rows but is not on it.
struct ClassCheck {
    std::vector<std::string> no_rows;
    std::vector<std::pair<std::string_view, long>> not_listed; // with their rows
};

// Matches names by their folded form on both sides. no_rows keeps the order of the class list and
// copies its names; not_listed keeps the order of pupils and holds views of names that belong to
// the results.
ClassCheck check_class(const std::vector<const Pupil*>& pupils, const ReportClassList& list) {
    std::unordered_set<std::string> listed, with_rows;
    for (const ClassName& n : list.names) listed.insert(class_name_folded(n.name));
    ClassCheck check;
    for (const Pupil* p : pupils) {
        std::string folded_name = class_name_folded(p->name);
        with_rows.insert(folded_name);
        if (listed.count(folded_name)) continue;
        // Each row added one attempt to one item, so their sum is the pupil's rows.
        long rows = 0;
        for (const auto& [key, item] : p->items) rows += item.attempts;
        check.not_listed.emplace_back(p->name, rows);
    }
    for (const ClassName& n : list.names)
        if (!with_rows.count(class_name_folded(n.name))) check.no_rows.push_back(n.name);
    return check;
}

// "Class list 4b.txt: 25 pupils, 2 with no rows yet: Bob, Carl" and who is not on it, as lines
// of text; `shown` makes each name safe for where it goes.
std::vector<std::string> class_lines(const ClassCheck& check, const ReportClassList& list,
                                     std::string (*shown)(std::string_view)) {
    // The path and every name go through shown here, so a caller writes the lines as they are;
    // escaping them a second time would show the escapes themselves on the page.
    std::vector<std::string> lines;
    size_t n = list.names.size();
    std::string head = "Class list " + shown(list.path) + ": " + std::to_string(n) +
                       (n == 1 ? " pupil" : " pupils") + ", ";
    if (check.no_rows.empty()) {
        lines.push_back(head + "every one with rows");
    } else {
        head += std::to_string(check.no_rows.size()) + " with no rows yet:";
        for (size_t i = 0; i < check.no_rows.size(); ++i)
            head += (i ? ", " : " ") + shown(check.no_rows[i]);
        lines.push_back(head);
    }
    if (!check.not_listed.empty()) {
        std::string line = "Not on the class list:";
        for (size_t i = 0; i < check.not_listed.size(); ++i) {
            const auto& [name, rows] = check.not_listed[i];
            line += (i ? ", " : " ") + shown(name) + " (" + std::to_string(rows) +
                    (rows == 1 ? " row)" : " rows)");
        }
        lines.push_back(line);
    }
    return lines;
}

std::string score_text(int score) {
    return score < 0 ? "-" : std::to_string(score);
}

// ---- text

std::string padded(const std::string& s, size_t width) {
    // Counts columns as shown, not bytes, as a title may hold characters of several bytes. Text
    // already too wide is returned whole: its row shifts, but nothing is cut.
    size_t w = display_width(s);
    return w >= width ? s : s + std::string(width - w, ' ');
}

std::string right_aligned(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Where Apply shows its best and last scores: Learn and the correction pass "finished",
// Practice the paragraphs scored of the lesson's.
std::string score_columns(const Item& item) {
    // Made for a place 12 wide in the text report: two scores fill it as 6 + 6, and write_text
    // right-aligns shorter words such as "3 of 5". score_cells uses the same words for the
    // activities without a best and last of their own.
    switch (item.activity) {
    case Activity::learn:
    case Activity::corrections: return "finished";
    case Activity::practice:
        return std::to_string(practice_scored(item)) + " of " + std::to_string(item.paragraphs);
    case Activity::apply:
    case Activity::review:
    case Activity::placement:
        return right_aligned(score_text(item.best), 6) + right_aligned(score_text(item.last), 6);
    }
    return "";
}

// Practice: each paragraph's best score; and "done" where the picker marks it.
std::string item_notes(const Pupil& pupil, const Item& item) {
    std::string notes;
    if (item.activity == Activity::practice) {
        notes += "  paragraphs";
        for (int best : item.paragraph_best) notes += " " + score_text(best);
    }
    // Learn and corrections already say "finished" in the score columns, so they get no "done" as
    // well.
    if (item.activity != Activity::corrections && item.activity != Activity::learn &&
        item_done(pupil, item))
        notes += "  done";
    return notes;
}

void write_text(const Results& results, const std::string& path, std::FILE* out,
                const ReportClassList* class_list) {
    std::vector<const Pupil*> pupils = sorted_pupils(results);
    std::fprintf(out, "Results in %s: %s\n", terminal_safe(path).c_str(),
                 summary(results, pupils.size()).c_str());
    if (class_list)
        for (const std::string& line :
             class_lines(check_class(pupils, *class_list), *class_list, terminal_safe))
            std::fprintf(out, "%s\n", line.c_str());
    for (const Pupil* pupil : pupils) {
        std::vector<const Item*> items = sorted_items(*pupil);
        // 5 is the length of the heading "Title", the least the column may be. Widths are taken
        // after terminal_safe, because that is the text printed.
        size_t title_width = 5;
        for (const Item* item : items)
            title_width = std::max(title_width, display_width(terminal_safe(item->title)));
        std::fprintf(out, "\n%s\n", terminal_safe(pupil->name).c_str());
        // The spaces here match the widths of the rows below: "  Attempts" is 10 and "  Best
        // Last" is 12, so a change to either needs the other.
        std::string head = "  " + padded("Activity", 12) + right_aligned("No.", 4) + "  " +
                           padded("Title", title_width) + "  Attempts  Best  Last  Last date";
        std::fprintf(out, "%s\n", head.c_str());
        for (const Item* item : items) {
            std::string line = "  " + padded(activity_name(item->activity), 12) +
                               right_aligned(std::to_string(item->number), 4) + "  " +
                               padded(terminal_safe(item->title), title_width) +
                               right_aligned(std::to_string(item->attempts), 10) +
                               right_aligned(score_columns(*item), 12) + "  " + item->last_date +
                               item_notes(*pupil, *item);
            std::fprintf(out, "%s\n", line.c_str());
        }
        std::string missed = missed_most(pupil->missed, 3), made = made_most(pupil->made, 2);
        if (!missed.empty()) std::fprintf(out, "  Missed most: %s\n", missed.c_str());
        if (!made.empty()) std::fprintf(out, "  Made capital by mistake: %s\n", made.c_str());
        for (const std::string& line : mastery_lines(*pupil))
            std::fprintf(out, "  %s\n", line.c_str());
    }
    if (pupils.empty()) return;
    std::fputs("\n", out);
    // The class views hand over their text in pieces. Emptying the string lets them fill it
    // afresh, and write_html gives them a put that does the same.
    auto put = [out](std::string& text) {
        std::fputs(text.c_str(), out);
        text.clear();
    };
    class_view_text(pupils, put);
    class_mastery_text(pupils, put);
}

// ---- the web page

const char page_head[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Quillby results</title>
<style>
body { font-family: sans-serif; margin: 2em; color: #000; background: #fff; }
h1 { font-size: 1.5em; }
h2 { font-size: 1.2em; margin: 0 0 0.4em; }
section { margin-bottom: 2.5em; break-inside: avoid; page-break-inside: avoid; }
table { border-collapse: collapse; margin-top: 0.6em; }
th, td { border: 1px solid #888; padding: 0.15em 0.6em; text-align: left; }
td.n { text-align: right; }
svg { display: block; max-width: 100%; height: auto; }
svg text { font-family: sans-serif; font-size: 12px; fill: #000; }
svg .track { fill: #eee; }
svg .best { fill: #3a6ea5; }
svg .last { fill: #000; }
.note { color: #444; }
.class-view { margin-bottom: 2.5em; }
h3 { font-size: 1em; }
table.grid td { text-align: right; min-width: 2.5em; }
table.grid .g0 { background: #f4f8fc; }
table.grid .g1 { background: #cfe0f1; }
table.grid .g2 { background: #9cc0e3; }
table.grid .g3 { background: #5f94c9; color: #fff; }
table.grid .g4 { background: #2c5d8f; color: #fff; }
@media print {
  body { margin: 0; font-size: 10pt; }
  section { break-before: page; page-break-before: always; }
  section:first-of-type { break-before: auto; page-break-before: auto; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
</style>
</head>
<body>
)";

// The label takes x from 0 to 130, the bar from 130 to 430, and the words after it start at 440,
// which leaves them 160.
constexpr int chart_width = 600, label_width = 130, bar_width = 300, bar_row = 22;

// One bar a scored item: its best score, with a black tick at its last.
void write_chart(const std::vector<const Item*>& items, std::string& page) {
    std::vector<const Item*> scored;
    for (const Item* item : items)
        if (item_score(*item) >= 0) scored.push_back(item);
    if (scored.empty()) {
        page += "<p class=\"note\">No scores yet.</p>\n";
        return;
    }
    // The 30 beyond the rows makes room for the percentages: two items give a height of 74, with
    // the axis text at 4 + 44 + 12 = 60.
    int height = int(scored.size()) * bar_row + 30;
    page += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(chart_width) +
            "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
            std::to_string(chart_width) + " " + std::to_string(height) +
            "\" role=\"img\" aria-label=\"Best score of each lesson and article, in per cent\">\n";
    int y = 4;
    for (const Item* item : scored) {
        std::string label =
            std::string(activity_name(item->activity)) + " " + std::to_string(item->number);
        // A lesson's bar is its paragraphs' best scores over all of them, not one paragraph's.
        const bool lesson = item->activity == Activity::practice;
        // Whole units, rounded down: a best of 85 gives 85 * 300 / 100 = 255.
        int best = item_score(*item) * bar_width / 100;
        int last = item->last * bar_width / 100;
        page += "<g><title>" + html_escaped(label + ": " + std::string(item->title)) + "</title>";
        page +=
            "<text x=\"0\" y=\"" + std::to_string(y + 14) + "\">" + html_escaped(label) + "</text>";
        page += "<rect class=\"track\" x=\"" + std::to_string(label_width) + "\" y=\"" +
                std::to_string(y) + "\" width=\"" + std::to_string(bar_width) +
                "\" height=\"18\"/>";
        page += "<rect class=\"best\" x=\"" + std::to_string(label_width) + "\" y=\"" +
                std::to_string(y) + "\" width=\"" + std::to_string(best) + "\" height=\"18\"/>";
        // A lesson's last score is of one paragraph, so it gets no tick on a bar for them all.
        // Otherwise the tick starts 2 before the score's place but never left of the bar: a last
        // of 70 gives 210 and x = 338, a last of 0 gives x = 130.
        if (!lesson)
            page += "<rect class=\"last\" x=\"" +
                    std::to_string(label_width + std::max(last - 2, 0)) + "\" y=\"" +
                    std::to_string(y - 2) + "\" width=\"3\" height=\"22\"/>";
        std::string said =
            lesson ? std::to_string(practice_scored(*item)) + " of " +
                         std::to_string(item->paragraphs) + " paragraphs, " +
                         std::to_string(practice_score(*item))
                   : "best " + std::to_string(item->best) + ", last " + std::to_string(item->last);
        page += "<text x=\"" + std::to_string(label_width + bar_width + 10) + "\" y=\"" +
                std::to_string(y + 14) + "\">" + said + "</text></g>\n";
        y += bar_row;
    }
    int axis = y + 12;
    for (int percent : {0, 50, 100})
        page += "<text x=\"" + std::to_string(label_width + percent * bar_width / 100) + "\" y=\"" +
                std::to_string(axis) + "\" text-anchor=\"middle\">" + std::to_string(percent) +
                "%</text>";
    page += "\n</svg>\n";
}

// Apply's best and last score in their columns; what stands there for the others spans both.
std::string score_cells(const Item& item) {
    if (item.activity == Activity::apply || item.activity == Activity::review ||
        item.activity == Activity::placement)
        return "<td class=\"n\">" + score_text(item.best) + "</td><td class=\"n\">" +
               score_text(item.last) + "</td>";
    // One cell across both columns keeps the later cells under their headings.
    return "<td colspan=\"2\">" + score_columns(item) + "</td>";
}

void write_table(const Pupil& pupil, const std::vector<const Item*>& items, std::string& page) {
    page += "<table>\n<thead><tr><th>Activity</th><th>No.</th><th>Title</th><th>Attempts</th>"
            "<th>Best</th><th>Last</th><th>Last date</th><th>By paragraph</th><th>Done</th>"
            "</tr></thead>\n<tbody>\n";
    for (const Item* item : items) {
        std::string by_paragraph;
        // Stays empty for all but practice, as add_row fills paragraph_best for that alone.
        for (int best : item->paragraph_best) by_paragraph += " " + score_text(best);
        bool done = item->activity != Activity::learn && item->activity != Activity::corrections &&
                    item_done(pupil, *item);
        page += "<tr><td>" + std::string(activity_name(item->activity)) + "</td><td class=\"n\">" +
                std::to_string(item->number) + "</td><td>" + html_escaped(item->title) +
                "</td><td class=\"n\">" + std::to_string(item->attempts) + "</td>" +
                score_cells(*item) + "<td>" + html_escaped(item->last_date) + "</td><td>" +
                by_paragraph + "</td><td>" + (done ? "done" : "") + "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
    std::string missed = missed_most(pupil.missed, 3), made = made_most(pupil.made, 2);
    if (!missed.empty()) page += "<p>Missed most: " + html_escaped(missed) + "</p>\n";
    if (!made.empty()) page += "<p>Made capital by mistake: " + html_escaped(made) + "</p>\n";
    for (const std::string& line : mastery_lines(pupil))
        page += "<p>" + html_escaped(line) + "</p>\n";
}

// The page is written a pupil at a time, so that the sections of many pupils are never held
// whole. The first failure is the one to tell: a full disk shows at a write or at the flush.
bool write_html(const Results& results, const std::string& path, const std::string& html_path,
                const ReportClassList* class_list, std::string& error) {
    const char* why = nullptr;
    std::FILE* file = regular_file_write(html_path.c_str(), &why);
    if (!file) {
        error = why;
        return false;
    }
    int failure = 0;
    // After a failure nothing more is written, but text is still emptied, so that the page does
    // not pile up while the loops run on. EIO stands in when errno is 0, since a failure of 0
    // would read as success.
    auto put = [&](std::string& text) {
        if (!failure && std::fwrite(text.data(), 1, text.size(), file) != text.size())
            failure = errno ? errno : EIO;
        text.clear();
    };
    std::vector<const Pupil*> pupils = sorted_pupils(results);
    std::string page = page_head;
    page += "<h1>Results</h1>\n<p>From " + html_escaped(path) + ": " +
            summary(results, pupils.size()) + ".</p>\n";
    if (class_list)
        for (const std::string& line :
             class_lines(check_class(pupils, *class_list), *class_list, html_escaped))
            page += "<p class=\"class-list\">" + line + "</p>\n";
    put(page);
    if (!pupils.empty()) {
        class_view_html(pupils, put);
        class_mastery_html(pupils, put);
    }
    for (const Pupil* pupil : pupils) {
        std::vector<const Item*> items = sorted_items(*pupil);
        page += "<section>\n<h2>" + html_escaped(pupil->name) + "</h2>\n";
        write_chart(items, page);
        write_table(*pupil, items, page);
        page += "</section>\n";
        put(page);
    }
    page += "</body>\n</html>\n";
    put(page);
    // Buffered bytes may first fail to reach the disk here, so both results count. The file is
    // closed even after a failure, and an earlier error stays the one told.
    if (std::fflush(file) != 0 && !failure) failure = errno;
    if (std::fclose(file) != 0 && !failure) failure = errno;
    if (failure) error = std::strerror(failure);
    return failure == 0;
}

} // namespace

std::string report_html_escaped(std::string_view s) {
    return html_escaped(s);
}

std::string report_terminal_safe(std::string_view s) {
    return terminal_safe(s);
}

// Returns 0 when the report is done, 1 when the page cannot be written, with the reason on warn,
// and 2 when the results cannot be read, before any report is begun. Without html_path the text
// goes to out. A null class_list leaves its lines out.
int report_results(const std::string& path, const std::optional<std::string>& html_path,
                   std::FILE* out, std::FILE* warn, const ReportClassList* class_list) {
    Results results;
    if (!read_results(path, results, warn)) return 2;
    if (!html_path) {
        write_text(results, path, out, class_list);
        return 0;
    }
    std::string error;
    if (!write_html(results, path, *html_path, class_list, error)) {
        std::fprintf(warn, "quillby: cannot write %s: %s\n", html_path->c_str(), error.c_str());
        return 1;
    }
    return 0;
}
