#include "base/number.h"

bool parse_bounded(std::string_view text, int low, int high, int& value) {
    if (text.empty()) return false;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Past the bound it stays past it: a long run of digits cannot wrap round into range.
        if (n <= high) n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return false;
    value = int(n);
    return true;
}
