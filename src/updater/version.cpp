// Release version comparison.
#include "updater/version.h"

#include <algorithm>
#include <limits>

namespace qn::updater {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Drops one leading "+", then reads decimal digits; a part that is empty, holds any non-digit or
// would overflow answers 0, so "+7" is 7 and "3rc1" is 0.
uint64_t part_value(std::string_view part) {
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return 0;
    uint64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return 0;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Checks before multiplying, so a part above 2^64-1 counts as 0 instead of wrapping.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return 0;  // not a u64
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::vector<uint64_t> version_parts(std::string_view v) {
    while (!v.empty() && is_space(v.front())) v.remove_prefix(1);
    while (!v.empty() && is_space(v.back())) v.remove_suffix(1);
    while (!v.empty() && (v.front() == 'v' || v.front() == 'V')) v.remove_prefix(1);
    std::vector<uint64_t> parts;
    size_t start = 0;
    // Every dot ends a part, so "1.2." gives [1, 2, 0] and an empty string gives [0].
    while (true) {
        size_t dot = v.find('.', start);
        parts.push_back(
            part_value(v.substr(start, dot == std::string_view::npos ? v.npos : dot - start)));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

bool is_newer_version(std::string_view latest, std::string_view current) {
    auto a = version_parts(latest);
    auto b = version_parts(current);
    // Missing parts count as 0, so "1.2" equals "1.2.0"; "1.10.0" against "1.9.3" is decided at
    // the second part, where 10 > 9.
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint64_t x = i < a.size() ? a[i] : 0;
        uint64_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

}  // namespace qn::updater
