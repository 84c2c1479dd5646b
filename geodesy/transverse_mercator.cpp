#include "geodesy/transverse_mercator.hpp"

#include <cmath>

#include "geodesy/angle_units.hpp"
#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {
namespace {

constexpr const char* FWD = "Transverse Mercator forward";
constexpr const char* INV = "Transverse Mercator inverse";

// Eccentricity terms of one call, derived from a and inv_f.
struct Shape {
    double a, e2, e4, e6;
};

Shape shape_of(const TmDefinition& d, const char* what) {
    require_nonzero_divisor(d.inv_f, what);
    const double f = 1.0 / d.inv_f;
    const double e2 = 2.0 * f - f * f;
    require_nonzero_divisor(1.0 - e2, what);  // inv_f 1: e'2 = e2 / (1 - e2)
    return {d.a, e2, std::pow(e2, 2), std::pow(e2, 3)};
}

// Meridian arc from the equator to phi (radians), metres.
double meridian_arc(const Shape& s, double phi) {
    const double e2 = s.e2, e4 = s.e4, e6 = s.e6;
    return s.a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                  (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                  (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}

void require_finite_definition(const TmDefinition& d, const char* what) {
    require_finite_input({d.lat0, d.lon0, d.k0, d.E0, d.N0, d.a, d.inv_f}, what);
}

}  // namespace

TmDefinition TmDefinition::from(const ProjParams& p) noexcept {
    TmDefinition d;
    d.lat0 = p.value_or("lat0", d.lat0);
    d.lon0 = p.value_or("lon0", d.lon0);
    d.k0 = p.value_or("k0", d.k0);
    d.E0 = p.value_or("E0", d.E0);
    d.N0 = p.value_or("N0", d.N0);
    d.a = p.value_or("a", d.a);
    d.inv_f = p.value_or("inv_f", d.inv_f);
    return d;
}

GridPoint tm_forward(const TmDefinition& d, double lat_deg, double lon_deg) {
    require_finite_input({lat_deg, lon_deg}, FWD);
    require_finite_definition(d, FWD);
    const Shape s = shape_of(d, FWD);
    const double e2 = s.e2;
    const double ep2 = e2 / (1 - e2);

    const double phi0 = radians(d.lat0);
    const double lam0 = radians(d.lon0);
    const double phi = radians(lat_deg);
    const double lam = radians(lon_deg);

    const double sin_phi = std::sin(phi);
    const double cos_phi = std::cos(phi);
    const double tan_phi = std::tan(phi);
    const double nu = d.a / std::sqrt(1 - e2 * sin_phi * sin_phi);
    const double T = std::pow(tan_phi, 2);
    const double C = ep2 * std::pow(cos_phi, 2);
    const double A = (lam - lam0) * cos_phi;

    const double M = meridian_arc(s, phi);
    const double M0 = meridian_arc(s, phi0);

    const double E = d.E0 + d.k0 * nu *
                                (A + (1 - T + C) * std::pow(A, 3) / 6 +
                                 (5 - 18 * T + T * T + 72 * C - 58 * ep2) * std::pow(A, 5) / 120);
    const double N = d.N0 + d.k0 * (M - M0 + nu * tan_phi *
                                                 (A * A / 2 + (5 - T + 9 * C + 4 * C * C) * std::pow(A, 4) / 24 +
                                                  (61 - 58 * T + T * T + 600 * C - 330 * ep2) * std::pow(A, 6) / 720));
    require_finite_result({E, N}, FWD);
    return {E, N};
}

LatLon tm_inverse(const TmDefinition& d, double E, double N) {
    require_finite_input({E, N}, INV);
    require_finite_definition(d, INV);
    const Shape s = shape_of(d, INV);
    require_nonzero_divisor(d.a, INV);
    require_nonzero_divisor(d.k0, INV);
    const double e2 = s.e2, e4 = s.e4, e6 = s.e6;
    const double r = std::sqrt(1 - e2);
    const double e1 = (1 - r) / (1 + r);

    const double phi0 = radians(d.lat0);
    const double lam0 = radians(d.lon0);

    // Meridian arc of the footpoint, then rectifying and footpoint latitudes.
    const double M = meridian_arc(s, phi0) + (N - d.N0) / d.k0;
    const double mu = M / (d.a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
    const double phi1 = mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
                        (21 * std::pow(e1, 2) / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                        (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu) +
                        (1097 * std::pow(e1, 4) / 512) * std::sin(8 * mu);

    const double sin1 = std::sin(phi1);
    const double cos1 = std::cos(phi1);
    const double tan1 = std::tan(phi1);
    const double w = 1 - e2 * sin1 * sin1;
    const double nu1 = d.a / std::sqrt(w);
    const double T1 = std::pow(tan1, 2);
    const double C1 = e2 / (1 - e2) * std::pow(cos1, 2);
    const double R1 = d.a * (1 - e2) / std::pow(w, 1.5);
    const double D = (E - d.E0) / (nu1 * d.k0);

    // e'2 is formed afresh at each use, the constant factor first.
    const double lat = phi1 - (nu1 * tan1 / R1) *
                                  (D * D / 2 -
                                   (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - (9 * e2) / (1 - e2)) * std::pow(D, 4) / 24 +
                                   (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - (252 * e2) / (1 - e2) - 3 * C1 * C1) *
                                       std::pow(D, 6) / 720);
    const double lon = lam0 + (D - (1 + 2 * T1 + C1) * std::pow(D, 3) / 6 +
                               (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + (8 * e2) / (1 - e2) + 24 * T1 * T1) *
                                   std::pow(D, 5) / 120) /
                                  cos1;
    const LatLon out{degrees(lat), degrees(lon)};
    require_finite_result({out.lat, out.lon}, INV);
    return out;
}

GridPoint _tm_fwd(double lat_deg, double lon_deg, const ProjParams& p) {
    return tm_forward(TmDefinition::from(p), lat_deg, lon_deg);
}

LatLon _tm_inv(double E, double N, const ProjParams& p) { return tm_inverse(TmDefinition::from(p), E, N); }

}  // namespace kelvora::geodesy
