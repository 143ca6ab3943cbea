// The capitals of lesson and article files with the rule each one was given, for the
// checker's --explain and its warnings.
#pragma once

#include "lessons/capital_rules.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The words of a practice paragraph of lesson `lesson` whose capital only "a name" explains:
// for each line that has some, the index of the line and the words, as in "\"Jo\" is a capital
// only as a name".
// Capitals at (line, column) in `told`, which another finding names already, are left out.
std::vector<std::pair<int, std::string>>
capitals_only_a_name(const std::vector<std::string>& lines, int lesson,
                     const std::set<std::pair<int, int>>& told = {});

// A word with a capital (its letters and the apostrophes between them), and the rule of its
// first capital.
struct NamedCapital {
    int line, column; // of the first capital, in the lines given, from 0
    std::string word;
    CapitalRule rule;
};
std::vector<NamedCapital> capitals_with_rules(const std::vector<std::string>& lines, int lesson,
                                              TextKind kind);
// "sentence start (lesson 1)", "a name".
std::string capital_rule_words(CapitalRule rule);

// Lists each capital of the lesson (LEARN.N) or article (APPLY.N) file at `path` with its rule,
// as "FILE:LINE:COLUMN: Word: rule (lesson N)", then a count by rule. Returns 0, or 2 when the
// file cannot be read or its name says neither.
int explain_capitals(const std::string& path, std::FILE* out, std::FILE* err);
