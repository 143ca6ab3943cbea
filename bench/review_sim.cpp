// A class over simulated weeks: scripted pupils, each with weak rules of their own, take the
// check of every rule on their first day, then each school day a lesson's Practice and a
// review, every paragraph's first try noted as the program notes it (the real classifier,
// pool, planner and mastery). Prints the share of a review's letters that belong to the
// pupil's weak rules, how soon a weak rule missed is reviewed, the miss rates on the weak rules
// week by week beside the same class without review, and the sentences met twice.
//
// Usage: review_sim [LESSONS_DIR] [PUPILS] [WEEKS]    (the source tree's LESSONS, 30, 6)
#include "base/ascii.h"
#include "lessons/mastery.h"
#include "lessons/review_plan.h"
#include "lessons/review_pool.h"
#include "lessons/review_recent.h"
#include "lessons/rule_counts.h"
#include "lessons/store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double weak_miss = 0.6;        // a weak rule's letters missed at the start
constexpr double other_miss = 0.01;      // any other rule's: a slip now and then
constexpr double floor_miss = 0.02;      // what practice brings a weak rule down to at best
constexpr double review_learns = 0.9;    // a weak rule's misses after a review paragraph of it
constexpr double practice_learns = 0.95; // and after a paragraph of Practice that has it
constexpr double still_weak = 0.15;      // a weak rule still missed more than this is still weak

struct Pupil {
    std::vector<int> weak;
    double miss[lesson_count + 1];
    Mastery mastery{};
    std::mt19937 rng;
    std::vector<std::vector<uint16_t>> reviews; // the units of each review, in order
    std::vector<uint16_t> recent;               // what the program keeps of them
    // A weak rule missed in Practice while it was still weak: the day of its first miss not yet
    // reviewed, and the reviews before it.
    std::map<int, std::pair<int, size_t>> missed_on;
};

bool is_weak(const Pupil& p, int n) {
    return std::find(p.weak.begin(), p.weak.end(), n) != p.weak.end();
}

double chance(Pupil& p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(p.rng);
}

// What the pupil makes of a paragraph: each capital put in unless it is missed, each small
// letter that tempts a capital made one now and then.
TextBlock attempt(Pupil& p, const TextBlock& answer, const CapitalMap& map) {
    TextBlock edited = answer;
    for (int i = 0; i < answer.line_count; ++i) {
        for (int c = 0; answer.lines[i][c]; ++c) {
            const char a = answer.lines[i][c];
            if (ascii_is_upper(a)) {
                const int n = capital_rule_lesson(map.rule[i][c]);
                const double m = n >= 1 ? p.miss[n] : other_miss;
                edited.lines[i][c] = chance(p) < m ? ascii_to_lower(a) : a;
            } else if (ascii_is_lower(a) && rule_reason_tempts(map.small[i][c])) {
                const int n = capital_reason_lesson(map.small[i][c]);
                const double m = n >= 1 ? p.miss[n] / 2 : 0;
                if (chance(p) < m) edited.lines[i][c] = ascii_to_upper(a);
            }
        }
    }
    return edited;
}

struct Week {
    long weak_met = 0, weak_missed = 0;
    // Over the reviews while a pupil still missed a weak rule: the letters of the pupil's weak
    // rules, of those still missed, and all the letters.
    long review_given = 0, review_weak = 0, review_all = 0;
};

struct Figures {
    std::vector<Week> weeks;
    long focus_letters = 0, all_letters = 0, first_week_weak = 0, first_week_all = 0;
    long reviews = 0, reviews_of_weak = 0, weak_letters = 0, letters = 0, weak_capitals = 0,
         capitals = 0;
    double lowest_share = 1;
    long repeats_in_review = 0, met_again_soon = 0, units = 0;
    std::vector<int> latencies, later_reviews;
    long never_reviewed = 0;
    double plan_us = 0;
};

// One paragraph's first try, noted; the pupil learns from what it shows.
void work(Pupil& p, const TextBlock& answer, const CapitalMap& map, int day, bool review,
          Figures& f, int week) {
    const TextBlock edited = attempt(p, answer, map);
    const RuleTally missed = rule_tally(edited, answer, map);
    const RuleCounts asked = rule_counts(answer, map);
    mastery_fold(p.mastery, day, review, missed, asked);
    for (int n : p.weak) {
        long met = 0, wrong = 0;
        for (int r = 1; r < capital_rule_count; ++r) {
            if (capital_rule_lesson(CapitalRule(r)) != n) continue;
            met += asked.capitals[r];
            wrong += missed.missed[r];
        }
        f.weeks[size_t(week)].weak_met += met;
        f.weeks[size_t(week)].weak_missed += wrong;
        if (wrong > 0 && !review && p.miss[n] > still_weak && !p.missed_on.count(n))
            p.missed_on[n] = {day, p.reviews.size()};
        if (met > 0)
            p.miss[n] =
                std::max(floor_miss, p.miss[n] * (review ? review_learns : practice_learns));
    }
}

void run_set(Pupil& p, const ReviewPool& pool, const ReviewSet& set, int day, Figures& f, int week,
             bool count) {
    for (int k = 0; k < set.count; ++k)
        work(p, set.paragraphs[k].text, set.paragraphs[k].map, day, true, f, week);
    if (!count) return;
    ++f.reviews;
    // The pupil's weak rules that they still miss: those their practice has not yet mended.
    std::vector<int> weak_now;
    for (int n : p.weak)
        if (p.miss[n] > still_weak) weak_now.push_back(n);
    long given = 0, weak = 0, all = 0, weak_caps = 0, caps = 0;
    for (uint16_t u : set.units) {
        const ReviewUnit& unit = pool.units[u];
        for (int n : p.weak) given += unit.asks[n];
        for (int n : weak_now) weak += unit.asks[n];
        all += unit.letters;
        for (size_t k = 0; k < unit.text.size(); ++k) {
            if (!ascii_is_upper(unit.text[k])) continue;
            ++caps;
            const int n = capital_rule_lesson(unit.rule_at(k));
            weak_caps += std::find(weak_now.begin(), weak_now.end(), n) != weak_now.end();
        }
    }
    const ReviewShare own = review_share(pool, set);
    f.focus_letters += own.weak;
    f.all_letters += own.all;
    if (week == 0) {
        f.first_week_weak += given;
        f.first_week_all += all;
    }
    if (!weak_now.empty()) {
        ++f.reviews_of_weak;
        f.weak_letters += weak;
        f.letters += all;
        f.weak_capitals += weak_caps;
        f.capitals += caps;
        if (all > 0) f.lowest_share = std::min(f.lowest_share, double(weak) / double(all));
        f.weeks[size_t(week)].review_given += given;
        f.weeks[size_t(week)].review_weak += weak;
        f.weeks[size_t(week)].review_all += all;
    }
    const std::set<uint16_t> distinct(set.units.begin(), set.units.end());
    f.repeats_in_review += long(set.units.size() - distinct.size());
    // Met again within the next few reviews of the same pupil.
    const size_t last = p.reviews.size();
    for (uint16_t u : set.units) {
        ++f.units;
        for (size_t back = 1; back <= 3 && back <= last; ++back) {
            const auto& before = p.reviews[last - back];
            if (std::find(before.begin(), before.end(), u) != before.end()) {
                ++f.met_again_soon;
                break;
            }
        }
    }
    p.reviews.push_back(set.units);
    for (int n : p.weak) {
        auto it = p.missed_on.find(n);
        if (it == p.missed_on.end() || !set.weak[n]) continue;
        f.latencies.push_back(day - it->second.first);
        f.later_reviews.push_back(int(p.reviews.size() - 1 - it->second.second));
        p.missed_on.erase(it);
    }
}

Figures simulate(const ReviewPool& pool, const std::vector<std::vector<TextBlock>>& lessons,
                 int pupils, int weeks, bool with_review) {
    Figures f;
    f.weeks.resize(size_t(weeks));
    std::mt19937 choose(20260309);
    static CapitalMap map;
    long plans = 0;
    for (int i = 0; i < pupils; ++i) {
        Pupil p;
        p.rng.seed(uint32_t(1000 + i));
        const int weak_count = 2 + i % 2;
        while (int(p.weak.size()) < weak_count) {
            const int n = 1 + int(choose() % lesson_count);
            if (!is_weak(p, n)) p.weak.push_back(n);
        }
        for (int n = 1; n <= lesson_count; ++n) p.miss[n] = is_weak(p, n) ? weak_miss : other_miss;
        const int first_day = mastery_day(2026, 3, 2); // a Monday
        int lesson_next = i % lesson_count;
        for (int d = 0; d < weeks * 7; ++d) {
            if (d % 7 >= 5) continue; // the weekend
            const int day = first_day + d, week = d / 7;
            if (d == 0 && with_review) {
                ReviewSet check;
                if (review_check_plan(pool, uint32_t(i), p.recent, check)) {
                    run_set(p, pool, check, day, f, week, false);
                    review_recent_add(p.recent, check);
                }
            }
            const auto& paragraphs = lessons[size_t(lesson_next)];
            for (const TextBlock& answer : paragraphs) {
                capital_rules_classify(answer, lesson_next + 1, TextKind::paragraph, map);
                work(p, answer, map, day, false, f, week);
            }
            lesson_next = (lesson_next + 1) % lesson_count;
            if (!with_review) continue;
            static ReviewSet set;
            const auto start = std::chrono::steady_clock::now();
            const bool planned = review_plan(pool, p.mastery, day, p.recent, set);
            f.plan_us += double(std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
            ++plans;
            if (!planned) continue;
            run_set(p, pool, set, day, f, week, true);
            review_recent_add(p.recent, set);
        }
        f.never_reviewed += long(p.missed_on.size());
    }
    if (plans) f.plan_us /= double(plans);
    return f;
}

double rate(const Week& w) {
    return w.weak_met ? 100.0 * double(w.weak_missed) / double(w.weak_met) : 0;
}

// "-" for a week without a review while a weak rule was still missed.
std::string share(const Week& w, long part) {
    if (w.review_all == 0) return "-";
    char s[16];
    std::snprintf(s, sizeof s, "%.1f%%", 100.0 * double(part) / double(w.review_all));
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : QUILLBY_SOURCE_DIR "/LESSONS";
    const int pupils = argc > 2 ? std::atoi(argv[2]) : 30;
    const int weeks = argc > 3 ? std::atoi(argv[3]) : 6;
    lessons_set_dir(dir);
    ReviewPool pool;
    const auto built = std::chrono::steady_clock::now();
    review_pool_build(pool);
    const double build_ms = double(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - built)
                                       .count()) /
                            1000.0;
    std::vector<std::vector<TextBlock>> lessons(lesson_count);
    for (int16_t n = 1; n <= lesson_count; ++n) {
        if (lesson_read(n) == 0) continue;
        for (int16_t k = 0; k < lesson.practice_count; ++k) {
            pad_block(lesson.practice[k]);
            lessons[size_t(n - 1)].push_back(lesson.practice[k]);
        }
    }
    std::printf("%zu sentences, poems and letters from %s, gathered in %.1f ms\n",
                pool.units.size(), dir.c_str(), build_ms);
    std::printf("%d pupils with 2 or 3 weak rules each, %d weeks of school days: a lesson's "
                "Practice and a review a day\n\n",
                pupils, weeks);
    const Figures with = simulate(pool, lessons, pupils, weeks, true);
    const Figures without = simulate(pool, lessons, pupils, weeks, false);
    std::printf("Reviews: %ld, each planned in %.0f us on average; %ld of them while the pupil "
                "still missed a weak rule\n",
                with.reviews, with.plan_us, with.reviews_of_weak);
    std::printf("Share of those reviews' letters (capitals and small letters that tempt one) of "
                "the weak rules the pupil still missed (%.0f%% of the time or more): %.1f%% (the "
                "lowest review %.1f%%); of their capitals alone %.1f%%\n",
                100.0 * still_weak,
                100.0 * double(with.weak_letters) / double(std::max(1L, with.letters)),
                100.0 * with.lowest_share,
                100.0 * double(with.weak_capitals) / double(std::max(1L, with.capitals)));
    std::printf("Share of the first week's reviews' letters of the pupils' weak rules: %.1f%%\n",
                100.0 * double(with.first_week_weak) / double(std::max(1L, with.first_week_all)));
    std::printf("Share of all reviews' letters of the rules each was for (those the pupil's rows "
                "showed missed): %.1f%%\n",
                100.0 * double(with.focus_letters) / double(std::max(1L, with.all_letters)));
    std::vector<int> lat = with.latencies;
    std::sort(lat.begin(), lat.end());
    const long same_day = std::count(lat.begin(), lat.end(), 0);
    const long first_review = std::count(with.later_reviews.begin(), with.later_reviews.end(), 0);
    const long next_review = std::count(with.later_reviews.begin(), with.later_reviews.end(), 1);
    std::printf("A weak rule missed in Practice is reviewed: the same day %ld of %zu times, "
                "median %d days after, at most %d; by the first review after the miss %ld times, "
                "by the next %ld, later %ld; %ld misses not reviewed by the end\n",
                same_day, lat.size(), lat.empty() ? 0 : lat[lat.size() / 2],
                lat.empty() ? 0 : lat.back(), first_review, next_review,
                long(lat.size()) - first_review - next_review, with.never_reviewed);
    std::printf("Sentences met twice in one review: %ld; met again within the pupil's next 3 "
                "reviews: %ld of %ld (%.1f%%)\n\n",
                with.repeats_in_review, with.met_again_soon, with.units,
                100.0 * double(with.met_again_soon) / double(std::max(1L, with.units)));
    std::printf("      weak rules missed,               while one is still missed, of "
                "the reviews' letters:\n");
    std::printf("Week  with review  without (nor the check)  of the weak rules  of those still "
                "missed\n");
    for (int w = 0; w < weeks; ++w) {
        const Week& week = with.weeks[size_t(w)];
        std::printf("%4d  %10.1f%%  %22.1f%%  %17s  %22s\n", w + 1, rate(week),
                    rate(without.weeks[size_t(w)]), share(week, week.review_given).c_str(),
                    share(week, week.review_weak).c_str());
    }
    return with.repeats_in_review == 0 ? 0 : 1;
}
