// Review, from the main menu: Practice on short paragraphs of sentences chosen for the rules
// the pupil has to review, with a few of a mastered rule that is due back; with nothing to
// review, it says so and offers the check of every rule instead. The check, for a new pupil
// or at the teacher's asking, is the same on sentences that cover every rule.
#pragma once

void review_run();
void review_check_run();
// No sentence used lately, as at the start of a run.
void review_reset();
