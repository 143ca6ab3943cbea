// Code page 437, the character set of the text screen, mapped to Unicode.
#pragma once

#include <cstdint>
#include <string>

char32_t cp437_to_unicode(uint8_t ch); // 0x00 maps to U+0000
std::string cp437_to_utf8(uint8_t ch); // 0x00 gives a blank
