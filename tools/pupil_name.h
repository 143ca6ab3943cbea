// The pupil's name that every row holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes of the control character at s[i]: 1 for a C0 control or DEL, 2 for a C1 control
// as UTF-8 writes it (C2 80 to C2 9F), 0 for anything else.
size_t control_length(std::string_view s, size_t i);
constexpr size_t pupil_name_limit = 200;
// A pupil's name is refused when it is empty or only blanks, longer than the limit, not UTF-8
// or holds a control character.
bool pupil_name_valid(std::string_view name, std::string& error);
// A name the rule above accepts, made from one given elsewhere (a learning platform's name for
// its learner): control characters and bytes that are not UTF-8 become blanks, runs of blanks
// one, the ends trimmed, and the name cut to the limit between two characters; "pupil" when
// nothing is left.
std::string pupil_name_from(std::string_view name);
// The login name of the user running the program; empty when there is none.
std::string login_name();
