// A pupil's mastery of each rule from their rows, and as a short text for a learning platform
// that keeps a few thousand characters between visits.
#pragma once

#include "lessons/mastery.h"
#include "lessons/review_recent.h"
#include "tools/results_read.h"

#include <string>
#include <string_view>
#include <vector>

// Folds one row, in the order the rows were written; rows written before the in_text column
// (or with it unread) tell nothing. A row that begins a review or a check (its first
// paragraph's first try) adds to `starts` what its plan was made from.
void mastery_fold_row(Mastery& mastery, const ResultRow& row,
                      std::vector<ReviewStart>* starts = nullptr);

// "M4=52.60.9534.9530.3.12,7=...": for each lesson's rule met, its sums, its days, its streak
// and how far its sentences have gone in reviews, among the other parts of a platform's text.
std::string mastery_text(const Mastery& mastery);
// Reads the part back; what cannot be read is left out. A text without it gives none.
Mastery mastery_from_text(std::string_view text);
