// Text from a file or a command line, made safe to show: on a terminal, in a web page, and
// lined up in columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence at s[i] (its code point in `cp`), 0 when the
// bytes there are not one.
size_t utf8_sequence(std::string_view s, size_t i, uint32_t& cp);
// A control character (C0, DEL, C1) or one that turns the direction of the text around it
// (the embeddings, overrides and isolates, and the marks of direction).
bool shown_text_unsafe(uint32_t cp);
// For a terminal: each unsafe character and each byte that is not UTF-8 becomes '?'.
std::string terminal_safe(std::string_view s);
// For a web page: the markup characters escaped, each unsafe character and each byte that is
// not UTF-8 the replacement character.
std::string html_escaped(std::string_view s);
// The columns a terminal gives a terminal_safe text: two for a wide character (CJK, most
// emoji), none for a combining mark, one for the rest.
size_t display_width(std::string_view s);
