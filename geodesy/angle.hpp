// Reading an angle typed by the user, in decimal degrees or as degrees, minutes and seconds.
#pragma once
#include <string_view>

namespace kelvora::geodesy {

// The angle in decimal degrees. Accepted, after trimming and with every ',' read as '.':
//   a decimal number ("45.5", "-12.25", "1e1", "45,5"), with no range imposed;
//   "D M S": integer degrees with an optional sign, integer minutes and seconds of digits and points,
//   separated by runs of white space ("45 30 12,5"). The sign before the degrees applies to the whole
//   angle, "-0 30 00" included; minutes and seconds are not limited to 60.
// Refused with GeodesyError(invalid_angle) carrying the cleaned text: anything else, including degree
// symbols, hemisphere letters, "inf", "nan", digit separators and values too large for a double.
double _parse_angle(std::string_view s);

}  // namespace kelvora::geodesy
