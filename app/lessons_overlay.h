// A teacher's lesson files over the built-in ones, for the browser page: a teacher may give
// one changed lesson and keep the rest.
#pragma once

#include <string>

// Puts in `dir` each lesson and article file of `over`, or of `base` where `over` has none.
void lessons_overlay(const std::string& base, const std::string& over, const std::string& dir);
