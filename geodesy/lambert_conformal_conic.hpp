// Lambert conformal conic projection on the ellipsoid, secant or tangent, forward and inverse, after the
// ellipsoidal formulas of the USGS working manual of map projections, with a scale factor k0 on every
// cone radius.
//
// With e = sqrt(e2), m(phi) = cos phi / sqrt(1 - e2 sin^2 phi) and
// t(phi) = tan(pi/4 - phi/2) / ((1 - e sin phi) / (1 + e sin phi))^(e/2):
//   n    = sin phi1 when |phi1 - phi2| < 1e-10 rad (tangent cone), else
//          (ln m1 - ln m2) / (ln t1 - ln t2)
//   F    = m1 / (n t1^n),   rho0 = k0 a F t0^n
// Forward: rho = k0 a F t^n, theta = n (lam - lam0) (not reduced), E = E0 + rho sin theta,
//          N = (N0 + rho0) - rho cos theta.
// Inverse: rho = sign(n) sqrt(dE^2 + (rho0 - dN)^2), theta = atan2(s dE, s (rho0 - dN)) with s = sign(n),
//          t = (rho / (k0 a F))^(1/n), lon = deg(theta / n) + lon0, and the latitude by the fixed point
//          phi = pi/2 - 2 atan(t ((1 - e sin phi) / (1 + e sin phi))^(e/2)) from pi/2 - 2 atan t,
//          at most 20 passes, stopping below 1e-12 rad.
// For parallels in the southern hemisphere n, F and rho0 are negative.
#pragma once
#include "geodesy/proj_params.hpp"
#include "geodesy/transverse_mercator.hpp"

namespace kelvora::geodesy {

// Cone constants of a parameter set, derived afresh and identically by both directions.
struct LccCone {
    double e = 0.0;     // first eccentricity
    double n = 0.0;     // cone constant
    double F = 0.0;
    double rho0 = 0.0;  // radius of the parallel of origin, metres
};

// Reads "lat0", "lat1", "lat2" (required, in this order), "k0" (default 1), "a" (default PROJ_A) and
// "e2" (default PROJ_E2).
LccCone lcc_cone(const ProjParams& p);

// Keys "lat0", "lon0", "lat1", "lat2", "E0", "N0" are required: GeodesyError(missing_parameter) naming the
// first missing one (lat0, lat1, lat2, then lon0, E0, N0 forward, E0, N0, lon0 inverse). A cone constant
// of zero (tangent at the equator, parallels symmetric about it) is a division by zero; a standard
// parallel at +90 or beyond, or any other value outside the logarithms' and powers' domain, a
// domain_error; non-finite input or result, a non-finite error. Longitudes are never reduced to +-180.
GridPoint _lcc_fwd(double lat_deg, double lon_deg, const ProjParams& p);

// `iterations`, when given, receives the number of passes of the latitude iteration (1 to 20). When the
// iteration does not meet its tolerance the twentieth estimate is returned.
LatLon _lcc_inv(double E, double N, const ProjParams& p, int* iterations = nullptr);

}  // namespace kelvora::geodesy
