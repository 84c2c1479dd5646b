// Reading of the 14-column value of an observation field, and of the other number texts of a file that
// follow the same rule: white space around is ignored; an optional sign, digits with an optional decimal
// point and fraction, an optional exponent introduced by e or E; the words inf, infinity and nan in any
// letter case; single underscores between digits. Anything else (asterisks of an overflowed field, a
// Fortran D exponent, two points) does not read.
//
// The value reader takes a fast path for the plain fixed-point texts that fill RINEX bodies (at most 15
// significant digits and 22 decimals: the quotient of two exact doubles, correctly rounded) and hands
// every other text to the general reader, so both give the same double for the same text.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora::engine {

// General reader of a number text by the rule above.
std::optional<double> read_number_text(std::string_view s) noexcept;

// Whole-number text: optional sign and decimal digits (underscores between digits), white space around.
std::optional<std::int64_t> read_whole_number_text(std::string_view s) noexcept;

namespace detail {
inline constexpr double POW10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr bool is_blank(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1C && c <= 0x1F); }
}  // namespace detail

// An observation value: nothing for a blank or unreadable field.
inline std::optional<double> read_observation_value(std::string_view s) noexcept {
    std::size_t b = 0, e = s.size();
    while (b < e && detail::is_blank(s[b])) ++b;
    while (e > b && detail::is_blank(s[e - 1])) --e;
    if (b == e) return std::nullopt;
    std::size_t i = b;
    bool neg = false;
    if (s[i] == '-' || s[i] == '+') neg = s[i++] == '-';
    std::uint64_t m = 0;
    int digits = 0, frac = 0;
    bool point = false;
    for (; i < e; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            m = m * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            frac += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i == e && digits > 0 && digits <= 15 && frac <= 22) {
        double v = static_cast<double>(m) / detail::POW10[frac];
        return neg ? -v : v;
    }
    return read_number_text(s.substr(b, e - b));
}

}  // namespace kelvora::engine
