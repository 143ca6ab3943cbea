// SHA-1 of a text: the hash that name-based UUIDs (version 5) are made with, and a short
// stable digest of a name. Not for secrets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

std::array<uint8_t, 20> sha1(std::string_view data);
// The first `bytes` of the SHA-1 of `data` as lower-case hex digits: a short stable digest.
std::string sha1_hex(std::string_view data, size_t bytes);
// A byte as two lower-case hex digits.
std::string hex_byte(uint8_t byte);
