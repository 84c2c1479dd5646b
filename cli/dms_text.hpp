// The DMS text of an angle: D°MM'SS.sssss" with whole degrees unpadded, two-digit minutes and seconds
// with five decimals on ten characters, no sign (the caller writes N/S or E/W) and no blank. Seconds
// that round to 60 carry into the minutes, and 60 minutes into the degrees, so every text is a valid
// sexagesimal angle.
#pragma once
#include <string>

namespace kelvora::cli {

// Throws std::invalid_argument for a non-finite angle.
std::string _cli_dms_str(double deg);

}  // namespace kelvora::cli
