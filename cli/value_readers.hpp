// Readers of the values typed after a switch: numbers (decimal comma allowed where the switch accepts it),
// the date-time forms of --tfo/--tlo, the three numbers of --xyz; and the list of accepted target versions
// shown in a refusal.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"
#include "base/numbers.hpp"

namespace kelvora::cli {

// A number as the command line reads it: white space around, an optional sign, digits with an optional
// point and fraction, an optional exponent, single underscores between two digits (ignored), and the
// words inf/infinity/nan when `nf` accepts them. With `comma`, every "," becomes "." first. A value too
// large for a double is an infinity, refused like the words when `nf` is refuse.
std::optional<double> cli_read_number(std::string_view text, bool comma, NonFinite nf);

// True when one token's canonical form is "--help".
bool _cli_help_requested(const std::vector<std::string>& argv);

// The three numbers of --xyz, in the order X, Y, Z (decimal comma accepted, non-finite refused); empty at
// the first text that is not a finite number.
std::optional<std::array<double, 3>> _cli_xyz_floats(std::span<const std::string_view, 3> parts);

// A date-time of --tfo/--tlo, trimmed, in the first of these forms that reads the whole text into a real
// date-time: YYYY-MM-DDTHH:MM:SS.f, YYYY-MM-DD HH:MM:SS.f, YYYYMMDDHHMMSS.f, the same three without the
// fraction, YYYY-MM-DD (midnight). Fields other than the year may have one digit; the fraction has one to six
// digits; letters match in either case; the blank matches any run of white space. Raises CliError otherwise.
DateTime _cli_parse_datetime(std::string_view s);

// The accepted target versions, ascending, each with two decimals, joined by ", " ("2.10, 2.11, ...").
std::string _cli_targets_str(std::span<const double> targets);

}  // namespace kelvora::cli
