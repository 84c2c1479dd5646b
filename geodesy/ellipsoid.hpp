// Reference ellipsoids offered to the user and the default ellipsoid of the projection formulas.
//
// An ellipsoid is given by its semi-major axis a (metres) and its inverse flattening 1/f. Derived:
//   f  = 1 / inv_f            flattening
//   b  = a (1 - 1/inv_f)      semi-minor axis, the form every caller of the ECEF conversions uses
//   e2 = 2f - f^2             first eccentricity squared
// The names "GRS80" and "WGS84" are stored in files and returned in results: they are exact.
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace kelvora::geodesy {

struct Ellipsoid {
    double a = 0.0;      // semi-major axis, metres
    double inv_f = 0.0;  // inverse flattening

    constexpr double f() const noexcept { return 1.0 / inv_f; }
    constexpr double b() const noexcept { return a * (1.0 - 1.0 / inv_f); }
    constexpr double e2() const noexcept { return 2.0 * f() - f() * f(); }
};

struct NamedEllipsoid {
    std::string_view name;
    Ellipsoid ellipsoid;
};

// The ellipsoid table in menu order; the first row is the default wherever an ellipsoid is chosen.
inline constexpr std::array<NamedEllipsoid, 2> ELLIPSOIDS{{
    {"GRS80", {6378137.0, 298.257222101}},
    {"WGS84", {6378137.0, 298.257223563}},
}};

inline constexpr std::string_view DEFAULT_ELLIPSOID = "GRS80";

// The entry of that exact name (case-sensitive), or nothing.
constexpr std::optional<Ellipsoid> find_ellipsoid(std::string_view name) noexcept {
    for (const auto& row : ELLIPSOIDS)
        if (row.name == name) return row.ellipsoid;
    return std::nullopt;
}

// Default ellipsoid of the projection formulas (GRS80).
inline constexpr double PROJ_A = 6378137.0;
inline constexpr double PROJ_F = 1.0 / 298.257222101;
inline constexpr double PROJ_E2 = 2.0 * PROJ_F - PROJ_F * PROJ_F;

}  // namespace kelvora::geodesy
