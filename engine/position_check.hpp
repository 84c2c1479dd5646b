// Plausibility of an approximate marker position in ECEF coordinates (metres): each axis and the distance
// to the Earth's centre against the size of the ellipsoid, the ellipsoidal height, and the displacement
// from the position loaded from the file. The answer is a list of entries naming a message key and the
// values of its placeholders, so that each caller shows them with T in its own language; an "error"
// entry makes the position unusable for conversions.
#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "settings/i18n.hpp"

namespace kelvora::engine {

inline constexpr double GRS80_A = 6378137.0;     // semi-major axis (m)
inline constexpr double GRS80_B = 6356752.3141;  // semi-minor axis (m)

struct CoherenceEntry {
    bool passed = true;          // false for an error entry
    std::string level;           // "error", "warning" or "ok"
    std::string key;             // message key; empty for the ok entry
    settings::TNamedValues values;  // placeholder values, in the order of the message
    bool operator==(const CoherenceEntry&) const = default;
};

// A coordinate of the loaded position: a number, or a number text (decimal point).
using XyzValue = std::variant<double, std::string>;

// The entries of every check that fires, in the order axis X, Y, Z, distance, height, displacement; the
// ok entry alone when none does. `r_min` and `max_margin` (metres) default to the settings values, read
// afresh at each call that lacks one of them. A loaded position without exactly three readable values
// skips the displacement check.
std::vector<CoherenceEntry> check_xyz_coherence(double x, double y, double z,
                                                const std::optional<std::vector<XyzValue>>& orig_xyz = std::nullopt,
                                                std::optional<double> r_min = std::nullopt,
                                                std::optional<double> max_margin = std::nullopt);

}  // namespace kelvora::engine
