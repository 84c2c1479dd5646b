// Reading numbers out of tables and reports: an optional sign, then a decimal numeral (5, 2.75, 5., .5,
// with an optional exponent; single underscores between digits allowed) or the words inf, infinity and
// nan in any case, with white space around. Coordinates that reach the program must be finite.
#pragma once
#include <optional>
#include <string_view>

#include "base/numbers.hpp"

namespace kelvora::geodesy::sources {

// The number, or nothing when the text does not have the number form (or is not finite, with refuse).
std::optional<double> read_number_form(std::string_view s, NonFinite nf);

// A coordinate in metres: the number form and finite. Throws std::invalid_argument naming the text.
double to_coordinate(std::string_view s);

}  // namespace kelvora::geodesy::sources
