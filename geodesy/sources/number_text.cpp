/*
 * Checks that underscores only group digits, strips them, and hands the rest to parse_float.
 * to_coordinate turns a refusal into an exception.
 */
#include "geodesy/sources/number_text.hpp"

#include <stdexcept>
#include <string>

#include "base/text.hpp"
#include "base/unicode_text.hpp"

namespace kelvora::geodesy::sources {

std::optional<double> read_number_form(std::string_view s, NonFinite nf) {
    const std::string_view t = trim_unicode(s);
    std::string plain;
    plain.reserve(t.size());
    // For example, "1_000" gives "1000", while "1__0", "_1" and "1_" give nothing.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '_') {
            plain += t[i];
            continue;
        }
        // An underscore only groups digits: one at a time, with a digit on each side.
        if (i == 0 || i + 1 == t.size() || !is_ascii_digit(t[i - 1]) || !is_ascii_digit(t[i + 1])) return std::nullopt;
    }
    // Sign, exponent and the inf and nan words are left to parse_float, which decides on
    // non-finite values according to `nf`.
    return parse_float(plain, nf);
}

double to_coordinate(std::string_view s) {
    if (const auto v = read_number_form(s, NonFinite::refuse)) return *v;
    throw std::invalid_argument("Not a valid number: '" + std::string(s) + "'");
}

}  // namespace kelvora::geodesy::sources
