// The class's names, for the pupil to take their own as the program starts (with a class list
// and results): twenty to a page in two columns, by keys, clicks and taps.
#pragma once

// Shows the names offered (lessons/results.h) until one is taken and its results can be kept;
// false when the pupil leaves with ESC instead.
bool pick_pupil();
