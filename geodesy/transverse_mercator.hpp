// Transverse Mercator projection on the ellipsoid, forward and inverse, by the series of the USGS
// working manual of map projections (every term kept, nothing added).
//
// Forward, with f = 1/inv_f, e2 = 2f - f^2, e'2 = e2/(1 - e2), nu = a/sqrt(1 - e2 sin^2 phi),
// T = tan^2 phi, C = e'2 cos^2 phi, A = (lam - lam0) cos phi (no reduction to +-180 deg):
//   E = E0 + k0 nu [A + (1 - T + C) A^3/6 + (5 - 18T + T^2 + 72C - 58e'2) A^5/120]
//   N = N0 + k0 {M(phi) - M(phi0) + nu tan phi [A^2/2 + (5 - T + 9C + 4C^2) A^4/24
//                                               + (61 - 58T + T^2 + 600C - 330e'2) A^6/720]}
// with the meridian arc
//   M(phi) = a [(1 - e2/4 - 3e4/64 - 5e6/256) phi - (3e2/8 + 3e4/32 + 45e6/1024) sin 2phi
//               + (15e4/256 + 45e6/1024) sin 4phi - (35e6/3072) sin 6phi].
// Inverse: footpoint latitude phi1 from the rectifying latitude mu = M / [a (1 - e2/4 - 3e4/64 - 5e6/256)]
// by the closed series in e1 = (1 - sqrt(1 - e2)) / (1 + sqrt(1 - e2)) up to sin 8mu, then latitude and
// longitude by series in D = (E - E0) / (nu1 k0) up to D^6 and D^5.
// Accuracy against an exact Transverse Mercator: about 1 mm at 3 degrees from the central meridian,
// growing quickly beyond (see the tests); the forward/inverse round trip closes to 1 mm within 3 degrees.
#pragma once
#include "geodesy/ellipsoid.hpp"
#include "geodesy/proj_params.hpp"

namespace kelvora::geodesy {

struct GridPoint {
    double E = 0.0;  // easting, metres
    double N = 0.0;  // northing, metres
};

struct LatLon {
    double lat = 0.0;  // degrees
    double lon = 0.0;  // degrees
};

// The fields of a Transverse Mercator, with the defaults an absent key takes.
struct TmDefinition {
    double lat0 = 0.0;  // latitude of origin, degrees
    double lon0 = 0.0;  // central meridian, degrees
    double k0 = 1.0;    // scale factor on the central meridian
    double E0 = 0.0;    // false easting, metres
    double N0 = 0.0;    // false northing, metres
    double a = PROJ_A;
    double inv_f = 1.0 / PROJ_F;

    // Reads "lat0", "lon0", "k0", "E0", "N0", "a" and "inv_f"; other keys are ignored.
    static TmDefinition from(const ProjParams& p) noexcept;
};

// Nothing is range-checked (latitude, longitude, zone). Errors (GeodesyError): non-finite input or
// result; division by zero for inv_f 0 or 1, and in the inverse for a or k0 of 0.
GridPoint tm_forward(const TmDefinition& d, double lat_deg, double lon_deg);
LatLon tm_inverse(const TmDefinition& d, double E, double N);

// The same with the parameter set itself.
GridPoint _tm_fwd(double lat_deg, double lon_deg, const ProjParams& p);
LatLon _tm_inv(double E, double N, const ProjParams& p);

}  // namespace kelvora::geodesy
