#include "geodesy/transverse_mercator.hpp"

#include <array>
#include <cmath>

#include "geodesy/angle_units.hpp"
#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {
namespace {

constexpr const char* FWD = "Transverse Mercator forward";
constexpr const char* INV = "Transverse Mercator inverse";
constexpr int ORDER = 6;

// Everything one call derives from a and inv_f: the eccentricity, the rectifying radius and the two
// sets of Krueger coefficients.
struct Shape {
    double e2;   // first eccentricity squared
    double es;   // signed eccentricity: sqrt(e2), negative for a prolate ellipsoid
    double A;    // rectifying radius, metres
    std::array<double, ORDER> alpha, beta;
};

Shape shape_of(const TmDefinition& d, const char* what) {
    require_nonzero_divisor(d.inv_f, what);
    const double f = 1.0 / d.inv_f;
    const double e2 = 2.0 * f - f * f;
    require_nonzero_divisor(1.0 - e2, what);  // inv_f 1: a flat ellipsoid has no conformal latitude
    const double n = f / (2.0 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    Shape s{};
    s.e2 = e2;
    s.es = e2 < 0 ? -std::sqrt(-e2) : std::sqrt(e2);
    s.A = d.a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
    s.alpha = {n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
               13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
               61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
               49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
               34729 * n5 / 80640 - 3418889 * n6 / 1995840,
               212378941 * n6 / 319334400};
    s.beta = {n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800,
              n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720,
              17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720,
              4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600,
              4583 * n5 / 161280 - 108847 * n6 / 3991680,
              20648693 * n6 / 638668800};
    return s;
}

// e atanh(e x), continued to a prolate ellipsoid (e2 < 0) as |e| atan(|e| x).
double eatanh(const Shape& s, double x) {
    return s.es > 0 ? s.es * std::atanh(s.es * x) : -s.es * std::atan(s.es * x);
}

// Tangent of the conformal latitude from the tangent of the geographic latitude.
double conformal_tan(const Shape& s, double tau) {
    const double r = std::hypot(1.0, tau);
    const double sigma = std::sinh(eatanh(s, tau / r));
    return tau * std::hypot(1.0, sigma) - sigma * r;
}

// The inverse of conformal_tan by Newton's method; the derivative of tau' with respect to tau is
// (1 - e2) sqrt(1 + tau'^2) sqrt(1 + tau^2) / (1 + (1 - e2) tau^2).
double geographic_tan(const Shape& s, double taup) {
    const double e2m = 1.0 - s.e2;
    double tau = taup / e2m;
    if (!std::isfinite(tau)) return tau;
    const double tol = 1.5e-9 * std::fmax(1.0, std::fabs(taup));
    for (int i = 0; i < 8; ++i) {
        const double t = conformal_tan(s, tau);
        const double step = (taup - t) * (1 + e2m * tau * tau) / (e2m * std::hypot(1.0, tau) * std::hypot(1.0, t));
        tau += step;
        if (!(std::fabs(step) >= tol)) break;
    }
    return tau;
}

// xi and eta of a point whose longitude lies lam radians from the central meridian (forward series).
std::pair<double, double> forward_series(const Shape& s, double phi, double lam) {
    const double taup = conformal_tan(s, std::tan(phi));
    const double c = std::cos(lam);
    const double xip = std::atan2(taup, c);
    const double etap = std::asinh(std::sin(lam) / std::hypot(taup, c));
    double xi = xip, eta = etap;
    for (int j = 1; j <= ORDER; ++j) {
        const double a = s.alpha[j - 1];
        xi += a * std::sin(2 * j * xip) * std::cosh(2 * j * etap);
        eta += a * std::cos(2 * j * xip) * std::sinh(2 * j * etap);
    }
    return {xi, eta};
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
    const double xi0 = forward_series(s, radians(d.lat0), 0.0).first;
    const auto [xi, eta] = forward_series(s, radians(lat_deg), radians(lon_deg) - radians(d.lon0));
    const double E = d.E0 + d.k0 * s.A * eta;
    const double N = d.N0 + d.k0 * s.A * (xi - xi0);
    require_finite_result({E, N}, FWD);
    return {E, N};
}

LatLon tm_inverse(const TmDefinition& d, double E, double N) {
    require_finite_input({E, N}, INV);
    require_finite_definition(d, INV);
    const Shape s = shape_of(d, INV);
    require_nonzero_divisor(d.a, INV);
    require_nonzero_divisor(d.k0, INV);
    const double xi0 = forward_series(s, radians(d.lat0), 0.0).first;
    const double xi = xi0 + (N - d.N0) / (d.k0 * s.A);
    const double eta = (E - d.E0) / (d.k0 * s.A);
    double xip = xi, etap = eta;
    for (int j = 1; j <= ORDER; ++j) {
        const double b = s.beta[j - 1];
        xip -= b * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        etap -= b * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    // Absurd eastings overflow the hyperbolic functions: refused rather than folded onto a finite point.
    require_finite_result({xip, etap}, INV);
    const double sh = std::sinh(etap), c = std::cos(xip);
    const double taup = std::sin(xip) / std::hypot(sh, c);
    const double lam = std::atan2(sh, c);
    const LatLon out{degrees(std::atan(geographic_tan(s, taup))), degrees(radians(d.lon0) + lam)};
    require_finite_result({out.lat, out.lon}, INV);
    return out;
}

GridPoint _tm_fwd(double lat_deg, double lon_deg, const ProjParams& p) {
    return tm_forward(TmDefinition::from(p), lat_deg, lon_deg);
}

LatLon _tm_inv(double E, double N, const ProjParams& p) { return tm_inverse(TmDefinition::from(p), E, N); }

}  // namespace kelvora::geodesy
