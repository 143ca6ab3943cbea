// The last field of a results row: the capitals missed and the small letters made capital,
// by rule, as "missed day=2 sentence-start=1 made season=1" (either part left out when it has
// nothing; the field is empty for a perfect score and for rows with no score).
#pragma once

#include "lessons/capital_rules.h"

#include <string>
#include <string_view>

std::string by_rule_field(const RuleTally* tally);
// False for a field not of that form; an empty field gives an empty tally.
bool parse_by_rule_field(std::string_view field, RuleTally& tally);
