// Display names of the satellite systems by their one-letter RINEX code: the one table that the quality
// report, the selection panel, the command line and the save pipeline show.
#pragma once
#include <array>
#include <string_view>
#include <utility>

namespace kelvora::engine {

inline constexpr std::array<std::pair<char, std::string_view>, 7> CONSTELLATION_NAMES = {{
    {'G', "GPS"},
    {'R', "GLONASS"},
    {'E', "Galileo"},
    {'C', "BeiDou"},
    {'J', "QZSS"},
    {'S', "SBAS"},
    {'I', "NavIC/IRNSS"},
}};

// The display name of `letter`, or an empty view when the table has none (callers then show the letter).
constexpr std::string_view constellation_name(char letter) noexcept {
    for (const auto& [c, name] : CONSTELLATION_NAMES)
        if (c == letter) return name;
    return {};
}

}  // namespace kelvora::engine
