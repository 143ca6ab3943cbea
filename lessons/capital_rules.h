// Why each capital of a paragraph or an article is one: the rule that makes it a capital, and,
// for a small letter made capital, why it stays small. The inputs are plain (the text in its
// correct form, the lesson it belongs to), so the program and the teachers' tools share it.
//
// A capital gets its rule from what the text shows:
// - tables of words: the word I and its short forms, days, months (May only beside a date
//   word or a number), holidays, titles (Dr., Aunt) and family words used as names (Mom,
//   Gran), sacred names, languages and the words made from a place's name (Kenyan), countries,
//   continents, states and parts of the country (the South);
// - the words of a name together: the last word of a run of capitalised words names its kind
//   for the words before it (Main Street, Carver Library, Garden Club, Hudson River, Earth
//   Day); a first word Mount or Lake makes the run a mountain or a lake; after a title (Mr.,
//   Aunt) the rest of the run is a person's name; a run followed by ", Ohio" is a city, one
//   followed by ", a soccer team" or "is the longest river" is that kind;
// - cues around a name: "a book called", "we sang" start a title, as does a quotation whose
//   words are capitalised as a title's; "named", "my friend", "our cat" a person's or a pet's
//   name; "plays for the" a team; "in" a place; a kind of thing after it (Zingo lemonade) a
//   brand;
// - position: a letter's greeting, closing and signature; the first word of a quotation; the
//   first word of each line of a poem; an article's title line; the first word of a sentence;
// - the lesson: in a lesson about a kind of name, a capital nothing else explains is that kind.
// What is left is "a name".
//
// Where two rules apply, a rule of the lesson's own wins. Otherwise the first in this order:
// the word I; a title after a cue; a name by its table or its run; a letter's greeting,
// closing or signature; a quotation's first word; a poem's line start; an article's title
// line; a sentence start; a person's or a pet's name after a cue; the lesson's kind of name; a
// name.
#pragma once

#include <cstdint>
#include <string>

#include "lessons/store.h"

enum class CapitalRule : uint8_t {
    none, // not a capital
    sentence_start,
    pronoun_i,
    person,
    day,
    month,
    holiday,
    street,
    city_state,
    country,
    building,
    letter,
    title,
    quotation,
    poem_line,
    person_title,
    organization,
    landform,
    brand,
    sacred,
    language, // the rules above are lessons 1 to 20, in order
    name,     // a name of no kind the text shows
    // The other kinds the lessons teach, apart so that a reason names the right one. A results
    // file names rules by key, so new ones go at the end.
    pet,         // lesson 3
    region,      // 8: the South
    continent,   // 9
    ocean,       // 9: oceans and seas
    closing,     // 11: the first word of a letter's closing
    signature,   // 11: the name signed
    family_name, // 15: Mom, Grandpa used as a name
    mountain,    // 17
    river,       // 17
    lake,        // 17
    desert,      // 17
    island,      // 17
    nationality, // 20: Kenyan, Italian food
};
constexpr int capital_rule_count = int(CapitalRule::nationality) + 1;

// Why a small letter stays small.
enum class SmallReason : uint8_t {
    none, // a capital in the text
    season,
    family_word, // my mom, the mayor
    direction,
    title_small_word, // a, of, the inside a title
    day_word,         // today, weekend
    not_a_name,
};
constexpr int capital_reason_count = int(SmallReason::not_a_name) + 1;

// For an article the first line is its title.
enum class TextKind : uint8_t { paragraph, article };

struct CapitalMap {
    CapitalRule rule[block_capacity][line_capacity + 1];
    SmallReason small[block_capacity][line_capacity + 1];
};

// Every cell of `text` (lines as loaded or filled with blanks) given its rule or reason.
// lesson: 1 to 20 for a practice paragraph, 0 when it belongs to no lesson.
void capital_rules_classify(const TextBlock& text, int lesson, TextKind kind, CapitalMap& out);

// The lesson that teaches a rule or a reason; 0 for "a name" and for none.
int capital_rule_lesson(CapitalRule rule);
int capital_reason_lesson(SmallReason reason);
// A short name for a results file and a report: "day", "sentence-start".
const char* capital_rule_key(CapitalRule rule);
const char* capital_reason_key(SmallReason reason);
// The same read back; false for a key that is not known.
bool capital_rule_from_key(const std::string& key, CapitalRule& rule);
bool capital_reason_from_key(const std::string& key, SmallReason& reason);
// What was missed, counted: "day of the week" for 1, "days of the week" for more; and what
// was made capital: "season" for 1, "seasons" for more.
const char* capital_rule_label(CapitalRule rule, int count);
const char* capital_reason_label(SmallReason reason, int count);
// The reason as a child reads it, with the lesson that teaches it, in at most 40 characters:
// "Lesson 4: Days of the week get capitals."
std::string capital_rule_reason(CapitalRule rule);
std::string capital_reason_text(SmallReason reason);

// The capitals missed and the small letters made capital, by rule and reason.
struct RuleTally {
    int16_t missed[capital_rule_count];
    int16_t wrong[capital_reason_count];
};
RuleTally capital_tally(const TextBlock& edited, const TextBlock& answer, int lesson,
                        TextKind kind);
bool capital_tally_empty(const RuleTally& tally);
// "Missed: 2 days, 1 sentence start", cut to fit `width` characters; the rules of `lesson`
// first, so that the rule being practised is never the one left out.
std::string capital_tally_message(const RuleTally& tally, int width, int lesson_number = 0);
// The reason for the cell at (line, column) of a working copy against its answer: empty when
// the cell is right.
std::string capital_cell_reason(const TextBlock& edited, const TextBlock& answer, int lesson,
                                TextKind kind, int16_t line, int16_t column);
