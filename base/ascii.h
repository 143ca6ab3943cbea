// Letters and digits as the program tells them: A to Z, a to z and 0 to 9 of ASCII only,
// whatever the locale says. The C library's tests follow the locale: under some (Turkish)
// toupper keeps 'i', and under others isalpha takes the bytes of code page 437 above 0x7F for
// letters of the locale's own character set. Any character type will do: char, a byte of
// code page 437, a key code or a Unicode code point.
#pragma once

#include <concepts>

template <std::integral C> constexpr bool ascii_is_upper(C c) {
    return c >= 'A' && c <= 'Z';
}

template <std::integral C> constexpr bool ascii_is_lower(C c) {
    return c >= 'a' && c <= 'z';
}

template <std::integral C> constexpr bool ascii_is_letter(C c) {
    return ascii_is_upper(c) || ascii_is_lower(c);
}

template <std::integral C> constexpr bool ascii_is_digit(C c) {
    return c >= '0' && c <= '9';
}

template <std::integral C> constexpr bool ascii_is_alnum(C c) {
    return ascii_is_letter(c) || ascii_is_digit(c);
}

// The capital of a small letter; anything else as it is.
template <std::integral C> constexpr C ascii_to_upper(C c) {
    return ascii_is_lower(c) ? C(c - 'a' + 'A') : c;
}

// The small letter of a capital; anything else as it is.
template <std::integral C> constexpr C ascii_to_lower(C c) {
    return ascii_is_upper(c) ? C(c - 'A' + 'a') : c;
}
