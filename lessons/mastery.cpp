/*
 * Keeps a fading tally of letters right and letters met for each lesson, and reads from it how
 * well the rule is known and when it should come back. mastery_fold is the one place where an
 * attempt changes a tally; the state, percent, interval and due functions work from a tally
 * without changing it. The run's own tally and today's day are shared state here. mastery_note
 * folds into them, and results_arrive has to run before a fold or a look, because mastery_set
 * replaces the whole tally.
 */
#include "lessons/mastery.h"

#include <algorithm>

namespace {

constexpr uint32_t weight_of_before = 7; // in tenths: each earlier attempt weighs 7 in 10
constexpr uint32_t tenths_limit = 60000; // far above what the weighting lets a sum reach
constexpr uint8_t streak_limit = 15;

Mastery run_mastery;
int32_t today = 0;

// The lesson a rule's or a reason's letters count for; 0 for none (a name of no kind).
int lesson_of(CapitalRule rule) {
    return capital_rule_lesson(rule);
}
int lesson_of(SmallReason reason) {
    return capital_reason_lesson(reason);
}

bool a_lesson(int n) {
    return n >= 1 && n <= lesson_count;
}

// Fades the old sum, rounding to the nearest tenth, then adds the new letters at 10 tenths each.
// With 67 before and 3 letters now: (469 + 5) / 10 = 47, plus 30 gives 77.
uint16_t weighed(uint16_t before, int now) {
    const uint32_t sum = (uint32_t(before) * weight_of_before + 5) / 10 + uint32_t(now) * 10;
    return uint16_t(std::min(sum, tenths_limit));
}

// The stored days are 16 bits wide, so a day outside their range is held at the nearer end instead
// of wrapping.
uint16_t as_day(int32_t day) {
    return uint16_t(std::clamp<int32_t>(day, 0, 65535));
}

} // namespace

int32_t mastery_day(int year, int month, int day) {
    // Days from the civil date, counted from 1970-01-01, then moved to 2000-01-01.
    year -= month <= 2;
    // The year is taken to start in March, so a leap day falls at its end. Eras are blocks of 400
    // years, and the -399 makes the division round down for negative years.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int32_t from_1970 = era * 146097 + doe - 719468;
    // 2000-01-01 gives 10957 from the line above, and so day 1.
    return std::max<int32_t>(1, from_1970 - 10957 + 1);
}

int32_t mastery_day_of(std::string_view time) {
    auto number = [&](size_t at, size_t n, int& value) {
        value = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (i >= time.size() || time[i] < '0' || time[i] > '9') return false;
            value = value * 10 + (time[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    // The length is tested first, which makes time[4] and time[7] valid to read. What follows the
    // tenth character is not looked at.
    if (time.size() < 10 || time[4] != '-' || time[7] != '-' || !number(0, 4, y) ||
        !number(5, 2, m) || !number(8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    return mastery_day(y, m, d);
}

bool mastery_counts(Activity activity, int attempt) {
    switch (activity) {
    case Activity::practice:
    case Activity::apply:
    case Activity::review:
    case Activity::placement: return attempt == 1;
    case Activity::learn:
    case Activity::corrections: return false;
    }
    return false;
}

bool mastery_reviews(Activity activity) {
    return activity == Activity::review || activity == Activity::placement;
}

void mastery_fold(Mastery& mastery, int32_t day, bool review, const RuleTally& missed,
                  const RuleCounts& in_text) {
    // Several rules and reasons can share a lesson, so the letters are summed by lesson first and
    // each lesson is weighed once per attempt.
    int seen[lesson_count + 1] = {}, wrong[lesson_count + 1] = {};
    for (int r = 1; r < capital_rule_count; ++r) {
        const int n = lesson_of(CapitalRule(r));
        if (!a_lesson(n)) continue;
        seen[n] += in_text.capitals[r];
        wrong[n] += missed.missed[r];
    }
    for (int r = 1; r < capital_reason_count; ++r) {
        const int n = lesson_of(SmallReason(r));
        if (!a_lesson(n)) continue;
        // A plain word made capital is not among the tempting words a text counts: it is met
        // where it is made capital.
        seen[n] += rule_reason_tempts(SmallReason(r)) ? in_text.tempting[r] : missed.wrong[r];
        wrong[n] += missed.wrong[r];
    }
    for (int n = 1; n <= lesson_count; ++n) {
        // A lesson the text did not call on keeps its sums, day and streak: they fade by attempts
        // that meet the rule, not by time.
        if (seen[n] <= 0) continue;
        RuleMastery& rule = mastery.rules[n];
        const int right = std::max(0, seen[n] - wrong[n]);
        rule.right = weighed(rule.right, right);
        // Wrong letters can outnumber those counted as met, so the larger number is used. The
        // outer max keeps seen from falling below right, which holds the percent to 100 and the
        // missed sum at 0 or more.
        rule.seen = std::max(rule.right, weighed(rule.seen, std::max(seen[n], wrong[n])));
        const uint16_t on = as_day(day);
        if (wrong[n] > 0) {
            // This compares with the previous last_day, so last_day may be written only
            // afterwards. A second clean attempt on one day adds nothing, but the first clean one
            // after a miss starts the streak at 1 even on the same day.
            rule.missed_day = on;
            rule.streak = 0;
        } else if (on != rule.last_day || rule.streak == 0) {
            rule.streak = uint8_t(std::min<int>(rule.streak + 1, streak_limit));
        }
        rule.last_day = on;
        if (review) rule.reviewed = uint16_t(std::min<int>(rule.reviewed + seen[n], 65535));
    }
}

// Cross-multiplied to stay in whole numbers: 18 of 20 gives 180 against 180 and passes. One letter
// an attempt, all right, makes seen 10, 17, then 22, so the rule is mastered at the third.
RuleState mastery_state(const RuleMastery& rule) {
    if (rule.seen == 0) return RuleState::unseen;
    if (uint32_t(rule.right) * 10 < uint32_t(rule.seen) * 9) return RuleState::review;
    return rule.seen >= 20 ? RuleState::mastered : RuleState::learning;
}

int mastery_percent(const RuleMastery& rule) {
    if (rule.seen == 0) return -1;
    return int((uint32_t(rule.right) * 100 + rule.seen / 2) / rule.seen);
}

int mastery_missed(const RuleMastery& rule) {
    return int(rule.seen) - int(rule.right);
}

// Streaks of 0 and 1 both give 1 day, 4 gives 8, and 6 or more give 32.
int mastery_interval(const RuleMastery& rule) {
    return 1 << std::min<int>(std::max<int>(rule.streak, 1) - 1, 5);
}

// A day of 0 on either side means no date, and then nothing is due. With a streak of 3 last met on
// day 100, the rule is due from day 104.
bool mastery_due(const RuleMastery& rule, int32_t on) {
    return mastery_state(rule) == RuleState::mastered && on > 0 && rule.last_day > 0 &&
           on - rule.last_day >= mastery_interval(rule);
}

// The lesson number is cast straight to a CapitalRule, so the rules must be numbered as their
// lessons are.
const char* mastery_rule_key(int number) {
    return capital_rule_key(CapitalRule(number));
}

const char* mastery_rule_label(int number) {
    return capital_rule_label(CapitalRule(number), 2);
}

// The reference is to the live tally, so later folds show through it.
const Mastery& mastery_now() {
    results_arrive();
    return run_mastery;
}

void mastery_set(const Mastery& mastery) {
    run_mastery = mastery;
}

void mastery_note(const ResultRecord& r) {
    if (!r.by_rule || !r.in_text || !mastery_counts(r.activity, r.attempt)) return;
    results_arrive(); // the rows before this run come first
    mastery_fold(run_mastery, today, mastery_reviews(r.activity), *r.by_rule, *r.in_text);
}

void mastery_set_today(int32_t day) {
    today = day;
}

int32_t mastery_today() {
    return today;
}

void mastery_reset() {
    run_mastery = {};
    today = 0;
}
