// SHA-1 of a text: the hash that name-based UUIDs (version 5) are made with, and a short
// stable digest of a name. Not for secrets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

std::array<uint8_t, 20> sha1(std::string_view data);
