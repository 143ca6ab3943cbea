// What the rules of capital_rules.h are called and what a child is told about them: their
// keys in a results file, their labels in a count, their reasons on the message row; and the
// misses of a working copy counted by rule.
#include "lessons/capital_rules.h"

#include "base/ascii.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// A reason is read by a child of 7 on the message row: at most 40 characters with its lesson,
// saying what makes the word a capital, never a rule's name alone.
// The texts in place, not pointers to them, which compress poorly.
struct RuleText {
    // Each array size counts the closing zero, so a key holds at most 15 characters, and a longer
    // text does not compile.
    char key[16]; // as a results file keeps it: never renamed, new ones added
    char one[20];
    char many[20];
    // Kept without its lesson, which with_lesson puts in front. Within the 40 characters of the
    // row, that leaves 30 for a rule of lessons 1 to 9 and 29 from lesson 10 on; only a text with
    // lesson 0 may use all 36.
    char reason[37];
    // 0 when no lesson teaches the rule; the reason then stands alone.
    int8_t lesson;
};
// By CapitalRule, none first.
constexpr RuleText rule_texts[capital_rule_count] = {
    {"", "", "", "", 0},
    {"sentence-start", "sentence start", "sentence starts", "Sentences start with capitals.", 1},
    {"i", "word I", "words I", "The word I is a capital.", 2},
    {"person", "name of a person", "names of people", "Names of people get capitals.", 3},
    {"day", "day", "days", "Days of the week get capitals.", 4},
    {"month", "month", "months", "Months get capital letters.", 5},
    {"holiday", "holiday", "holidays", "Holidays get capital letters.", 6},
    {"street", "street", "streets", "Street names get capitals.", 7},
    {"city-state", "city or state", "cities or states", "Cities and states are names.", 8},
    {"country", "country", "countries", "Countries get capital letters.", 9},
    {"building", "building", "buildings", "Building names get capitals.", 10},
    {"letter", "greeting", "greetings", "Dear and a name get capitals.", 11},
    {"title", "title word", "title words", "Title words get capitals.", 12},
    {"quotation", "quotation start", "quotation starts", "Quotes start with a capital.", 13},
    {"poem-line", "poem line", "poem lines", "Poem lines get capitals.", 14},
    {"person-title", "title like Dr.", "titles like Dr.", "Titles like Dr. get capitals.", 15},
    {"organization", "club or group", "clubs or groups", "Names of groups get capitals.", 16},
    {"landform", "place name", "place names", "Place names get capitals.", 17},
    {"brand", "brand name", "brand names", "Brand names get capitals.", 18},
    {"sacred", "sacred name", "sacred names", "Sacred names get capitals.", 19},
    {"language", "language", "languages", "Languages get capitals.", 20},
    {"name", "name", "names", "A name starts with a capital letter.", 0},
    {"pet", "pet's name", "pets' names", "Names of pets get capitals.", 3},
    {"region", "part of a country", "parts of a country", "A part of a country is a name.", 8},
    {"continent", "continent", "continents", "Continents get capitals.", 9},
    {"ocean", "ocean or sea", "oceans or seas", "Oceans and seas get capitals.", 9},
    {"closing", "closing", "closings", "Closings start with capitals.", 11},
    {"signature", "name signed", "names signed", "Sign your name with capitals.", 11},
    {"family-as-name", "name like Mom", "names like Mom", "It is used as a name here.", 15},
    {"mountain", "mountain", "mountains", "Mountain names get capitals.", 17},
    {"river", "river", "rivers", "River names get capitals.", 17},
    {"lake", "lake", "lakes", "Lake names get capitals.", 17},
    {"desert", "desert", "deserts", "Desert names get capitals.", 17},
    {"island", "island", "islands", "Island names get capitals.", 17},
    {"nationality", "word from a place", "words from places", "It comes from a place's name.", 20},
};

// The same for the words that stay small, with sizes fitted to this table: "title-small-word"
// fills its key and "words like mom after my" its label to the last character.
struct ReasonText {
    char key[17];
    char one[24];
    char many[24];
    char reason[32];
    int8_t lesson;
};
// Looked up by the number of the SmallReason, so the rows must keep the order of that enum. A row
// left out at the end would compile and give empty texts.
constexpr ReasonText reason_texts[capital_reason_count] = {
    {"", "", "", "", 0},
    {"season", "season", "seasons", "Seasons stay small.", 5},
    {"family-word", "word like mom after my", "words like mom after my",
     "After my or the, it is small.", 15},
    {"direction", "direction", "directions", "Directions stay small.", 8},
    {"title-small-word", "small word in a title", "small words in titles",
     "Words like of stay small.", 12},
    {"day-word", "word like today", "words like today", "Today and weekend stay small.", 4},
    {"not-a-name", "word not a name", "words not names", "This word is not a name here.", 3},
};

// Day, of lesson 4, gives "Lesson 4: Days of the week get capitals.", which is exactly 40
// characters.
std::string with_lesson(int lesson, const char* text) {
    if (lesson == 0) return text;
    return "Lesson " + std::to_string(lesson) + ": " + text;
}

} // namespace

// The classifier asks this too: among the rules that explain a capital it prefers one whose lesson
// is the current one, so a number changed in the table also changes which rule a letter is put
// down to.
int capital_rule_lesson(CapitalRule rule) {
    return rule_texts[int(rule)].lesson;
}

int capital_reason_lesson(SmallReason reason) {
    return reason_texts[int(reason)].lesson;
}

// Points into the constant table, so it stays valid and is not to be freed.
const char* capital_rule_key(CapitalRule rule) {
    return rule_texts[int(rule)].key;
}

const char* capital_reason_key(SmallReason reason) {
    return reason_texts[int(reason)].key;
}

// The search starts at 1, so the empty key of none is never matched. For an unknown key `rule` is
// left as it was, and only the result tells.
bool capital_rule_from_key(const std::string& key, CapitalRule& rule) {
    for (int r = 1; r < capital_rule_count; ++r) {
        if (key == rule_texts[r].key) {
            rule = CapitalRule(r);
            return true;
        }
    }
    return false;
}

bool capital_reason_from_key(const std::string& key, SmallReason& reason) {
    for (int r = 1; r < capital_reason_count; ++r) {
        if (key == reason_texts[r].key) {
            reason = SmallReason(r);
            return true;
        }
    }
    return false;
}

// Only a count of 1 takes the singular; 0 takes the plural.
const char* capital_rule_label(CapitalRule rule, int count) {
    return count == 1 ? rule_texts[int(rule)].one : rule_texts[int(rule)].many;
}

const char* capital_reason_label(SmallReason reason, int count) {
    return count == 1 ? reason_texts[int(reason)].one : reason_texts[int(reason)].many;
}

std::string capital_rule_reason(CapitalRule rule) {
    return with_lesson(capital_rule_lesson(rule), rule_texts[int(rule)].reason);
}

std::string capital_reason_text(SmallReason reason) {
    return with_lesson(capital_reason_lesson(reason), reason_texts[int(reason)].reason);
}

// Compares the two texts cell by cell, so each letter must stand in the same place in both. The
// rules are worked out on the answer alone, as the edited text's capitals may be the wrong ones.
// It counts letters, not words.
RuleTally capital_tally(const TextBlock& edited, const TextBlock& answer, int lesson_number,
                        TextKind kind) {
    RuleTally tally{};
    static CapitalMap map; // large; the program runs one activity at a time
    capital_rules_classify(answer, lesson_number, kind, map);
    for (int i = 0; i < edited.line_count && i < answer.line_count; ++i) {
        for (int c = 0; c < line_capacity; ++c) {
            char a = answer.lines[i][c], e = edited.lines[i][c];
            if (a == '\0' || e == '\0') break;
            // Only the same letter in small is a missed capital; a different letter in its place
            // is not counted.
            if (ascii_is_upper(a) && ascii_is_lower(e) && ascii_to_lower(a) == e &&
                map.rule[i][c] != CapitalRule::none)
                ++tally.missed[int(map.rule[i][c])];
            if (ascii_is_lower(a) && ascii_is_upper(e) && map.small[i][c] != SmallReason::none)
                ++tally.wrong[int(map.small[i][c])];
        }
    }
    return tally;
}

// True only when there are neither missed capitals nor wrong ones.
bool capital_tally_empty(const RuleTally& tally) {
    return std::all_of(std::begin(tally.missed), std::end(tally.missed),
                       [](int16_t n) { return n == 0; }) &&
           std::all_of(std::begin(tally.wrong), std::end(tally.wrong),
                       [](int16_t n) { return n == 0; });
}

// For width 40 and lesson 4, with one day and three sentence starts missed, the day comes first as
// the lesson's own: "Missed: 1 day, 3 sentence starts", 32 characters. With two wrong capitals, ";
// 2 to make small" would make it 49, so it is left off.
std::string capital_tally_message(const RuleTally& tally, int width, int lesson_number) {
    // The lesson's own rules first, then the most missed: a key of (not own, minus the count).
    std::vector<std::pair<std::pair<bool, int>, int>> missed;
    int wrong = 0;
    // With lesson number 0 no rule is the lesson's own, and the count alone decides. Equal counts
    // fall back on the rule's number, the last part of the entry.
    for (int r = 1; r < capital_rule_count; ++r)
        if (tally.missed[r])
            missed.push_back(
                {{lesson_number == 0 || capital_rule_lesson(CapitalRule(r)) != lesson_number,
                  -tally.missed[r]},
                 r});
    for (int r = 1; r < capital_reason_count; ++r) wrong += tally.wrong[r];
    // An insertion sort: at most one entry for each rule, and far less code than std::sort.
    for (size_t i = 1; i < missed.size(); ++i)
        for (size_t j = i; j > 0 && missed[j] < missed[j - 1]; --j)
            std::swap(missed[j], missed[j - 1]);
    std::string out = missed.empty() ? "Missed: none" : "Missed:";
    int left = 0; // capitals not yet told
    for (const auto& [order, rule] : missed) left -= order.second;
    // The rules that fit, in that order; the others counted at the end.
    for (const auto& [order, rule] : missed) {
        // The count was stored negative so that the largest sorts first.
        int n = -order.second;
        // "Missed:" is 7 characters, so anything longer already has an item and needs a comma.
        std::string item = std::string(out.size() > 7 ? ", " : " ") + std::to_string(n) + " " +
                           capital_rule_label(CapitalRule(rule), n);
        // Room kept for the ", 3 more" that must follow if this item is taken and others are not.
        // A rule passed over stays in `left`, so it is counted here and at the end.
        size_t rest = left > n ? (", " + std::to_string(left - n) + " more").size() : 0;
        // A rule of the lesson's that does not fit is not passed over for another one.
        if (out.size() + item.size() + rest > size_t(width)) {
            // Another rule is skipped, as a later one with a shorter label may still fit.
            if (!order.first) break;
            continue;
        }
        out += item;
        left -= n;
    }
    // When no rule fitted, this gives "Missed: 5 more".
    if (left) out += (out.size() > 7 ? ", " : " ") + std::to_string(left) + " more";
    if (wrong) {
        std::string extra = "; " + std::to_string(wrong) + " to make small";
        if (out.size() + extra.size() <= size_t(width)) out += extra;
    }
    return out;
}

// Classifies the whole text to explain one cell, since a word's rule depends on the words around
// it. An empty result means there is nothing to tell.
std::string capital_cell_reason(const TextBlock& edited, const TextBlock& answer, int lesson_number,
                                TextKind kind, int16_t line, int16_t column) {
    // Must come before the cells are read, as the position may lie outside the text.
    if (line < 0 || line >= answer.line_count || column < 0 || column >= line_capacity) return "";
    char a = answer.lines[line][column], e = edited.lines[line][column];
    // A right letter needs no reason, and leaving here spares the classifying.
    if (a == e) return "";
    static CapitalMap map;
    capital_rules_classify(answer, lesson_number, kind, map);
    // The answer's letter decides which kind of reason applies: a capital has a rule, a small
    // letter a reason to stay small.
    if (ascii_is_upper(a) && map.rule[line][column] != CapitalRule::none)
        return capital_rule_reason(map.rule[line][column]);
    if (ascii_is_lower(a) && map.small[line][column] != SmallReason::none)
        return capital_reason_text(map.small[line][column]);
    return "";
}
