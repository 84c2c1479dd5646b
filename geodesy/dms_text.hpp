// The DMS text of an angle: D°MM'SS.sssss" with whole degrees unpadded, two-digit minutes and seconds
// with five decimals on ten characters (so four integer digits: 0030.14496), no sign (the caller writes
// N/S or E/W) and no blank. Seconds that round to 60 carry into the minutes, and 60 minutes into the
// degrees, so every text is a valid sexagesimal angle (10.999999999 gives 11°00'0000.00000").
#pragma once
#include <string>

namespace kelvora::geodesy {

// Throws std::invalid_argument for a non-finite angle.
std::string dms_text(double deg);

}  // namespace kelvora::geodesy
