// Readers of the short integer fields of RINEX lines, inlined for the body walkers that call them on
// every line. Same rule as parse_int: white space around, an optional sign, decimal digits only.
#pragma once
#include <optional>
#include <string_view>

#include "base/numbers.hpp"
#include "base/text.hpp"

namespace kelvora::engine {

// Integer field; nothing when it is empty, blank or not a plain integer.
inline std::optional<long long> read_int_field(std::string_view s) noexcept {
    std::size_t b = 0, e = s.size();
    while (b < e && is_ws(s[b])) ++b;
    while (e > b && is_ws(s[e - 1])) --e;
    if (b == e) return std::nullopt;
    bool neg = s[b] == '-';
    if (s[b] == '+' || s[b] == '-') ++b;
    if (b == e) return std::nullopt;
    if (e - b > 18) {  // long fields: the general reader knows the limits of int64
        auto v = parse_int(s);
        if (!v) return std::nullopt;
        return static_cast<long long>(*v);
    }
    long long v = 0;
    for (std::size_t i = b; i < e; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return neg ? -v : v;
}

// Flag and count fields of an epoch line: blank or missing is 0, anything unreadable is 0.
inline int read_flag_field(std::string_view s) noexcept {
    auto v = read_int_field(s);
    if (!v || *v > 2147483647LL || *v < -2147483647LL) return 0;
    return static_cast<int>(*v);
}

}  // namespace kelvora::engine
