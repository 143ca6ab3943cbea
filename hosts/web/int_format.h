// The browser build's vsnprintf: the program formats only whole numbers, characters and text
// (win_printf's formats are checked by the compiler), so the page needs none of the C library's
// printf, whose floating-point, wide-character and positional parts it would download.
#pragma once

#include <cstdarg>
#include <cstddef>

// As std::vsnprintf for the conversions d i u o x X c s and %, with the flags - 0 + space and #,
// a width and a precision (digits or *) and the lengths hh h l ll j z t. Any other conversion
// is copied as it stands.
int web_vsnprintf(char* s, std::size_t n, const char* format, va_list args);
