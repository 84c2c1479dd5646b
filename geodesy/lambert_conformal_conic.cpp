/*
 * Implements the Lambert conformal conic formulas given in the header. setup_of reads the
 * parameter set, derives the cone constants n, F and rho0 and checks them; lcc_cone, _lcc_fwd and
 * _lcc_inv each call it afresh, so both directions always use identical constants. checked_log and
 * checked_pow turn the cases that would otherwise quietly give NaN or divide by zero into
 * GeodesyError. The inverse gets its longitude in closed form and its latitude by fixed-point
 * iteration.
 */
#include "geodesy/lambert_conformal_conic.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "geodesy/angle_units.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {
namespace {

constexpr const char* CONE = "Lambert conformal conic";
constexpr double HALF_PI = std::numbers::pi / 2;
constexpr double QUARTER_PI = std::numbers::pi / 4;

// Never returns; every domain failure in this file is reported through it with the cone's name.
[[noreturn]] void domain(const char* what) {
    throw GeodesyError(GeodesyErrc::domain_error, std::string(CONE) + ": math domain error (" + what + ")");
}

double checked_log(double x, const char* what) {
    // Written as !(x > 0) so that a NaN is refused along with zero and negatives.
    if (!(x > 0.0)) domain(what);
    return std::log(x);
}

// x^y where C would silently give NaN (a negative base with a non-integer exponent) or divide by zero.
double checked_pow(double x, double y, const char* what) {
    // A negative base is allowed with a whole exponent, e.g. (-2)^3 = -8.
    if (x < 0.0 && y != std::trunc(y)) domain(what);
    if (x == 0.0 && y < 0.0)
        throw GeodesyError(GeodesyErrc::division_by_zero, std::string(CONE) + ": division by zero (" + what + ")");
    return std::pow(x, y);
}

struct Terms {
    double e2, e;
    double m(double phi) const { return std::cos(phi) / std::sqrt(1 - e2 * std::pow(std::sin(phi), 2)); }
    double t(double phi) const {
        const double s = std::sin(phi);
        return std::tan(QUARTER_PI - phi / 2) / checked_pow((1 - e * s) / (1 + e * s), e / 2, "t(phi)");
    }
};

struct Setup {
    Terms terms;
    LccCone cone;
    double k0, a;
};

Setup setup_of(const ProjParams& p) {
    // The reads come before the keys specific to each direction, so a missing lat0, lat1 or lat2
    // is named before lon0, E0 or N0.
    const double lat0 = p.required("lat0");
    const double lat1 = p.required("lat1");
    const double lat2 = p.required("lat2");
    const double k0 = p.value_or("k0", 1.0);
    const double a = p.value_or("a", PROJ_A);
    const double e2 = p.value_or("e2", PROJ_E2);
    require_finite_input({lat0, lat1, lat2, k0, a, e2}, CONE);
    // A negative e2 would make the eccentricity sqrt(e2) a NaN.
    if (e2 < 0.0) domain("e2 < 0");

    Terms terms{e2, std::sqrt(e2)};
    const double phi0 = radians(lat0);
    const double phi1 = radians(lat1);
    const double phi2 = radians(lat2);
    const double m1 = terms.m(phi1);
    const double m2 = terms.m(phi2);
    const double t1 = terms.t(phi1);
    const double t2 = terms.t(phi2);
    const double t0 = terms.t(phi0);

    double n;
    // With equal parallels both logarithm differences tend to zero, so the tangent-cone value sin
    // phi1 is used instead of 0/0.
    if (std::fabs(phi1 - phi2) < 1e-10) {
        n = std::sin(phi1);
    } else {
        const double den = checked_log(t1, "ln t1") - checked_log(t2, "ln t2");
        const double num = checked_log(m1, "ln m1") - checked_log(m2, "ln m2");
        require_nonzero_divisor(den, CONE);
        n = num / den;
    }
    const double t1n = checked_pow(t1, n, "t1^n");
    // n is zero for parallels symmetric about the equator, e.g. lat1 -10 and lat2 10 give m1 = m2,
    // a zero numerator, and thus a division_by_zero here.
    require_nonzero_divisor(n * t1n, CONE);
    const double F = m1 / (n * t1n);
    const double rho0 = k0 * a * F * checked_pow(t0, n, "t0^n");
    require_finite_result({n, F, rho0}, CONE);
    return {terms, {terms.e, n, F, rho0}, k0, a};
}

}  // namespace

LccCone lcc_cone(const ProjParams& p) { return setup_of(p).cone; }

GridPoint _lcc_fwd(double lat_deg, double lon_deg, const ProjParams& p) {
    const Setup s = setup_of(p);
    const double lon0 = p.required("lon0");
    const double E0 = p.required("E0");
    const double N0 = p.required("N0");
    require_finite_input({lat_deg, lon_deg, lon0, E0, N0}, CONE);

    const double phi = radians(lat_deg);
    const double lam = radians(lon_deg);
    const double lam0 = radians(lon0);
    const double rho = s.k0 * s.a * s.cone.F * checked_pow(s.terms.t(phi), s.cone.n, "t^n");
    const double theta = s.cone.n * (lam - lam0);
    const GridPoint out{E0 + rho * std::sin(theta), (N0 + s.cone.rho0) - rho * std::cos(theta)};
    require_finite_result({out.E, out.N}, CONE);
    return out;
}

LatLon _lcc_inv(double E, double N, const ProjParams& p, int* iterations) {
    const Setup s = setup_of(p);
    const double E0 = p.required("E0");
    const double N0 = p.required("N0");
    const double lon0 = p.required("lon0");
    require_finite_input({E, N, E0, N0, lon0}, CONE);

    const double n = s.cone.n;
    const double rho0 = s.cone.rho0;
    const double dE = E - E0;
    const double dN = N - N0;
    // Multiplying both atan2 arguments by sign(n) keeps theta right for a southern cone, where n
    // is negative.
    const double sign = n >= 0 ? 1.0 : -1.0;
    // rho takes the sign of n and base takes the sign of F, so their ratio stays positive and the
    // fractional power 1/n stays in its domain.
    const double rho = std::copysign(std::sqrt(dE * dE + (rho0 - dN) * (rho0 - dN)), n);
    const double theta = std::atan2(sign * dE, sign * (rho0 - dN));
    const double base = s.k0 * s.a * s.cone.F;
    require_nonzero_divisor(base, CONE);
    const double t = checked_pow(rho / base, 1 / n, "(rho / (k0 a F))^(1/n)");
    const double lon = degrees(theta / n) + lon0;

    const double e = s.terms.e;
    // The start value is the spherical latitude, without the eccentricity term.
    double phi = HALF_PI - 2 * std::atan(t);
    double next = phi;
    int count = 0;
    // The break comes after `next` is computed, so the result is the latest estimate whether or
    // not the tolerance was met.
    for (int i = 0; i < 20; ++i) {
        ++count;
        const double sp = std::sin(phi);
        next = HALF_PI - 2 * std::atan(t * checked_pow((1 - e * sp) / (1 + e * sp), e / 2, "latitude iteration"));
        if (std::fabs(next - phi) < 1e-12) break;
        phi = next;
    }
    if (iterations) *iterations = count;
    const LatLon out{degrees(next), lon};
    require_finite_result({out.lat, out.lon}, CONE);
    return out;
}

}  // namespace kelvora::geodesy
