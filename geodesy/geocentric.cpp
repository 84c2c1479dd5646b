/*
 * Converts between geographic coordinates and ECEF on an ellipsoid given by its axes a and b. The
 * forward direction is closed form. The inverse iterates on the latitude, then takes the height
 * from whichever formula is better conditioned at that latitude. Both functions check inputs and
 * results with the shared guards, which throw GeodesyError instead of passing on NaN or inf.
 */
#include "geodesy/geocentric.hpp"

#include <cmath>
#include <numbers>

#include "geodesy/angle_units.hpp"
#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {

Ecef _geo_to_ecef(double lat_deg, double lon_deg, double hae, double a, double b) {
    require_finite_input({lat_deg, lon_deg, hae, a, b}, "geographic to ECEF");
    require_nonzero_divisor(a, "geographic to ECEF");
    const double phi = radians(lat_deg);
    const double lam = radians(lon_deg);
    const double ba = b / a;
    // The eccentricity squared is derived from the two axes, not from a flattening, so callers
    // pass b as the ellipsoid computes it.
    const double e2 = 1.0 - ba * ba;
    const double s = std::sin(phi);
    const double w = std::sqrt(1.0 - e2 * s * s);
    require_nonzero_divisor(w, "geographic to ECEF");
    const double n = a / w;
    const Ecef r{(n + hae) * std::cos(phi) * std::cos(lam), (n + hae) * std::cos(phi) * std::sin(lam),
                 (n * (1.0 - e2) + hae) * s};
    require_finite_result({r.x, r.y, r.z}, "geographic to ECEF");
    return r;
}

Geographic _ecef_to_geo(double x, double y, double z, double a, double b, int* passes) {
    require_finite_input({x, y, z, a, b}, "ECEF to geographic");
    require_nonzero_divisor(a, "ECEF to geographic");
    const double e2 = 1.0 - (b * b) / (a * a);
    const double lam = std::atan2(y, x);
    const double p = std::hypot(x, y);
    auto radius_n = [&](double phi) {
        const double s = std::sin(phi);
        return a / std::sqrt(1.0 - e2 * s * s);
    };

    double phi = std::atan2(z, p * (1.0 - e2));
    int count = 0;
    for (int i = 0; i < 20; ++i) {
        ++count;
        const double n = radius_n(phi);
        const double c = std::cos(phi);
        // At a pole cos(lat) is almost zero, so that pass uses a height of 0 instead of dividing
        // by it.
        const double h = std::fabs(c) > 1e-12 ? p / c - n : 0.0;
        double d = n + h;
        if (std::fabs(d) < 1e-9) d = 1e-9;
        const double next = std::atan2(z, p * (1.0 - e2 * n / d));
        // Tested before phi is replaced, so the loop leaves with the latest estimate, and count
        // includes that last pass.
        const bool done = std::fabs(next - phi) < 1e-13;
        phi = next;
        if (done) break;
    }
    if (passes) *passes = count;

    const double n = radius_n(phi);
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    // Both forms give the same height at the solution; dividing by the larger of cos and sin keeps the
    // rounding of the latitude from being magnified (p / cos(lat) near a pole loses metres).
    const double h = std::fabs(c) >= std::fabs(s) ? p / c - n : z / s - n * (1.0 - e2);
    const Geographic r{degrees(phi), degrees(lam), h};
    require_finite_result({r.lat, r.lon, r.h}, "ECEF to geographic");
    return r;
}

}  // namespace kelvora::geodesy
