/*
 * Checks a candidate ECEF position against the GRS80 ellipsoid and collects the findings as
 * message keys with values. Missing thresholds are taken from settings. Each axis is bounded by
 * its matching semi-axis plus the margin. The radius decides the two errors that end the check
 * early. The ellipsoidal height and the move from the loaded position add warnings.
 */
#include "engine/position_check.hpp"

#include <cmath>

#include "base/numbers.hpp"
#include "engine/observation_value.hpp"
#include "settings/config.hpp"

namespace kelvora::engine {

namespace {

// Ellipsoidal height by a fixed number of latitude iterations (no convergence test).
double ellipsoidal_height(double x, double y, double z, double a, double e2) {
    const double p = std::sqrt(x * x + y * y);
    // The first guess is the latitude for zero height; each pass refines it with the
    // prime-vertical radius n = a / sqrt(1 - e2 sin² phi).
    double phi = std::atan2(z, p * (1.0 - e2));
    for (int k = 0; k < 10; ++k) {
        const double s = std::sin(phi);
        const double n = a / std::sqrt(1.0 - e2 * s * s);
        phi = std::atan2(z + e2 * n * s, p);
    }
    const double s = std::sin(phi);
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    const double c = std::cos(phi);
    // Near the poles cos phi tends to zero and p / c loses precision, so the height is measured
    // along z instead. Here n(1 - e2) equals b, so z = b + 100 on the axis gives 100.
    if (std::fabs(c) > 1e-10) return p / c - n;
    return std::fabs(z) - n * (1.0 - e2);  // on the polar axis
}

std::optional<double> number_of(const XyzValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    // A text coordinate goes through the general number reader, so a blank or malformed text
    // yields nothing and skips the displacement check.
    return read_number_text(std::get<std::string>(v));
}

}  // namespace

std::vector<CoherenceEntry> check_xyz_coherence(double x, double y, double z,
                                                const std::optional<std::vector<XyzValue>>& orig_xyz,
                                                std::optional<double> r_min, std::optional<double> max_margin) {
    // Settings are read only when a threshold is missing, and only the missing ones are replaced.
    if (!r_min || !max_margin) {
        const auto [stored_min, stored_margin] = settings::_xyz_check_thresholds();
        if (!r_min) r_min = stored_min;
        if (!max_margin) max_margin = stored_margin;
    }
    const double a = GRS80_A, b = GRS80_B;
    // Flattening and first eccentricity squared come from the two semi-axes: f is about 1/298.257
    // and e2 about 0.00669.
    const double f = 1.0 - b / a;
    const double e2 = 2.0 * f - f * f;
    const double lim_xy = a + *max_margin, lim_z = b + *max_margin;

    std::vector<CoherenceEntry> out;
    auto warn = [&](std::string key, settings::TNamedValues values) {
        out.push_back({true, "warning", std::move(key), std::move(values)});
    };
    const struct {
        const char* axis;
        double v, lim;
    } axes[] = {{"X", x, lim_xy}, {"Y", y, lim_xy}, {"Z", z, lim_z}};
    // Axis warnings never stop the checks. X and Y share the equatorial limit, while Z uses the
    // polar one.
    for (const auto& ax : axes)
        if (std::fabs(ax.v) > ax.lim) warn("xyz_warn_axis", {{"axis", std::string(ax.axis)}, {"v", _fmt_thousands(ax.v)}});

    const double r = std::sqrt(x * x + y * y + z * z);
    // Both errors return at once, with only the axis warnings before them and no ok entry.
    if (r < *r_min) {
        out.push_back({false, "error", "xyz_err_too_small", {{"r", _fmt_thousands(r)}, {"rmin", _fmt_thousands(*r_min)}}});
        return out;
    }
    if (r > a + *max_margin) {
        out.push_back({false, "error", "xyz_err_too_large", {{"r", _fmt_thousands(r)}, {"max", _fmt_thousands(a + *max_margin)}}});
        return out;
    }

    const double h = ellipsoidal_height(x, y, z, a, e2);
    // The two height warnings exclude each other. Above a + 10 km only the radius warning, which
    // carries the height, is given; otherwise a height below -200 m warns.
    if (r > a + 10000.0)
        warn("xyz_warn_above_ell", {{"r", _fmt_thousands(r)}, {"thr", _fmt_thousands(a + 10000.0)}, {"elev", h}});
    else if (h < -200.0)
        warn("xyz_warn_neg_h", {{"h", h}});

    if (orig_xyz && orig_xyz->size() == 3) {
        auto ox = number_of((*orig_xyz)[0]), oy = number_of((*orig_xyz)[1]), oz = number_of((*orig_xyz)[2]);
        if (ox && oy && oz) {
            // Straight-line distance in metres, reported in km above 1 km: a move of 2500 m gives
            // d = 2.5, a move of 50 m gives 50, and a move of 5 m gives nothing.
            const double d = std::sqrt((x - *ox) * (x - *ox) + (y - *oy) * (y - *oy) + (z - *oz) * (z - *oz));
            if (d > 1000.0) warn("xyz_warn_move_1000", {{"d", d / 1000.0}});
            else if (d > 10.0) warn("xyz_warn_move_10", {{"d", d}});
        }
    }
    // The ok entry appears only when no check at all fired.
    if (out.empty()) out.push_back({true, "ok", "", {}});
    return out;
}

}  // namespace kelvora::engine
