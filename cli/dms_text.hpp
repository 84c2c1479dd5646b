// The DMS text of an angle as the command line's coordinate exports write it: the one DMS writer of
// the geodesy layer (seconds that round to 60 carry into the minutes).
#pragma once
#include <string>

#include "geodesy/dms_text.hpp"

namespace kelvora::cli {

// Throws std::invalid_argument for a non-finite angle.
inline std::string _cli_dms_str(double deg) { return geodesy::dms_text(deg); }

}  // namespace kelvora::cli
