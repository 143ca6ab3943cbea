// Whole numbers read from text a person wrote: a command line, a page's address, a key
// script, a results file.
#pragma once

#include <string_view>

// Reads `text` as a whole number from `low` to `high`: decimal digits only (no sign, no
// blanks), leading zeros allowed, however many digits. False, with `value` left as it was,
// for anything else.
bool parse_bounded(std::string_view text, int low, int high, int& value);
