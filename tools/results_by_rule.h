// The last fields of a results row. by_rule: the capitals missed and the small letters made
// capital, by rule, as "missed day=2 sentence-start=1 made season=1" (either part left out
// when it has nothing; the field is empty for a perfect score and for rows with no score).
// in_text: what the text asked for, by rule, as "capitals day=3 sentence-start=4 small
// season=1": its capitals, and its small letters that tempt a capital (empty for rows with no
// score), so that what was right is known too.
#pragma once

#include "lessons/capital_rules.h"
#include "lessons/rule_counts.h"

#include <string>
#include <string_view>

std::string by_rule_field(const RuleTally* tally);
// False for a field not of that form; an empty field gives an empty tally.
bool parse_by_rule_field(std::string_view field, RuleTally& tally);

std::string in_text_field(const RuleCounts* counts);
bool parse_in_text_field(std::string_view field, RuleCounts& counts);
