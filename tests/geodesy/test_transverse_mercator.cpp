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

constexpr double MM = 0.0005;     // "to the millimetre"
constexpr double DEG10 = 5e-11;   // "to ten decimals"
constexpr double WGS84_INV_F = 298.257223563;

bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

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
        {48, 2, 31, true, WGS84_INV_F, 425404.888, 5316784.010},
        {-34, 18, 34, false, 0, 222908.704, 6233785.284},
        {-34, 18, 34, true, 0, 222908.704, -3766214.716},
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
    const GridPoint arc = _tm_fwd(45, 0, {});
    EXPECT_NEAR(arc.E, 0.0, MM);
    EXPECT_NEAR(arc.N, 4984944.378, MM);
    EXPECT_NEAR(_utm_fwd(45, 3, 31, true).N, 0.9996 * arc.N, 1e-6);

    const ProjParams p{{"lat0", 46.5}, {"lon0", 3}, {"k0", 1}, {"E0", 700000}, {"N0", 6600000}};
    const GridPoint origin = _tm_fwd(46.5, 3, p);
    EXPECT_EQ(origin.E, 700000.0);
    EXPECT_EQ(origin.N, 6600000.0);
    const GridPoint g = _tm_fwd(48, 2, p);
    EXPECT_NEAR(g.E, 625375.038, MM);
    EXPECT_NEAR(g.N, 6767247.547, MM);

    const ProjParams utm31{{"lat0", 0}, {"lon0", 3}, {"k0", 0.9996}, {"E0", 500000}, {"N0", 0}};
    const GridPoint t = _tm_fwd(48, 2, utm31);
    const GridPoint u = _utm_fwd(48, 2, 31, true);
    EXPECT_TRUE(same_bits(t.E, u.E) && same_bits(t.N, u.N));
    const LatLon ti = _tm_inv(425404.888, 5316784.009, utm31);
    const LatLon ui = _utm_inv(425404.888, 5316784.009, 31, true);
    EXPECT_TRUE(same_bits(ti.lat, ui.lat) && same_bits(ti.lon, ui.lon));
}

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
        {500000, 5000000, 31, true, 0, 45.1534771835, 3.0000000000},
        {600000, 5000000, 31, true, 0, 45.1463928763, 4.2720329603},
        {400000, 5000000, 31, true, 0, 45.1463928763, 1.7279670397},
        {600000, 5000000, 31, true, WGS84_INV_F, 45.1463928752, 4.2720329603},
        {300000, 7000000, 32, false, 0, -27.1079795238, 6.9824943447},
        {300000, -3000000, 32, true, 0, -27.1079795238, 6.9824943447},
        {425404.888, 5316784.009, 31, true, 0, 47.9999999980, 2.0000000066},
        {344093.454, 7677120.884, 40, false, 0, -20.9999999997, 55.4999999974},
        {900000, 0, 60, true, 0, 0, 180.5923272052},
        {500000, 10002000, 31, true, 0, 90.0361404575, 3},
    };
    for (const auto& c : cases) {
        const LatLon g = c.inv_f ? _utm_inv(c.E, c.N, c.zone, c.north, PROJ_A, c.inv_f)
                                 : _utm_inv(c.E, c.N, c.zone, c.north);
        EXPECT_NEAR(g.lat, c.lat, DEG10) << c.E << " " << c.N << " zone " << c.zone;
        EXPECT_NEAR(g.lon, c.lon, DEG10) << c.E << " " << c.N << " zone " << c.zone;
    }
    EXPECT_EQ(_utm_inv(500000, 0, 31, true).lat, 0.0);
}

TEST(TmInverse, WorkedValues) {
    const ProjParams p{{"lat0", 46.5}, {"lon0", 3}, {"k0", 1}, {"E0", 700000}, {"N0", 6600000}};
    const struct {
        ProjParams p;
        double E, N, lat, lon;
    } cases[] = {
        {p, 700000, 6600000, 46.5000000017, 3.0},
        {p, 625375.038, 6767247.547, 48.0000000053, 2.0000000062},
        {{}, 0, 0, 0, 0},
        {{{"lat0", 20}}, 0, 0, 19.9999999996, 0},
        {{{"lat0", 60}}, 0, 0, 60.0000000055, 0},
        {{{"lat0", 80}}, 0, 0, 80.0000000051, 0},
        {{}, 100000, 200000, 1.8085090664, 0.8987229452},
    };
    for (const auto& c : cases) {
        const LatLon g = _tm_inv(c.E, c.N, c.p);
        EXPECT_NEAR(g.lat, c.lat, DEG10) << c.E << " " << c.N;
        EXPECT_NEAR(g.lon, c.lon, DEG10) << c.E << " " << c.N;
    }
}

TEST(TransverseMercator, Failures) {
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
    EXPECT_EQ(code_of([] { _tm_inv(1000, 1000, {{"k0", 0}}); }), div0);
    EXPECT_EQ(code_of([] { _tm_inv(1000, 1000, {{"a", 0}}); }), div0);
    for (double inv_f : {0.0, 1.0}) {
        EXPECT_EQ(code_of([&] { _utm_fwd(45, 3, 31, true, PROJ_A, inv_f); }), div0);
        EXPECT_EQ(code_of([&] { _utm_inv(500000, 0, 31, true, PROJ_A, inv_f); }), div0);
    }
    EXPECT_EQ(code_of([&] { _utm_fwd(nan, 3, 31, true); }), nonfinite_in);
    EXPECT_EQ(code_of([&] { _tm_fwd(45, 3, {{"E0", inf}}); }), nonfinite_in);
    EXPECT_EQ(code_of([&] { _utm_inv(500000, inf, 31, true); }), nonfinite_in);
    // Absurd eastings overflow the powers of D instead of returning infinity or NaN.
    EXPECT_EQ(code_of([] { _utm_inv(1e300, 5000000, 31, true); }), nonfinite_out);
}

// Round trip within the zone, and its growth beyond (from the forward/inverse series pair).
TEST(TransverseMercator, RoundTrip) {
    auto worst_at = [](double max_dlon, double min_dlon) {
        double worst = 0;
        for (double lat = -80; lat <= 84; lat += 2)
            for (double dlon = -max_dlon; dlon <= max_dlon + 1e-9; dlon += max_dlon / 6) {
                if (std::fabs(dlon) < min_dlon) continue;
                const GridPoint g = _utm_fwd(lat, 3 + dlon, 31, lat >= 0);
                const LatLon back = _utm_inv(g.E, g.N, 31, lat >= 0);
                const GridPoint g2 = _utm_fwd(back.lat, back.lon, 31, lat >= 0);
                worst = std::max(worst, std::hypot(g2.E - g.E, g2.N - g.N));
            }
        return worst;
    };
    const double within3 = worst_at(3, 0);
    const double at6 = worst_at(6, 5.9);
    EXPECT_LT(within3, 1e-3);
    EXPECT_LT(at6, 0.05);
    std::cout << "[ roundtrip] TM forward/inverse: " << within3 * 1e3 << " mm within 3 deg, " << at6 * 1e3
              << " mm at 6 deg\n";
}

// Independent reference: GeographicLib's exact Transverse Mercator (Lee's elliptic-function form).
TEST(TransverseMercatorOracle, UtmZonesAndCustomOrigin) {
    const GeographicLib::TransverseMercatorExact ref(PROJ_A, PROJ_F, UTM_K0);
    double worst_fwd = 0, worst_inv = 0;
    for (int zone : {1, 20, 31, 40, 60})
        for (double lat = -80; lat <= 84; lat += 4)
            for (double dlon = -3; dlon <= 3; dlon += 0.5) {
                const double lon0 = 6.0 * zone - 183;
                const bool north = lat >= 0;
                double x, y;
                ref.Forward(lon0, lat, lon0 + dlon, x, y);
                const double E = UTM_E0 + x, N = (north ? 0 : UTM_N0_SOUTH) + y;
                const GridPoint g = _utm_fwd(lat, lon0 + dlon, zone, north);
                const double ef = std::hypot(g.E - E, g.N - N);
                EXPECT_LT(ef, 1e-3) << "forward " << lat << " " << dlon;
                worst_fwd = std::max(worst_fwd, ef);

                const LatLon back = _utm_inv(E, N, zone, north);
                double x2, y2;
                ref.Forward(lon0, back.lat, back.lon, x2, y2);
                const double ei = std::hypot(x2 - x, y2 - y);
                EXPECT_LT(ei, 1e-3) << "inverse " << lat << " " << dlon;
                worst_inv = std::max(worst_inv, ei);
            }
    std::cout << "[ oracle   ] UTM within 3 deg of the central meridian, max error: forward " << worst_fwd * 1e3
              << " mm, inverse " << worst_inv * 1e3 << " mm\n";

    // A free Transverse Mercator with a latitude of origin, on WGS84.
    const GeographicLib::TransverseMercatorExact ref1(PROJ_A, 1 / WGS84_INV_F, 1.0);
    const ProjParams p{{"lat0", 46.5}, {"lon0", 3},       {"k0", 1},
                       {"E0", 700000}, {"N0", 6600000}, {"a", PROJ_A}, {"inv_f", WGS84_INV_F}};
    double x0, y0;
    ref1.Forward(3, 46.5, 3, x0, y0);
    for (double lat = 40; lat <= 52; lat += 1)
        for (double dlon = -3; dlon <= 3; dlon += 1) {
            double x, y;
            ref1.Forward(3, lat, 3 + dlon, x, y);
            const GridPoint g = _tm_fwd(lat, 3 + dlon, p);
            EXPECT_LT(std::hypot(g.E - (700000 + x), g.N - (6600000 + y - y0)), 1e-3) << lat << " " << dlon;
            const LatLon back = _tm_inv(700000 + x, 6600000 + y - y0, p);
            double x2, y2;
            ref1.Forward(3, back.lat, back.lon, x2, y2);
            EXPECT_LT(std::hypot(x2 - x, y2 - y), 1e-3) << lat << " " << dlon;
        }
}

// How far the series drifts from the exact projection beyond the zone (reported, loosely bounded).
TEST(TransverseMercatorOracle, ErrorGrowthBeyondThreeDegrees) {
    const GeographicLib::TransverseMercatorExact ref(PROJ_A, PROJ_F, UTM_K0);
    std::cout << "[ oracle   ] UTM error beyond the zone (max over 80S-84N), forward / inverse:\n";
    double previous = 0;
    for (double dlon : {3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
        double worst_fwd = 0, worst_inv = 0;
        for (double lat = -80; lat <= 84; lat += 1) {
            double x, y;
            ref.Forward(3, lat, 3 + dlon, x, y);
            const GridPoint g = _utm_fwd(lat, 3 + dlon, 31, true);
            worst_fwd = std::max(worst_fwd, std::hypot(g.E - (UTM_E0 + x), g.N - y));
            const LatLon back = _utm_inv(UTM_E0 + x, y, 31, true);
            double x2, y2;
            ref.Forward(3, back.lat, back.lon, x2, y2);
            worst_inv = std::max(worst_inv, std::hypot(x2 - x, y2 - y));
        }
        std::cout << "             " << dlon << " deg: " << worst_fwd * 1e3 << " mm / " << worst_inv * 1e3 << " mm\n";
        EXPECT_GE(worst_fwd + 1e-9, previous);  // grows monotonically with the distance
        previous = worst_fwd;
    }
}

}  // namespace
}  // namespace kelvora::geodesy
