/*
 * Works out the scores and done marks of a pupil's items and lays the class out as a grid, as
 * plain text or as HTML. Both views take the same path: the columns are gathered from the pupils'
 * items, each pupil and column is reduced to a cell, and the cell becomes a short text. The rules
 * missed most are then added up over the pupils and listed below the grid. The pupils are only
 * read, so their items and counts must be complete before a view is made. Output goes through
 * `put` in pieces, and the code relies on `put` leaving the string empty for the next piece.
 */
#include "base/shown_text.h"
#include "tools/report_data.h"

#include "lessons/store.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

// The activity sits above the low 16 bits and the number within them, so keys stay distinct for
// numbers from 0 to 65535. An activity of value 2 with number 3 gives 0x20003.
uint32_t report_item_key(Activity activity, int number) {
    return uint32_t(activity) << 16 | uint32_t(number);
}

// A best of 0 counts as a score; only -1 means the paragraph has none.
int practice_scored(const ReportItem& item) {
    return int(std::count_if(item.paragraph_best.begin(), item.paragraph_best.end(),
                             [](int best) { return best >= 0; }));
}

// A paragraph without a score adds 0, not its -1, and the division drops the fraction: bests of
// 90, 75 and -1 over 3 paragraphs give 165 / 3 = 55. With no paragraphs known the answer is -1,
// which also avoids dividing by zero.
int practice_score(const ReportItem& item) {
    if (item.paragraphs <= 0) return -1;
    long sum = 0;
    for (int best : item.paragraph_best) sum += std::max(best, 0);
    return int(sum / item.paragraphs);
}

// The pupil is needed because an article's correction pass is an item of its own, under another
// key with the same number.
bool item_done(const ReportPupil& pupil, const ReportItem& item) {
    if (item.finishes) return true;
    // An article is done when it was perfect or its correction pass was finished.
    if (item.activity == Activity::apply) {
        auto c = pupil.items.find(report_item_key(Activity::corrections, item.number));
        return c != pupil.items.end() && c->second.finishes;
    }
    return false;
}

int item_score(const ReportItem& item) {
    if (item.activity == Activity::practice) return practice_score(item);
    if (item.activity == Activity::apply) return item.best;
    return -1;
}

namespace {

// The counts, the largest first, as "5 days, 3 sentence starts".
template <size_t N, typename Label>
std::string most_of(const std::array<long, N>& counts, size_t most, Label label) {
    // Counts are stored negated so that a plain ascending sort puts the largest first and breaks
    // ties by the lower index. Counts 3, 5, 3 at indexes 1 to 3 come out as 5 (index 2), 3 (index
    // 1), 3 (index 3). Index 0 is passed over.
    std::vector<std::pair<long, size_t>> order;
    for (size_t r = 1; r < N; ++r)
        if (counts[r] > 0) order.push_back({-counts[r], r});
    std::sort(order.begin(), order.end());
    std::string out;
    for (size_t k = 0; k < order.size() && k < most; ++k) {
        long n = -order[k].first;
        if (k) out += ", ";
        out += std::to_string(n) + " " + label(order[k].second, n);
    }
    return out;
}

std::string rule_label(size_t r, long n) {
    return capital_rule_label(CapitalRule(r), n == 1 ? 1 : 2);
}

std::string reason_label(size_t r, long n) {
    return capital_reason_label(SmallReason(r), n == 1 ? 1 : 2);
}

// A column of the class view: a lesson (Learn and Practice together) or an article.
struct Column {
    bool article;
    int number;
    // False sorts before true, so the set holds the lessons first and then the articles, each by
    // number. That is the order of the grid's columns.
    bool operator<(const Column& o) const {
        return std::tie(article, number) < std::tie(o.article, o.number);
    }
};

// The program's lessons and articles only: a number past them (a hand edit) is in the pupil's
// table, but a column of its own each would make the grid grow with every such number.
std::set<Column> columns_of(const std::vector<const ReportPupil*>& pupils) {
    std::set<Column> columns;
    for (const ReportPupil* p : pupils)
        for (const auto& [key, item] : p->items) {
            // Learn and Practice of one lesson give the same column, as do Apply and its
            // corrections, and the set keeps one of each.
            if (item.activity == Activity::review || item.activity == Activity::placement)
                continue; // a review is of no lesson or article
            bool article =
                item.activity == Activity::apply || item.activity == Activity::corrections;
            if (item.number <= (article ? article_count : lesson_count))
                columns.insert({article, item.number});
        }
    return columns;
}

// One cell: the score (Practice's lesson score, Apply's best), "f" for Learn finished alone,
// and whether the pickers mark it done.
struct Cell {
    int score = -1;
    bool learned = false;
    bool done = false;
    bool any = false;
};

Cell cell_of(const ReportPupil& p, const Column& c) {
    Cell cell;
    auto find = [&](Activity a) -> const ReportItem* {
        auto it = p.items.find(report_item_key(a, c.number));
        return it == p.items.end() ? nullptr : &it->second;
    };
    // An article can be done through its correction pass even when there is no Apply item, so the
    // pass is looked at here as well as in item_done. A lesson is done through Practice alone; a
    // finished Learn only sets `learned`.
    if (c.article) {
        const ReportItem* apply = find(Activity::apply);
        const ReportItem* corrected = find(Activity::corrections);
        if (apply) cell.score = apply->best;
        cell.done = (apply && item_done(p, *apply)) || (corrected && corrected->finishes);
        cell.any = apply || corrected;
    } else {
        const ReportItem* practice = find(Activity::practice);
        const ReportItem* learn = find(Activity::learn);
        if (practice) cell.score = practice_score(*practice);
        cell.done = practice && item_done(p, *practice);
        cell.learned = learn && learn->finishes;
        cell.any = practice || learn;
    }
    return cell;
}

// A score comes before "f", and "-" stands for work with neither. Examples: "80*" for a done item
// at 80, "f" for Learn finished without a Practice score, "-*" for a finished correction pass with
// no Apply score. A cell with no items stays blank.
std::string cell_text(const Cell& cell) {
    if (!cell.any) return "";
    std::string s = cell.score >= 0 ? std::to_string(cell.score) : cell.learned ? "f" : "-";
    return cell.done ? s + "*" : s;
}

std::string column_name(const Column& c) {
    std::string name(1, c.article ? 'A' : 'L');
    return name + std::to_string(c.number);
}

struct Weak {
    long count;
    int pupils;
    CapitalRule rule;
};

// The rules the class missed most, with how many pupils missed each.
std::vector<Weak> weakest(const std::vector<const ReportPupil*>& pupils, size_t most) {
    // A pupil at a time, each pupil's counts read once: a school's pupils lie far apart.
    std::array<Weak, capital_rule_count> all{};
    for (const ReportPupil* p : pupils)
        for (size_t r = 1; r < all.size(); ++r) {
            // Missed letters are added up, but a pupil counts once per rule however often they
            // missed it: misses of 4, 0 and 1 make a count of 5 from 2 pupils.
            all[r].count += p->missed[r];
            all[r].pupils += p->missed[r] > 0;
        }
    std::vector<Weak> out;
    for (int r = 1; r < capital_rule_count; ++r) {
        Weak& w = all[size_t(r)];
        // The slots are indexed by rule, but sorting loses that position, so the rule is written
        // into the entry before it is copied out.
        w.rule = CapitalRule(r);
        if (w.count) out.push_back(w);
    }
    std::sort(out.begin(), out.end(), [](const Weak& a, const Weak& b) {
        // Most misses first, then most pupils, then the lower rule. The last step leaves no two
        // entries equal, so the order does not depend on how the sort treats ties.
        return std::tie(b.count, b.pupils) < std::tie(a.count, a.pupils) ||
               (a.count == b.count && a.pupils == b.pupils && a.rule < b.rule);
    });
    if (out.size() > most) out.resize(most);
    return out;
}

// Reads like "12 days (4 pupils, lesson 4)"; the lesson is left out when the rule's lesson is 0.
std::string weak_text(const Weak& w) {
    int lesson = capital_rule_lesson(w.rule);
    return std::to_string(w.count) + " " + capital_rule_label(w.rule, w.count == 1 ? 1 : 2) + " (" +
           std::to_string(w.pupils) + (w.pupils == 1 ? " pupil" : " pupils") +
           (lesson ? ", lesson " + std::to_string(lesson) : "") + ")";
}

// Pads by width on screen, not by bytes, so names with accents still line up. Text already at the
// width or over it is returned uncut, which also keeps the subtraction from wrapping below zero.
std::string fitted(const std::string& s, size_t width, bool right) {
    size_t w = display_width(s);
    if (w >= width) return s;
    std::string pad(width - w, ' ');
    return right ? pad + s : s + pad;
}

constexpr size_t class_name_width_limit = 24;

// The shade of a score: five steps from 0 to 100.
int shade(int score) {
    // 0 to 24 gives 0, 25 to 49 gives 1, 75 to 99 gives 3, and 100 reaches 4 on its own. No score
    // gives -1, which the page takes as no shade.
    return score < 0 ? -1 : std::min(score / 25, 4);
}

} // namespace

std::string missed_most(const std::array<long, capital_rule_count>& missed, size_t most) {
    return most_of(missed, most, rule_label);
}

std::string made_most(const std::array<long, capital_reason_count>& made, size_t most) {
    return most_of(made, most, reason_label);
}

void class_view_text(const std::vector<const ReportPupil*>& pupils, const ReportPut& put) {
    std::set<Column> columns = columns_of(pupils);
    // A long name runs over its row's cells rather than widening every row.
    size_t name_width = 5;
    for (const ReportPupil* p : pupils)
        name_width = std::max(name_width, std::min(display_width(report_terminal_safe(p->name)),
                                                   class_name_width_limit));
    std::string out = "Class: the score of each lesson (L) and article (A); * done, f Learn "
                      "finished\n  " +
                      fitted("Pupil", name_width, false);
    for (const Column& c : columns) out += fitted(column_name(c), 6, true);
    out += "\n";
    put(out);
    for (const ReportPupil* p : pupils) {
        // The name is measured and printed in the same terminal-safe form; measuring the raw name
        // could put the columns out of line.
        out += "  " + fitted(report_terminal_safe(p->name), name_width, false);
        // Cells align right in six places, under headings fitted the same way, so "100*" gets two
        // spaces before it.
        for (const Column& c : columns) out += fitted(cell_text(cell_of(*p, c)), 6, true);
        while (out.back() == ' ') out.pop_back();
        out += "\n";
        put(out);
    }
    std::vector<Weak> weak = weakest(pupils, 5);
    if (!weak.empty()) {
        out += "Class's weakest rules:";
        for (size_t k = 0; k < weak.size(); ++k) out += (k ? ", " : " ") + weak_text(weak[k]);
        out += "\n";
        put(out);
    }
}

void class_view_html(const std::vector<const ReportPupil*>& pupils, const ReportPut& put) {
    std::set<Column> columns = columns_of(pupils);
    std::string page = "<div class=\"class-view\">\n<h2>Class</h2>\n<table class=\"grid\">\n"
                       "<caption>The score of each lesson (L) and article (A): a lesson's "
                       "paragraphs' best scores over all of them, an article's best; "
                       "* done, f Learn finished</caption>\n<thead><tr><th>Pupil</th>";
    for (const Column& c : columns) page += "<th>" + column_name(c) + "</th>";
    page += "</tr></thead>\n<tbody>\n";
    put(page);
    for (const ReportPupil* p : pupils) {
        // Names come from the results file and are escaped. Cell texts are not, as they are built
        // here from digits, "f", "-" and "*" only.
        page += "<tr><th>" + report_html_escaped(p->name) + "</th>";
        for (const Column& c : columns) {
            Cell cell = cell_of(*p, c);
            int g = shade(cell.score);
            page += "<td" + (g >= 0 ? " class=\"g" + std::to_string(g) + "\"" : std::string()) +
                    ">" + cell_text(cell) + "</td>";
        }
        page += "</tr>\n";
        put(page);
    }
    page += "</tbody>\n</table>\n";
    std::vector<Weak> weak = weakest(pupils, 5);
    if (!weak.empty()) {
        page += "<h3>The class's weakest rules</h3>\n<ol class=\"weak\">\n";
        for (const Weak& w : weak) page += "<li>" + report_html_escaped(weak_text(w)) + "</li>\n";
        page += "</ol>\n";
    }
    page += "</div>\n";
    put(page);
}
