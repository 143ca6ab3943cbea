// The answer key's last part: each capital with the rule that makes it one.
#pragma once

#include "lessons/capital_rules.h"

#include <string>
#include <vector>

// "Capitals by rule" and, for each part (numbered when there are several), its words with their
// rules, as lines wrapped to fit a printed page.
std::vector<std::string> rules_key(const std::vector<std::vector<std::string>>& parts, int lesson,
                                   TextKind kind);
