// A pupil's mastery of each rule from their rows, and as a short text for a learning platform
// that keeps a few thousand characters between visits.
#pragma once

#include "lessons/mastery.h"
#include "tools/results_read.h"

#include <string>
#include <string_view>

// Folds one row, in the order the rows were written; rows written before the in_text column
// (or with it unread) tell nothing.
void mastery_fold_row(Mastery& mastery, const ResultRow& row);

// "M4=52.60.9534.9530.3.12,7=...": for each lesson's rule met, its sums, its days, its streak
// and how far its sentences have gone in reviews, among the other parts of a platform's text.
std::string mastery_text(const Mastery& mastery);
// Reads the part back; what cannot be read is left out. A text without it gives none.
Mastery mastery_from_text(std::string_view text);
