/*
 * Strict, locale-free number parsing and formatting. The parsers trim white space and check the
 * whole text against a grammar by hand. Only then do they pass the unsigned digits to
 * std::from_chars, applying the sign themselves. The formatters return fixed text for NaN and
 * infinities before calling fmt or to_chars. round_to and _fmt_thousands both build on
 * format_fixed.
 */
#include "base/numbers.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.hpp"

namespace kelvora {

std::optional<std::int64_t> parse_int(std::string_view s) noexcept {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!is_ascii_digit(c)) return std::nullopt;
    // Read the magnitude as unsigned so that the most negative value fits.
    std::uint64_t mag = 0;
    // from_chars reports result_out_of_range above 2^64-1, so huge digit strings fail here.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    constexpr std::uint64_t max_pos = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (neg) {
        // Example: "-9223372036854775808" gives mag 2^63, one more than max_pos. It maps straight
        // to the minimum because that magnitude cannot be negated as an int64.
        if (mag > max_pos + 1) return std::nullopt;
        return mag == max_pos + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(mag);
    }
    if (mag > max_pos) return std::nullopt;
    return static_cast<std::int64_t>(mag);
}

namespace {

// The words that read as non-finite numbers when the caller accepts them.
std::optional<double> non_finite_word(std::string_view body, bool neg) {
    // ascii_lower makes "INF", "Infinity" and "NaN" match as well.
    std::string w = ascii_lower(body);
    if (w == "inf" || w == "infinity")
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (w == "nan") return neg ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

}  // namespace

std::optional<double> parse_float(std::string_view s, NonFinite nf) noexcept {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    // A body starting with neither a digit nor a point can only be a non-finite word. "-Inf" gives
    // -infinity with accept, and "abc" fails either way.
    if (!is_ascii_digit(body[0]) && body[0] != '.') {
        if (nf == NonFinite::refuse) return std::nullopt;
        return non_finite_word(body, neg);
    }
    // Grammar: digits [ "." digits ] | "." digits, then an optional exponent e[+-]digits.
    std::size_t i = 0, n = body.size();
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < n && is_ascii_digit(body[i])) ++i, ++int_digits;
    if (i < n && body[i] == '.') {
        ++i;
        while (i < n && is_ascii_digit(body[i])) ++i, ++frac_digits;
    }
    // A lone "." has no digits and fails.
    if (int_digits + frac_digits == 0) return std::nullopt;
    if (i < n && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < n && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < n && is_ascii_digit(body[i])) ++i, ++exp_digits;
        // An exponent mark needs digits, so "1e" and "1e+" fail.
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;

    double v = 0.0;
    // The sign was removed from body and is applied afterwards, which also lets "+" through, since
    // from_chars takes only '-'.
    auto [p, ec] = std::from_chars(body.data(), body.data() + n, v, std::chars_format::general);
    if (p != body.data() + n) return std::nullopt;
    // On out of range the standard leaves v unchanged, so the code decides between infinity and
    // zero from the digits and the exponent.
    if (ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the decimal magnitude of the first significant digit.
        // pos: decimal exponent of the first significant digit plus one (1 for "1.5", -2 for "0.001").
        long long pos = 0, k = 0;
        bool significant = false;
        long long int_len = static_cast<long long>(int_digits);
        for (std::size_t j = 0; j < n && body[j] != 'e' && body[j] != 'E'; ++j) {
            if (body[j] == '.') continue;
            if (body[j] != '0') {
                // Example: "0.0015e-400" skips three zeros, so pos = 1 - 3 = -2. With exp -400 the
                // sum is negative and the text reads as zero. "12e400" gives pos 2 and overflows.
                pos = int_len - k;
                significant = true;
                break;
            }
            ++k;
        }
        long long exp = 0;
        std::size_t e = body.find_first_of("eE");
        if (e != std::string_view::npos) {
            std::string_view es = body.substr(e + 1);
            bool eneg = !es.empty() && es[0] == '-';
            if (!es.empty() && (es[0] == '+' || es[0] == '-')) es.remove_prefix(1);
            long long acc = 0;
            for (char c : es) {
                acc = acc * 10 + (c - '0');
                // The cap keeps acc from overflowing on long digit strings; past it the exact
                // value no longer matters.
                if (acc > 1'000'000'000LL) break;  // far beyond any double either way
            }
            exp = eneg ? -acc : acc;
        }
        bool overflow = significant && pos + exp > 0;
        if (!overflow) {
            // Underflow keeps the sign: "-1e-400" reads as -0.0.
            v = neg ? -0.0 : 0.0;
            return v;
        }
        if (nf == NonFinite::refuse) return std::nullopt;
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc()) return std::nullopt;
    return neg ? -v : v;
}

std::optional<double> parse_float_comma(std::string_view s, NonFinite nf) {
    std::string t(s);
    for (char& c : t)
        if (c == ',') c = '.';
    // "1,5" becomes "1.5", while "1,000.5" becomes "1.000.5" and fails the grammar.
    return parse_float(t, nf);
}

// NaN and infinities fail isfinite. Both bounds are exact powers of two as doubles, so the
// comparisons involve no rounding.
bool fits_int64(double x) noexcept {
    // -2^63 is representable; 2^63 is not an int64.
    return std::isfinite(x) && x >= -9223372036854775808.0 && x < 9223372036854775808.0;
}

std::optional<std::int64_t> round_half_even(double x) noexcept {
    if (!std::isfinite(x)) return std::nullopt;
    // Examples: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
    double r = std::nearbyint(x);  // default rounding mode: to nearest, ties to even
    if (!fits_int64(r)) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::string format_fixed(double x, int precision) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    if (precision < 0) precision = 0;
    return fmt::format("{:.{}f}", x, precision);
}

double round_to(double x, int ndigits) {
    if (!std::isfinite(x)) return x;
    if (ndigits < 0) {
        // A negative ndigits rounds to tens, hundreds and so on. With ndigits -2 the scale is 100,
        // so 1250 becomes 12.5, then 12, then 1200.
        double scale = std::pow(10.0, -ndigits);
        return std::nearbyint(x / scale) * scale;
    }
    // The fixed text is correctly rounded from the exact binary value; reading it back gives the nearest double.
    std::string t = format_fixed(x, ndigits);
    double v = 0.0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

std::string format_shortest(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same double.
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    // sci = [-]d[.ddd]e[+-]XX : split into sign, digits and decimal exponent.
    bool neg = sci[0] == '-';
    if (neg) sci.remove_prefix(1);
    std::size_t epos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, epos))
        if (c != '.') digits.push_back(c);
    int exp = 0;
    std::string_view es = sci.substr(epos + 1);
    std::from_chars(es.data() + (es[0] == '+' ? 1 : 0), es.data() + es.size(), exp);
    std::string out = neg ? "-" : "";
    // Plain notation covers exponents -4 to 15. 30.0 is "3e+01", with digits "3" and exp 1, padded
    // to "30" plus ".0". 0.025 is "2.5e-02", giving "0.", one zero and "25". 123.456 splits
    // "123456" after three digits.
    if (exp >= -4 && exp < 16) {
        int nd = static_cast<int>(digits.size());
        if (exp >= 0) {
            if (nd <= exp + 1) {
                out += digits;
                out.append(static_cast<std::size_t>(exp + 1 - nd), '0');
                out += ".0";
            } else {
                out += digits.substr(0, static_cast<std::size_t>(exp + 1));
                out += '.';
                out += digits.substr(static_cast<std::size_t>(exp + 1));
            }
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out += digits;
        }
        return out;
    }
    // Exponent form: 1e-05 keeps digits "1" and prints "e-05"; the exponent always gets at least
    // two digits.
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += fmt::format("e{}{:02d}", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return out;
}

std::string format_general(double x, int significant) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    return fmt::format("{:.{}g}", x, significant);
}

std::string _fmt_thousands(double x, int decimals) {
    std::string t = format_fixed(x, decimals);
    if (!std::isfinite(x)) return t;
    std::string sign;
    if (!t.empty() && t[0] == '-') {
        sign = "-";
        t.erase(0, 1);
    }
    std::size_t point = t.find('.');
    std::string int_part = t.substr(0, point);
    std::string rest = point == std::string::npos ? "" : t.substr(point);
    std::string grouped;
    std::size_t n = int_part.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right,
        // so "1234567" gives 1, 234, 567. The sign was removed first; otherwise "-123" would gain
        // a separator after the "-".
        if (i > 0 && (n - i) % 3 == 0) grouped += "\u00a0";
        grouped += int_part[i];
    }
    return sign + grouped + rest;
}

double floor_fmod(double a, double b) noexcept {
    double r = std::fmod(a, b);
    // fmod keeps a's sign; when that differs from b's, adding b moves the result into b's range.
    // floor_fmod(-1, 3) is -1 + 3 = 2.
    if (r != 0.0 && ((r < 0) != (b < 0))) r += b;
    return r;
}

}  // namespace kelvora
