// The pickers' check marks as a short text, for a learning platform that keeps a few
// thousand characters between visits: "L1,3;P2;A" (the lessons done in Learn, in Practice,
// the articles done in Apply).
#pragma once

#include <string>
#include <string_view>

std::string marks_text();
// Sets the marks named in `text`; what cannot be read is left out.
void marks_from_text(std::string_view text);
