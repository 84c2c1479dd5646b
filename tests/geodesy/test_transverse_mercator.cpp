// Transverse Mercator and UTM, forward and inverse: the worked values, the failures, and an independent
// reference (GeographicLib's exact Transverse Mercator) across UTM zones.
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

#include "geodesy/geodesy_error.hpp"
#include "geodesy/transverse_mercator.hpp"
#include "geodesy/utm.hpp"

namespace kelvora::geodesy {
namespace {

// Half a millimetre and half a unit in the tenth decimal of a degree; WGS84_INV_F is passed when a
// case names its ellipsoid explicitly.
constexpr double MM = 0.0005;     // "to the millimetre"
constexpr double DEG10 = 5e-11;   // "to ten decimals"
constexpr double WGS84_INV_F = 298.257223563;

// Compares object representations, so only bit-identical values are equal; 0.0 and -0.0 differ
// here.
bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// inv_f 0 means the call without ellipsoid arguments. The cases include a southern false northing
// of 10000000, a southern point in the northern frame with negative N, mirrored eastings about
// 500000 at 45N (263553.974 + 736446.026 = 1000000), and poles that give the same point whatever
// the longitude.
TEST(UtmForward, WorkedValues) {
    const struct {
        double lat, lon;
        int zone;
        bool north;
        double inv_f, E, N;
    } cases[] = {
        {0, 3, 31, true, 0, 500000.000, 0.000},
        {0, 3, 31, false, 0, 500000.000, 10000000.000},
        {0, -177, 1, true, 0, 500000.000, 0.000},
        {0, 177, 60, true, 0, 500000.000, 0.000},
        {45, 3, 31, true, 0, 500000.000, 4982950.400},
        {45, 0, 31, true, 0, 263553.974, 4987329.505},
        {45, 6, 31, true, 0, 736446.026, 4987329.505},
        {48, 2, 31, true, 0, 425404.888, 5316784.009},
        {48, 2, 31, true, WGS84_INV_F, 425404.888, 5316784.009},
        {-34, 18, 34, false, 0, 222908.705, 6233785.284},
        {-34, 18, 34, true, 0, 222908.705, -3766214.716},
        {-21, 55.5, 40, false, 0, 344093.454, 7677120.884},
        {90, 3, 31, true, 0, 500000.000, 9997964.943},
        {90, 47, 31, true, 0, 500000.000, 9997964.943},
        {-90, 3, 31, true, 0, 500000.000, -9997964.943},
    };
    for (const auto& c : cases) {
        const GridPoint g = c.inv_f ? _utm_fwd(c.lat, c.lon, c.zone, c.north, PROJ_A, c.inv_f)
                                    : _utm_fwd(c.lat, c.lon, c.zone, c.north);
        EXPECT_NEAR(g.E, c.E, MM) << c.lat << " " << c.lon << " zone " << c.zone;
        EXPECT_NEAR(g.N, c.N, MM) << c.lat << " " << c.lon << " zone " << c.zone;
    }
    // Zone 0 is not refused: its central meridian is -183.
    EXPECT_NEAR(_utm_fwd(0, -183, 0, true).E, 500000.0, 1e-9);
}

TEST(TmForward, WorkedValuesAndUtmIdentity) {
    // Empty parameters give the plain meridian arc with E = 0 on lon 0; the UTM northing on its
    // central meridian is 0.9996 times that arc, so the scale there is k0.
    const GridPoint arc = _tm_fwd(45, 0, {});
    EXPECT_NEAR(arc.E, 0.0, MM);
    EXPECT_NEAR(arc.N, 4984944.378, MM);
    EXPECT_NEAR(_utm_fwd(45, 3, 31, true).N, 0.9996 * arc.N, 1e-6);

    const ProjParams p{{"lat0", 46.5}, {"lon0", 3}, {"k0", 1}, {"E0", 700000}, {"N0", 6600000}};
    // With lat0 = 46.5 the arc to the latitude of origin is removed, so the origin maps exactly to
    // E0 and N0.
    const GridPoint origin = _tm_fwd(46.5, 3, p);
    EXPECT_EQ(origin.E, 700000.0);
    EXPECT_EQ(origin.N, 6600000.0);
    const GridPoint g = _tm_fwd(48, 2, p);
    EXPECT_NEAR(g.E, 625375.038, MM);
    EXPECT_NEAR(g.N, 6767247.547, MM);

    // A free Transverse Mercator with zone 31's parameters must give bit-identical results to the
    // UTM functions in both directions, so the two paths must keep the same sequence of
    // operations.
    const ProjParams utm31{{"lat0", 0}, {"lon0", 3}, {"k0", 0.9996}, {"E0", 500000}, {"N0", 0}};
    const GridPoint t = _tm_fwd(48, 2, utm31);
    const GridPoint u = _utm_fwd(48, 2, 31, true);
    EXPECT_TRUE(same_bits(t.E, u.E) && same_bits(t.N, u.N));
    const LatLon ti = _tm_inv(425404.888, 5316784.009, utm31);
    const LatLon ui = _utm_inv(425404.888, 5316784.009, 31, true);
    EXPECT_TRUE(same_bits(ti.lat, ui.lat) && same_bits(ti.lon, ui.lon));
}

// The cases include the eastings 600000 and 400000 mirrored about the central meridian, a southern
// false northing of 7000000 matching a northern -3000000, and an easting in zone 60 whose
// longitude passes 180 without being wrapped.
TEST(UtmInverse, WorkedValues) {
    const struct {
        double E, N;
        int zone;
        bool north;
        double inv_f, lat, lon;
    } cases[] = {
        {500000, 0, 31, true, 0, 0, 3},
        {500000, 10000000, 31, false, 0, 0, 3},
        {500000, 0, 1, true, 0, 0, -177},
        {500000, 0, 60, true, 0, 0, 177},
        {500000, 5000000, 31, true, 0, 45.1534771844, 3.0000000000},
        {600000, 5000000, 31, true, 0, 45.1463928773, 4.2720329603},
        {400000, 5000000, 31, true, 0, 45.1463928773, 1.7279670397},
        {600000, 5000000, 31, true, WGS84_INV_F, 45.1463928762, 4.2720329603},
        {300000, 7000000, 32, false, 0, -27.1079795244, 6.9824943448},
        {300000, -3000000, 32, true, 0, -27.1079795244, 6.9824943448},
        {425404.888, 5316784.009, 31, true, 0, 47.9999999990, 2.0000000065},
        {344093.454, 7677120.884, 40, false, 0, -21.0000000002, 55.4999999974},
        {900000, 0, 60, true, 0, 0, 180.5923272026},
        // Beyond the pole on the central meridian: the point past the pole, on the opposite meridian.
        {500000, 10002000, 31, true, 0, 89.9638595406, 183},
    };
    for (const auto& c : cases) {
        const LatLon g = c.inv_f ? _utm_inv(c.E, c.N, c.zone, c.north, PROJ_A, c.inv_f)
                                 : _utm_inv(c.E, c.N, c.zone, c.north);
        EXPECT_NEAR(g.lat, c.lat, DEG10) << c.E << " " << c.N << " zone " << c.zone;
        EXPECT_NEAR(g.lon, c.lon, DEG10) << c.E << " " << c.N << " zone " << c.zone;
    }
    // The equator on the central meridian inverts to exactly 0.0, not just to within the
    // tolerance.
    EXPECT_EQ(_utm_inv(500000, 0, 31, true).lat, 0.0);
}

TEST(TmInverse, WorkedValues) {
    // Each origin case (lat0 0, 20, 60, 80) inverts the false origin back to lat0.
    const ProjParams p{{"lat0", 46.5}, {"lon0", 3}, {"k0", 1}, {"E0", 700000}, {"N0", 6600000}};
    const struct {
        ProjParams p;
        double E, N, lat, lon;
    } cases[] = {
        {p, 700000, 6600000, 46.5, 3.0},
        {p, 625375.038, 6767247.547, 48.0000000037, 2.0000000062},
        {{}, 0, 0, 0, 0},
        {{{"lat0", 20}}, 0, 0, 20, 0},
        {{{"lat0", 60}}, 0, 0, 60, 0},
        {{{"lat0", 80}}, 0, 0, 80, 0},
        {{}, 100000, 200000, 1.8085090665, 0.8987229452},
    };
    for (const auto& c : cases) {
        const LatLon g = _tm_inv(c.E, c.N, c.p);
        EXPECT_NEAR(g.lat, c.lat, DEG10) << c.E << " " << c.N;
        EXPECT_NEAR(g.lon, c.lon, DEG10) << c.E << " " << c.N;
    }
}

TEST(TransverseMercator, Failures) {
    // Returns the thrown code as an int, or -1 if nothing is thrown, so a missing error shows up
    // as a mismatch.
    auto code_of = [](auto&& fn) {
        try {
            fn();
        } catch (const GeodesyError& e) {
            return static_cast<int>(e.code());
        }
        return -1;
    };
    const int div0 = static_cast<int>(GeodesyErrc::division_by_zero);
    const int nonfinite_in = static_cast<int>(GeodesyErrc::non_finite_input);
    const int nonfinite_out = static_cast<int>(GeodesyErrc::non_finite_result);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // k0 = 0 or a semi-major axis of 0, and inverse flattenings of 0 and 1, are all
    // division_by_zero.
    EXPECT_EQ(code_of([] { _tm_inv(1000, 1000, {{"k0", 0}}); }), div0);
    EXPECT_EQ(code_of([] { _tm_inv(1000, 1000, {{"a", 0}}); }), div0);
    for (double inv_f : {0.0, 1.0}) {
        EXPECT_EQ(code_of([&] { _utm_fwd(45, 3, 31, true, PROJ_A, inv_f); }), div0);
        EXPECT_EQ(code_of([&] { _utm_inv(500000, 0, 31, true, PROJ_A, inv_f); }), div0);
    }
    // A NaN latitude, an infinite parameter (E0) and an infinite northing are non_finite_input.
    EXPECT_EQ(code_of([&] { _utm_fwd(nan, 3, 31, true); }), nonfinite_in);
    EXPECT_EQ(code_of([&] { _tm_fwd(45, 3, {{"E0", inf}}); }), nonfinite_in);
    EXPECT_EQ(code_of([&] { _utm_inv(500000, inf, 31, true); }), nonfinite_in);
    // Absurd eastings overflow the powers of D instead of returning infinity or NaN.
    EXPECT_EQ(code_of([] { _utm_inv(1e300, 5000000, 31, true); }), nonfinite_out);
}

// Round trip: forward then inverse comes back to the same point, within the zone and well beyond it.
TEST(TransverseMercator, RoundTrip) {
    // 83 latitudes by 13 offsets from the central meridian, out to 9 degrees, three past the zone
    // edge; the frame follows the sign of the latitude, and the error is measured in grid metres
    // after forward, inverse and forward again.
    double worst = 0;
    for (double lat = -80; lat <= 84; lat += 2)
        for (double dlon = -9; dlon <= 9 + 1e-9; dlon += 1.5) {
            const GridPoint g = _utm_fwd(lat, 3 + dlon, 31, lat >= 0);
            const LatLon back = _utm_inv(g.E, g.N, 31, lat >= 0);
            const GridPoint g2 = _utm_fwd(back.lat, back.lon, 31, lat >= 0);
            worst = std::max(worst, std::hypot(g2.E - g.E, g2.N - g.N));
        }
    EXPECT_LT(worst, 1e-8);
    std::cout << "[ roundtrip] TM forward/inverse within 9 deg: " << worst * 1e9 << " nm\n";
}

// Independent reference: GeographicLib's exact Transverse Mercator (Lee's elliptic-function form), over
// whole zones: the regular 6-degree zones from 80S to 84N, the widened zone 32V (3E-12E, 56N-64N) and the
// Svalbard zones 31X, 33X, 35X and 37X (72N-84N, up to 6 degrees east or west of their central meridians).
struct ZoneArea {
    // A box in degrees, searched in the frame of the given zone.
    int zone;
    double lat_from, lat_to, lon_from, lon_to;
};

// Samples a 41 by 25 grid over the box in the zone with central meridian 6 * zone - 183. The
// forward result is compared with the oracle plus the UTM false easting (and the southern false
// northing); the inverse is projected again through the oracle. worst_inv is only raised, so the
// caller must reset it per area.
double worst_against_exact(const GeographicLib::TransverseMercatorExact& ref, const ZoneArea& z, double& worst_inv) {
    const double lon0 = 6.0 * z.zone - 183;
    double worst_fwd = 0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 24; ++j) {
            const double lat = z.lat_from + (z.lat_to - z.lat_from) * i / 40.0;
            const double lon = z.lon_from + (z.lon_to - z.lon_from) * j / 24.0;
            const bool north = lat >= 0;
            double x, y;
            ref.Forward(lon0, lat, lon, x, y);
            const double E = UTM_E0 + x, N = (north ? 0 : UTM_N0_SOUTH) + y;
            const GridPoint g = _utm_fwd(lat, lon, z.zone, north);
            worst_fwd = std::max(worst_fwd, std::hypot(g.E - E, g.N - N));
            const LatLon back = _utm_inv(E, N, z.zone, north);
            double x2, y2;
            ref.Forward(lon0, back.lat, back.lon, x2, y2);
            worst_inv = std::max(worst_inv, std::hypot(x2 - x, y2 - y));
        }
    return worst_fwd;
}

TEST(TransverseMercatorOracle, WholeUtmZonesIncludingTheWidenedOnes) {
    // Same ellipsoid and UTM scale as the code under test; 1e-8 m is ten nanometres.
    const GeographicLib::TransverseMercatorExact ref(PROJ_A, PROJ_F, UTM_K0);
    // The widened zones reach 9 degrees of longitude: 31X covers 0 to 9 around 3, and 37X 33 to 42
    // around 39.
    const ZoneArea areas[] = {
        {1, -80, 84, -180, -174}, {20, -80, 84, -66, -60}, {31, -80, 84, 0, 6},   {40, -80, 84, 54, 60},
        {60, -80, 84, 174, 180},  {32, 56, 64, 3, 12},     {31, 72, 84, 0, 9},   {33, 72, 84, 9, 21},
        {35, 72, 84, 21, 33},     {37, 72, 84, 33, 42},
    };
    for (const auto& z : areas) {
        double worst_inv = 0;
        const double worst_fwd = worst_against_exact(ref, z, worst_inv);
        EXPECT_LT(worst_fwd, 1e-8) << "zone " << z.zone << " lat " << z.lat_from;
        EXPECT_LT(worst_inv, 1e-8) << "zone " << z.zone << " lat " << z.lat_from;
    }
    // The points the former series missed: 56N 3E in zone 32V, the edge of 37X, 70N on a central meridian.
    const struct {
        double lat, lon;
        int zone;
    } points[] = {{56, 3, 32}, {84, 33, 37}, {72, 42, 37}, {70, 3, 31}};
    // All four points are northern; the inverse is checked in degrees to 1e-12.
    for (const auto& p : points) {
        const double lon0 = 6.0 * p.zone - 183;
        double x, y;
        ref.Forward(lon0, p.lat, p.lon, x, y);
        const GridPoint g = _utm_fwd(p.lat, p.lon, p.zone, true);
        EXPECT_NEAR(g.E, UTM_E0 + x, 1e-8) << p.lat << " " << p.lon;
        EXPECT_NEAR(g.N, y, 1e-8) << p.lat << " " << p.lon;
        const LatLon back = _utm_inv(UTM_E0 + x, y, p.zone, true);
        EXPECT_NEAR(back.lat, p.lat, 1e-12) << p.lat << " " << p.lon;
        EXPECT_NEAR(back.lon, p.lon, 1e-12) << p.lat << " " << p.lon;
    }
}

// A free Transverse Mercator with a latitude of origin, on WGS84.
TEST(TransverseMercatorOracle, CustomOrigin) {
    // Built with k0 = 1 and WGS84's flattening, matching the "a" and "inv_f" passed in p; y0 is
    // the oracle's northing at the latitude of origin, subtracted as the code does.
    const GeographicLib::TransverseMercatorExact ref1(PROJ_A, 1 / WGS84_INV_F, 1.0);
    const ProjParams p{{"lat0", 46.5}, {"lon0", 3},       {"k0", 1},
                       {"E0", 700000}, {"N0", 6600000}, {"a", PROJ_A}, {"inv_f", WGS84_INV_F}};
    double x0, y0;
    ref1.Forward(3, 46.5, 3, x0, y0);
    for (double lat = 40; lat <= 52; lat += 1)
        for (double dlon = -6; dlon <= 6; dlon += 1) {
            double x, y;
            ref1.Forward(3, lat, 3 + dlon, x, y);
            const GridPoint g = _tm_fwd(lat, 3 + dlon, p);
            EXPECT_LT(std::hypot(g.E - (700000 + x), g.N - (6600000 + y - y0)), 1e-8) << lat << " " << dlon;
            const LatLon back = _tm_inv(700000 + x, 6600000 + y - y0, p);
            EXPECT_NEAR(back.lat, lat, 1e-12) << lat << " " << dlon;
            EXPECT_NEAR(back.lon, 3 + dlon, 1e-12) << lat << " " << dlon;
        }
}

}  // namespace
}  // namespace kelvora::geodesy
