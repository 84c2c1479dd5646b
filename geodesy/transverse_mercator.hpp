// Transverse Mercator projection on the ellipsoid, forward and inverse, by Krueger's series in the third
// flattening n = f / (2 - f), carried to the sixth order (Karney, "Transverse Mercator with an accuracy of a
// few nanometers", J. Geodesy 85, 2011). Within 4000 km of the central meridian the series is exact to a
// few nanometres, which covers every UTM zone, the widened zones 32V and 31X-37X included.
//
// Forward (lam = lon - lon0, never reduced to +-180 deg):
//   tau = tan phi, sigma = sinh(e atanh(e tau / sqrt(1 + tau^2))),
//   tau' = tau sqrt(1 + sigma^2) - sigma sqrt(1 + tau^2)             (tangent of the conformal latitude)
//   xi' = atan2(tau', cos lam), eta' = asinh(sin lam / sqrt(tau'^2 + cos^2 lam))
//   xi = xi' + sum_j alpha_j sin(2j xi') cosh(2j eta'), eta = eta' + sum_j alpha_j cos(2j xi') sinh(2j eta')
//   E = E0 + k0 A eta,  N = N0 + k0 A (xi - xi0)
// with A = a / (1 + n) (1 + n^2/4 + n^4/64 + n^6/256) the rectifying radius and xi0 the value of xi at the
// latitude of origin on the central meridian (0 for UTM).
// Inverse: xi = xi0 + (N - N0) / (k0 A), eta = (E - E0) / (k0 A); the beta_j series gives xi', eta';
//   tau' = sin xi' / sqrt(sinh^2 eta' + cos^2 xi'), lam = atan2(sinh eta', cos xi'),
// and tau is found from tau' by Newton's method (two or three steps to full precision).
// A northing beyond the pole on the central meridian comes back as a point past the pole, on the opposite
// meridian (lam = 180 deg): latitudes stay within +-90 deg.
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
