#include "geodesy/angle.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {
namespace {

bool all_digits(std::string_view s, bool allow_point) {
    if (s.empty()) return false;
    for (char c : s)
        if (!is_ascii_digit(c) && !(allow_point && c == '.')) return false;
    return true;
}

[[noreturn]] void refuse(const std::string& cleaned) { throw GeodesyError(GeodesyErrc::invalid_angle, cleaned); }

}  // namespace

double _parse_angle(std::string_view s) {
    std::string cleaned(trim_unicode(s));  // typed text: a no-break space is white space too
    for (char& c : cleaned)
        if (c == ',') c = '.';

    // parse_float accepts only sign, digits, point and exponent, and refuses inf, nan and overflow.
    if (auto v = parse_float(cleaned)) return *v;

    // "D M S": exactly three pieces separated by white space.
    const std::vector<std::string_view> parts = split_unicode_ws(cleaned);
    if (parts.size() != 3) refuse(cleaned);
    std::string_view deg = parts[0];
    bool negative = false;
    if (!deg.empty() && (deg.front() == '+' || deg.front() == '-')) {
        negative = deg.front() == '-';
        deg.remove_prefix(1);
    }
    if (!all_digits(deg, false) || !all_digits(parts[1], false) || !all_digits(parts[2], true)) refuse(cleaned);

    const auto d = parse_float(deg);
    const auto m = parse_float(parts[1]);
    const auto sec = parse_float(parts[2]);  // "12.5.1" or "." fail here
    if (!d || !m || !sec) refuse(cleaned);
    const double magnitude = std::fabs(*d) + *m / 60.0 + *sec / 3600.0;
    if (!std::isfinite(magnitude)) refuse(cleaned);
    return negative ? -magnitude : magnitude;
}

}  // namespace kelvora::geodesy
