// The answer key's last part: each capital with the rule that makes it one.
#pragma once

#include "lessons/capital_rules.h"

#include <cstddef>
#include <string>
#include <vector>

// What the key lists, and how.
struct RulesKeyForm {
    size_t width = 76;          // lines wrapped to fit a printed page; 0: one line for each part
    bool without_title = false; // an article's title line left out, when the sheet is headed by it
};

// "Capitals by rule" and, for each part (numbered when there are several), its words with their
// rules.
std::vector<std::string> rules_key(const std::vector<std::vector<std::string>>& parts, int lesson,
                                   TextKind kind, RulesKeyForm form = {});
