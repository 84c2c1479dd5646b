/*
 * Tests check_xyz_coherence. It takes a position, an optional loaded position, r_min and a margin,
 * and returns CoherenceEntry records holding a level, a message key and named values. The helpers
 * reduce those records to "level:key" strings or pull one named value out. That lets each case
 * check both the verdict and the figures given to the message. settings::T_lang renders an entry
 * in English or French.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/position_check.hpp"
#include "settings/i18n.hpp"

using namespace kelvora;
using namespace kelvora::engine;

namespace {

// Shown numbers group thousands with a no-break space, for example 6 000 000.
const std::string NB = "\u00a0";  // the group separator of the shown numbers

// The entries are joined as "level:key" with ";" between them. An ok result shows as "ok:" because
// its key is empty.
std::string summary(const std::vector<CoherenceEntry>& v) {
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : ";") + e.level + ":" + e.key;
    return s;
}

// std::get throws if the named value is text. A missing name returns NaN, so EXPECT_NEAR fails.
double number(const CoherenceEntry& e, std::string_view name) {
    for (const auto& [n, v] : e.values)
        if (n == name) return std::get<double>(v);
    return NAN;
}

std::string text(const CoherenceEntry& e, std::string_view name) {
    for (const auto& [n, v] : e.values)
        if (n == name) return std::get<std::string>(v);
    return "?";
}

// A point of plausible size near 45 degrees of latitude, 100 m above the ellipsoid.
constexpr double PX = 4517590.8789, PY = 0.0, PZ = 4487348.4088;

}  // namespace

TEST(PositionCheck, ThresholdsAndHeights) {
    const double m = 50000.0, rmin = 6000000.0;
    struct Case {
        const char* name;
        double x, y, z;
        std::string want;
    };
    // r below r_min is an error. An axis component beyond GRS80_A + m = 6428137 adds an axis
    // warning before the too-large error. The height warning tests the radius, so 6390000 on the
    // equator warns, but the pole 15 km up (r ≈ 6371752) does not. Both limits are strict: r
    // exactly r_min or exactly GRS80_A + m only gives a warning.
    const Case cases[] = {
        {"centre", 0, 0, 0, "error:xyz_err_too_small"},
        {"beyond on X", 6500000, 0, 0, "warning:xyz_warn_axis;error:xyz_err_too_large"},
        {"above the ellipsoid", 6390000, 0, 0, "warning:xyz_warn_above_ell"},
        {"pole 15 km up", 0, 0, GRS80_B + 15000, "ok:"},
        {"500 m below on the equator", GRS80_A - 500, 0, 0, "warning:xyz_warn_neg_h"},
        {"500 m below at the pole", 0, 0, GRS80_B - 500, "warning:xyz_warn_neg_h"},
        {"r equal to r_min", rmin, 0, 0, "warning:xyz_warn_neg_h"},
        {"r equal to the limit", GRS80_A + m, 0, 0, "warning:xyz_warn_above_ell"},
        {"plausible", PX, PY, PZ, "ok:"},
    };
    for (const auto& c : cases) EXPECT_EQ(summary(check_xyz_coherence(c.x, c.y, c.z, std::nullopt, rmin, m)), c.want) << c.name;

    auto centre = check_xyz_coherence(0, 0, 0, std::nullopt, rmin, m);
    EXPECT_FALSE(centre[0].passed);
    EXPECT_EQ(text(centre[0], "r"), "0");
    EXPECT_EQ(text(centre[0], "rmin"), "6" + NB + "000" + NB + "000");

    auto far = check_xyz_coherence(-6500000, 0, 0, std::nullopt, rmin, m);
    EXPECT_EQ(text(far[0], "axis"), "X");
    EXPECT_EQ(text(far[0], "v"), "-6" + NB + "500" + NB + "000");
    // 6 428 137 is GRS80_A (6 378 137) plus the margin of 50 000.
    EXPECT_EQ(text(far[1], "max"), "6" + NB + "428" + NB + "137");

    auto high = check_xyz_coherence(6390000, 0, 0, std::nullopt, rmin, m);
    EXPECT_EQ(text(high[0], "thr"), "6" + NB + "388" + NB + "137");
    // elev = 6390000 - 6378137 = 11863 m above the equatorial radius.
    EXPECT_NEAR(number(high[0], "elev"), 11863.0, 1e-6);
    EXPECT_EQ(settings::T_lang("en", high[0].key, high[0].values),
              "\u26a0 Position far above the ellipsoid: distance to Earth centre 6" + NB + "390" + NB + "000 m > 6" +
                  NB + "388" + NB + "137 m\nPlease check coordinates.");

    // Both points give h = -500. The height is measured against the ellipsoid, not a sphere, even
    // though their radii differ by about 21 km.
    for (auto [x, z] : {std::pair{GRS80_A - 500, 0.0}, std::pair{0.0, GRS80_B - 500}})
        EXPECT_NEAR(number(check_xyz_coherence(x, 0, z, std::nullopt, rmin, m)[0], "h"), -500.0, 1e-3);

    // r_min given as 0 keeps 0 (the margin comes from the settings).
    EXPECT_EQ(summary(check_xyz_coherence(1, 0, 0, std::nullopt, 0.0)), "warning:xyz_warn_neg_h");
}

// The loaded position may hold doubles or texts. A move over 10 m gives xyz_warn_move_10 with d in
// metres. A move over 1000 m gives xyz_warn_move_1000 instead. Both limits are strict. Fewer than
// three values, or a text that does not read as a number, skip the test. A d of 0 in a case means
// d is not checked.
TEST(PositionCheck, Displacement) {
    using V = std::vector<XyzValue>;
    struct Case {
        const char* name;
        std::optional<V> orig;
        std::string want;
        double d;
    };
    const Case cases[] = {
        {"20 m", V{PX + 20, PY, PZ}, "warning:xyz_warn_move_10", 20.0},
        {"2 km as texts", V{std::to_string(PX), std::string("2000.0"), std::to_string(PZ)}, "warning:xyz_warn_move_1000", 0},
        {"exactly 10 m", V{PX, PY + 10, PZ}, "ok:", 0},
        {"exactly 1000 m", V{PX, PY - 1000, PZ}, "warning:xyz_warn_move_10", 1000.0},
        {"two values", V{PX, PY}, "ok:", 0},
        {"not a number", V{PX, std::string("abc"), PZ}, "ok:", 0},
        {"no loaded position", std::nullopt, "ok:", 0},
    };
    for (const auto& c : cases) {
        auto r = check_xyz_coherence(PX, PY, PZ, c.orig, 6000000.0, 50000.0);
        EXPECT_EQ(summary(r), c.want) << c.name;
        if (c.d != 0) {
            EXPECT_NEAR(number(r[0], "d"), c.d, 1e-6) << c.name;
        }
    }
    auto km = check_xyz_coherence(PX, PY, PZ, V{PX, PY + 2000, PZ}, 6000000.0, 50000.0);
    // For the kilometre warning, d is in kilometres: 2000 m gives 2.0, printed as "2.00 km".
    EXPECT_NEAR(number(km[0], "d"), 2.0, 1e-9);
    EXPECT_EQ(settings::T_lang("fr", km[0].key, km[0].values),
              "\u26a0 D\u00e9placement de 2.00 km par rapport \u00e0 la position d'origine.\nEn-t\u00eate incorrect ? "
              "Cela peut aussi \u00eatre volontaire \u2014 v\u00e9rifiez si besoin.");
    // Warnings only never carry the ok entry; an error ends the list.
    auto both = check_xyz_coherence(0, 0, 6500000, V{0.0, 0.0, 0.0}, 6000000.0, 50000.0);
    EXPECT_EQ(summary(both), "warning:xyz_warn_axis;error:xyz_err_too_large");
}
