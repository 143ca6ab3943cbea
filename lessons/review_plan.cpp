#include "lessons/review_plan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A well-stirred number of x: the order of each rule's sentences, and the check's ties.
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// An insertion sort, stable: the lists are short, and it is far less code than std::sort and
// std::stable_sort in the browser's build.
template <typename T, typename Before> void sort_stable(std::vector<T>& v, Before before) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && before(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

bool holds(const std::vector<uint16_t>& list, uint16_t unit) {
    return std::find(list.begin(), list.end(), unit) != list.end();
}

// Poems and letters are taken whole, for their own rules only.
bool from_lines(int n) {
    return n == 11 || n == 14;
}

// The units that ask for rule n, in an order of the rule's own.
std::vector<uint16_t> units_of(const ReviewPool& pool, int n) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < pool.units.size(); ++i) {
        const ReviewUnit& u = pool.units[i];
        if (u.asks[n] > 0 && u.whole == from_lines(n)) out.push_back(uint16_t(i));
    }
    auto key = [n](uint16_t u) { return mix(uint32_t(u) * 64u + uint32_t(n)); };
    sort_stable(out, [&](uint16_t a, uint16_t b) { return key(a) < key(b); });
    return out;
}

int letters_of(const ReviewUnit& u, const bool* rules) {
    int n = 0;
    for (int l = 1; l <= lesson_count; ++l)
        if (rules[l]) n += u.asks[l];
    return n;
}

// Where rule n's sentences go on from in its order.
struct RuleList {
    int rule;
    std::vector<uint16_t> units;
    size_t next;
};

// How long ago a unit was used: 0 for not lately, else 1 for the newest of `recent` (kept
// oldest first) and more for older ones.
size_t age_in(const std::vector<uint16_t>& recent, uint16_t unit) {
    for (size_t k = recent.size(); k-- > 0;)
        if (recent[k] == unit) return recent.size() - k;
    return 0;
}

// The list's units from where it goes on: those not used lately, or where there are too few of
// them, those used lately too, the oldest first.
std::vector<uint16_t> next_units(const RuleList& list, const std::vector<uint16_t>& recent) {
    constexpr size_t enough = 3;
    std::vector<uint16_t> out, used;
    for (size_t k = 0; k < list.units.size(); ++k) {
        const uint16_t u = list.units[(list.next + k) % list.units.size()];
        (age_in(recent, u) == 0 ? out : used).push_back(u);
    }
    sort_stable(used,
                [&](uint16_t a, uint16_t b) { return age_in(recent, a) > age_in(recent, b); });
    for (size_t k = 0; k < used.size() && out.size() < enough; ++k) out.push_back(used[k]);
    return out;
}

long share_of(const ReviewUnit& unit, const bool* wanted) {
    return long(letters_of(unit, wanted)) * 1000 / std::max<int>(1, unit.letters);
}

int lines_of(const std::string& text) {
    static TextBlock block;
    std::vector<int16_t> line, col;
    return review_wrap(text, block, line, col) ? block.line_count : block_capacity + 1;
}

void fill_paragraph(const ReviewPool& pool, const std::vector<uint16_t>& units, ReviewSet& set) {
    std::string text;
    std::string rules, small;
    for (uint16_t u : units) {
        const ReviewUnit& unit = pool.units[u];
        if (!text.empty()) {
            text += ' ';
            rules += '\0';
            small += '\0';
        }
        text += unit.text;
        rules += unit.rules;
        small += unit.small;
        set.units.push_back(u);
    }
    ReviewParagraph& p = set.paragraphs[set.count++];
    std::memset(&p.map, 0, sizeof p.map);
    std::vector<int16_t> line, col;
    review_wrap(text, p.text, line, col);
    for (size_t k = 0; k < text.size(); ++k) {
        if (line[k] < 0) continue;
        p.map.rule[line[k]][col[k]] = CapitalRule(uint8_t(rules[k]));
        p.map.small[line[k]][col[k]] = SmallReason(uint8_t(small[k]));
    }
}

// The sentences in paragraphs of a few lines each, then each poem or letter as one of its own,
// as many as there is room for.
void lay_out(const ReviewPool& pool, const std::vector<uint16_t>& picked, ReviewSet& set) {
    std::vector<uint16_t> current;
    std::string text;
    for (uint16_t u : picked) {
        const ReviewUnit& unit = pool.units[u];
        if (unit.whole) continue;
        const std::string longer = text.empty() ? unit.text : text + " " + unit.text;
        if (!current.empty() && lines_of(longer) > review_paragraph_lines) {
            if (set.count == review_paragraph_limit) return;
            fill_paragraph(pool, current, set);
            current.clear();
            text = unit.text;
        } else {
            text = longer;
        }
        current.push_back(u);
    }
    if (!current.empty() && set.count < review_paragraph_limit) fill_paragraph(pool, current, set);
    for (uint16_t u : picked) {
        if (!pool.units[u].whole || set.count == review_paragraph_limit) continue;
        if (lines_of(pool.units[u].text) <= review_paragraph_lines) fill_paragraph(pool, {u}, set);
    }
}

// Rule n's sentences, going on from where its reviews had got to.
RuleList list_of(const ReviewPool& pool, const Mastery& mastery, int n) {
    RuleList list{n, units_of(pool, n), 0};
    if (!list.units.empty()) list.next = mastery.rules[n].reviewed % list.units.size();
    return list;
}

// A sentence whose letters are all of the rules in focus; another only makes a review long
// enough, since the rules' own sentences are few.
constexpr long carries_much = 1000;

struct Candidate {
    uint16_t unit;
    long focus, share; // of its letters, those of the rules in focus and of all the set's
    size_t age;        // 0 for not used lately, else the more the longer ago
    size_t rule;
};

// Those not used lately first, the most of the rules in focus first, then of the set's
// rules; then those used lately, the oldest first.
bool ranks_before(const Candidate& a, const Candidate& b) {
    if ((a.age == 0) != (b.age == 0)) return a.age == 0;
    if (a.age != b.age) return a.age > b.age;
    if (a.focus != b.focus) return a.focus > b.focus;
    return a.share > b.share;
}

// Of the rules' sentences, the best of each rule's first, then the best of the rest while
// they carry much, a whole poem or letter counting as three sentences. A sentence used lately
// comes back only when a rule has no other, the oldest first.
std::vector<uint16_t> choose(const ReviewPool& pool, const std::vector<RuleList>& lists,
                             const bool* focus, const std::vector<uint16_t>& recent,
                             ReviewSet& set) {
    // Each rule's best few are all the set can take of it.
    constexpr size_t each = size_t(review_sentence_goal) * 2;
    std::vector<Candidate> candidates;
    for (size_t r = 0; r < lists.size(); ++r) {
        const RuleList& list = lists[r];
        std::vector<Candidate> of_rule;
        for (size_t k = 0; k < list.units.size(); ++k) {
            const uint16_t u = list.units[(list.next + k) % list.units.size()];
            of_rule.push_back({u, share_of(pool.units[u], focus), share_of(pool.units[u], set.weak),
                               age_in(recent, u), r});
        }
        sort_stable(of_rule, ranks_before);
        if (of_rule.size() > each) of_rule.resize(each);
        candidates.insert(candidates.end(), of_rule.begin(), of_rule.end());
    }
    sort_stable(candidates, ranks_before);
    std::vector<uint16_t> picked;
    int sentences = 0;
    auto take = [&](const Candidate& c) {
        if (holds(set.units, c.unit) || sentences >= review_sentence_goal) return false;
        picked.push_back(c.unit);
        set.units.push_back(c.unit);
        sentences += pool.units[c.unit].whole ? 3 : 1;
        return true;
    };
    std::vector<bool> covered(lists.size(), false);
    for (const Candidate& c : candidates)
        if (!covered[c.rule] && take(c)) covered[c.rule] = true;
    for (const Candidate& c : candidates)
        if (c.focus >= carries_much || sentences < review_sentence_least) take(c);
    return picked;
}

// A sentence of a mastered rule due back, not yet in the set: of its sentences the one with
// most letters of the rules in focus, then of it; never a whole poem or letter, which would be
// most of a paragraph. -1 for none.
int bring_back(const ReviewPool& pool, const RuleList& list, const bool* focus,
               const std::vector<uint16_t>& recent, ReviewSet& set) {
    if (from_lines(list.rule) || list.units.empty()) return -1;
    bool wanted[lesson_count + 1];
    std::copy(focus, focus + lesson_count + 1, wanted);
    wanted[list.rule] = true;
    int best = -1;
    long best_share = -1;
    for (uint16_t u : next_units(list, recent)) {
        const long share = share_of(pool.units[u], focus) * 1000 + share_of(pool.units[u], wanted);
        if (holds(set.units, u) || share <= best_share) continue;
        best = u;
        best_share = share;
    }
    if (best >= 0) set.units.push_back(uint16_t(best));
    return best;
}

} // namespace

std::vector<int> review_weak_rules(const Mastery& mastery, int32_t today) {
    std::vector<int> out, slipped;
    for (int n = 1; n <= lesson_count; ++n) {
        const RuleMastery& rule = mastery.rules[n];
        if (mastery_state(rule) == RuleState::review)
            out.push_back(n);
        else if (today > 0 && rule.missed_day == today)
            slipped.push_back(n);
    }
    // The most missed first: a rule missed often weighs more than one slip on a rule met once.
    auto most_missed = [&](int a, int b) {
        return mastery_missed(mastery.rules[a]) > mastery_missed(mastery.rules[b]);
    };
    sort_stable(out, most_missed);
    sort_stable(slipped, most_missed);
    out.insert(out.end(), slipped.begin(), slipped.end());
    if (out.size() > size_t(review_weak_limit)) out.resize(size_t(review_weak_limit));
    return out;
}

std::vector<int> review_due_rules(const Mastery& mastery, int32_t today) {
    std::vector<int> out;
    for (int n = 1; n <= lesson_count; ++n)
        if (mastery_due(mastery.rules[n], today)) out.push_back(n);
    auto overdue = [&](int n) {
        return today - mastery.rules[n].last_day - mastery_interval(mastery.rules[n]);
    };
    sort_stable(out, [&](int a, int b) { return overdue(a) > overdue(b); });
    if (out.size() > size_t(review_brought_back)) out.resize(size_t(review_brought_back));
    return out;
}

bool review_plan(const ReviewPool& pool, const Mastery& mastery, int32_t today,
                 const std::vector<uint16_t>& recent, ReviewSet& set) {
    set = {};
    std::vector<int> weak = review_weak_rules(mastery, today);
    std::vector<int> due = review_due_rules(mastery, today);
    // With no rule to review, the mastered rules that are due back are what it reviews.
    if (weak.empty()) std::swap(weak, due);
    std::vector<RuleList> lists;
    for (int n : weak) {
        RuleList list = list_of(pool, mastery, n);
        if (list.units.empty()) continue;
        set.weak[n] = true;
        lists.push_back(std::move(list));
    }
    if (lists.empty()) return false;
    // The sentences are chosen for the rules below 9 in 10, not for a slip on a rule mastered.
    bool focus[lesson_count + 1] = {};
    bool any_focus = false;
    for (const RuleList& list : lists) {
        focus[list.rule] = mastery_state(mastery.rules[list.rule]) == RuleState::review;
        any_focus = any_focus || focus[list.rule];
    }
    bool slipped = false; // a mastered rule missed today is the one brought back
    for (const RuleList& list : lists) slipped = slipped || !focus[list.rule];
    if (!any_focus) std::copy(std::begin(set.weak), std::end(set.weak), focus);
    std::vector<uint16_t> picked = choose(pool, lists, focus, recent, set);
    if (slipped && any_focus) due.clear();
    for (int n : due) {
        const int u = bring_back(pool, list_of(pool, mastery, n), focus, recent, set);
        if (u < 0) continue;
        set.brought_back[n] = true;
        picked.insert(picked.begin() + long(std::min<size_t>(1, picked.size())), uint16_t(u));
        break;
    }
    set.units.clear();
    lay_out(pool, picked, set);
    return set.count > 0;
}

bool review_check_plan(const ReviewPool& pool, uint32_t seed, const std::vector<uint16_t>& recent,
                       ReviewSet& set) {
    set = {};
    set.check = true;
    // Two letters of each rule at least, so that one slip does not make a rule to review
    // nor one lucky letter a rule known.
    constexpr int letters_each = 2;
    int needed[lesson_count + 1] = {};
    for (const ReviewUnit& u : pool.units)
        for (int n = 1; n <= lesson_count; ++n)
            if (u.asks[n] > 0) needed[n] = letters_each;
    for (int n = 1; n <= lesson_count; ++n) set.weak[n] = needed[n] > 0;
    // Fewer sentences first, then those not used lately, then the seed's order.
    auto better = [&](uint16_t a, uint16_t b, long gain_a, long gain_b) {
        if (gain_a != gain_b) return gain_a > gain_b;
        if (holds(recent, a) != holds(recent, b)) return !holds(recent, a);
        const int la = pool.units[a].letters, lb = pool.units[b].letters;
        if (la != lb) return la < lb;
        return mix(a ^ seed) < mix(b ^ seed);
    };
    std::vector<uint16_t> picked;
    auto take = [&](uint16_t u) {
        picked.push_back(u);
        set.units.push_back(u);
        for (int n = 1; n <= lesson_count; ++n)
            needed[n] = std::max(0, needed[n] - pool.units[u].asks[n]);
    };
    for (int n : {11, 14}) { // a letter and a poem, each whole
        int best = -1;
        for (size_t i = 0; i < pool.units.size(); ++i) {
            const ReviewUnit& u = pool.units[i];
            if (!u.whole || u.asks[n] == 0 || needed[n] == 0) continue;
            if (best < 0 || better(uint16_t(i), uint16_t(best), 0, 0)) best = int(i);
        }
        if (best >= 0) take(uint16_t(best));
    }
    for (;;) {
        int best = -1;
        long best_gain = 0;
        for (size_t i = 0; i < pool.units.size(); ++i) {
            const ReviewUnit& u = pool.units[i];
            if (u.whole || holds(set.units, uint16_t(i))) continue;
            long gain = 0;
            for (int n = 1; n <= lesson_count; ++n) gain += std::min<int>(needed[n], u.asks[n]);
            if (gain == 0) continue;
            if (best < 0 || better(uint16_t(i), uint16_t(best), gain, best_gain)) {
                best = int(i);
                best_gain = gain;
            }
        }
        if (best < 0) break;
        take(uint16_t(best));
    }
    set.units.clear();
    // The sentences first, the letter and the poem after them.
    sort_stable(picked, [&](uint16_t a, uint16_t b) {
        return !pool.units[a].whole && pool.units[b].whole;
    });
    lay_out(pool, picked, set);
    return set.count > 0;
}

ReviewShare review_share(const ReviewPool& pool, const ReviewSet& set) {
    ReviewShare share;
    for (uint16_t u : set.units) {
        share.weak += letters_of(pool.units[u], set.weak);
        share.all += pool.units[u].letters;
    }
    return share;
}
