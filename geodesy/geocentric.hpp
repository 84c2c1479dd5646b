// Conversion between geographic coordinates (latitude, longitude, ellipsoidal height) and geocentric
// Cartesian coordinates (ECEF) on an ellipsoid given by its two axes a and b.
//
// Forward, closed form: with e2 = 1 - (b/a)^2 and N = a / sqrt(1 - e2 sin^2(lat)),
//   x = (N + h) cos(lat) cos(lon),  y = (N + h) cos(lat) sin(lon),  z = (N (1 - e2) + h) sin(lat).
// Inverse: fixed-point iteration on the latitude (at most 20 passes, tolerance 1e-13 rad), started at
// atan2(z, p (1 - e2)) with p = hypot(x, y), each pass lat' = atan2(z, p (1 - e2 N / (N + h))); a
// divisor N + h below 1e-9 in size is taken as +1e-9 so that the centre of the Earth does not divide by
// zero. The height is then p / cos(lat) - N on the equatorial side of 45 degrees and
// z / sin(lat) - N (1 - e2) on the polar side: the two are equal at the solution, and each is well
// conditioned where it is used, so the height stays right up to and at the poles.
#pragma once

namespace kelvora::geodesy {

struct Ecef {
    double x = 0.0, y = 0.0, z = 0.0;  // metres
};

struct Geographic {
    double lat = 0.0;  // degrees, north positive
    double lon = 0.0;  // degrees, east positive, in (-180, 180]
    double h = 0.0;    // ellipsoidal height, metres
};

// Ranges are not checked (the callers keep latitudes within +-90 and longitudes within +-180). Non-finite
// input or result: GeodesyError.
Ecef _geo_to_ecef(double lat_deg, double lon_deg, double hae, double a, double b);

// `passes`, when given, receives the number of passes of the latitude iteration (1 to 20).
// A position at the centre of the Earth or on the polar axis completes without error: (0, 0, 0) gives
// latitude 180, longitude 0, height -a, which the callers' range checks reject.
Geographic _ecef_to_geo(double x, double y, double z, double a, double b, int* passes = nullptr);

}  // namespace kelvora::geodesy
