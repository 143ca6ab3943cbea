/*
 * Hashes a text held whole in memory. The full 64-byte blocks are read straight from the caller's
 * bytes, and the padded end is built in a local buffer. Each block starts from the five-word state
 * the one before it left, so they must go in order.
 */
#include "base/sha1.h"

#include <cstring>

namespace {

// `n` must be 1 to 31: at 0 or 32 one of the shifts would be by the full width, which is
// undefined.
uint32_t rotl(uint32_t x, int n) {
    return x << n | x >> (32 - n);
}

// One 64-byte block into the state, as FIPS 180-4 gives the rounds.
void block(std::array<uint32_t, 5>& h, const uint8_t* p) {
    uint32_t w[80];
    // Built byte by byte, the words are big-endian on any machine.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 |
               uint32_t(p[4 * i + 2]) << 8 | uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        // From `e` upwards, so that each variable takes its neighbour's old value.
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

} // namespace

std::array<uint8_t, 20> sha1(std::string_view data) {
    std::array<uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    size_t whole = data.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64) block(h, bytes + at);
    // The last bytes, a one bit, zeros, and the length in bits as 64 bits, big-endian.
    uint8_t tail[128] = {};
    size_t rest = data.size() - whole;
    if (rest) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 and the length need 9 bytes: a rest of 55 just fills one block, 56 takes a second.
    size_t tail_size = rest < 56 ? 64 : 128;
    uint64_t bits = data.size() * 8;
    for (int i = 0; i < 8; ++i) tail[tail_size - 1 - size_t(i)] = uint8_t(bits >> (8 * i));
    for (size_t at = 0; at < tail_size; at += 64) block(h, tail + at);
    std::array<uint8_t, 20> out{};
    for (size_t i = 0; i < 20; ++i) out[i] = uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

std::string hex_byte(uint8_t byte) {
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 15]};
}

// Asking for more than 20 bytes gives the whole digest, 40 digits.
std::string sha1_hex(std::string_view data, size_t bytes) {
    const auto digest = sha1(data);
    std::string out;
    for (size_t i = 0; i < bytes && i < digest.size(); ++i) out += hex_byte(digest[i]);
    return out;
}
