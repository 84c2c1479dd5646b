// Angle parsing and the geographic/ECEF conversions: the worked values, the polar axis and the centre of
// the Earth, and an independent reference (GeographicLib's exact geocentric conversion) over the globe.
#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

#include "geodesy/angle.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geocentric.hpp"
#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// GRS80 is taken by position as the first table row. The first test asserts that row's name, so a
// reordered table fails there instead of silently changing every expected value below.
constexpr Ellipsoid GRS80 = ELLIPSOIDS[0].ellipsoid;
const double A = GRS80.a;
// B comes from b() rather than being written out, so these tests follow whatever the ellipsoid
// computes.
const double B = GRS80.b();

TEST(Ellipsoids, TableAndDefaultConstants) {
    ASSERT_EQ(ELLIPSOIDS[0].name, "GRS80");
    ASSERT_EQ(ELLIPSOIDS[1].name, "WGS84");
    // These are exact EXPECT_EQ checks on doubles, so any change in how b() is derived from a and
    // f shows up, even a change in the order of operations.
    EXPECT_EQ(ELLIPSOIDS[0].ellipsoid.b(), 6356752.314140356);
    EXPECT_EQ(ELLIPSOIDS[1].ellipsoid.b(), 6356752.314245179);
    EXPECT_EQ(PROJ_F, 0.003352810681182319);
    EXPECT_EQ(PROJ_E2, 0.006694380022900787);
    // The lookup is case-sensitive: "GRS80" is a row, but "grs80" is not found.
    EXPECT_TRUE(find_ellipsoid("WGS84"));
    EXPECT_FALSE(find_ellipsoid("grs80"));
}

TEST(ParseAngle, AcceptedForms) {
    // Accepted forms are a single decimal number (with a point or a comma) or three fields of
    // degrees, minutes and seconds. Minutes above 60 are not refused, so "45 75 00" gives 45 +
    // 75/60 = 46.25.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"45,5", 45.5},       {" -12.25 ", -12.25},           {"1e1", 10.0},     {"45 30 00", 45.5},
        {"45 30 12,5", 45.50347222222222}, {"-10 30 00", -10.5}, {"-0 30 00", -0.5}, {"+0 30 00", 0.5},
        {"45 75 00", 46.25},  {"45\t30   .5", 45.5 + 0.5 / 3600}, {"-1E-3", -0.001},
        {"45.", 45.0}, {".5", 0.5}, {"+7", 7.0}, {"45 30 36.", 45.51}, {"007 06 00", 7.1},
        // Unicode white space as typed or pasted: no-break spaces (U+00A0, U+202F), an em space.
        {"45\u00A030\u00A000", 45.5}, {"\u00A0-12\u202F30 00\u00A0", -12.5}, {"45\u200330 00", 45.5},
        {"\u00A045,5", 45.5},
    };
    // The sign is read from the text, not from the degrees field, so "-0 30 00" gives -0.5 even
    // though -0 equals 0 as a number. EXPECT_DOUBLE_EQ allows a few ULPs, which absorbs the
    // divisions by 60 and 3600.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(_parse_angle(c.text), c.value) << c.text;
    // An all-zero negative angle keeps its sign as -0.0, which only signbit can see.
    EXPECT_TRUE(std::signbit(_parse_angle("-0 0 0")));
}

TEST(ParseAngle, RefusedForms) {
    // The last ones are refused on purpose: non-finite words, digit separators and overflow would give a
    // non-finite angle that the callers' range checks let through.
    const char* cases[] = {"45°30'00", "45 30", "45 30 12.5.1", "", "   ", "45 30 .", "45N", "45 30 12 1",
                           "1.5 30 00", "45 -30 00", "0x10", "inf", "-inf", "nan", "Infinity", "1_000",
                           "1'000", "1e999", "45 30 1e2"};
    // Every form must throw GeodesyError with invalid_angle. This includes a fractional degree
    // field followed by minutes, a signed minutes field, two or four fields, and a degree sign. A
    // returned value is reported through ADD_FAILURE together with the accepted text.
    for (const char* text : cases) {
        try {
            _parse_angle(text);
            ADD_FAILURE() << "accepted: '" << text << "'";
        } catch (const GeodesyError& e) {
            EXPECT_EQ(e.code(), GeodesyErrc::invalid_angle) << text;
        }
    }
    // The cleaned text is trimmed and its decimal comma becomes a point, so "  12,5 x " turns into
    // "12.5 x".
    try {
        _parse_angle("  12,5 x ");
    } catch (const GeodesyError& e) {
        EXPECT_STREQ(e.what(), "12.5 x");  // the message is the cleaned text
    }
}

TEST(GeoToEcef, WorkedExampleAndRoundTrip) {
    // This is the forward worked example at 100 m height. The 5e-5 m tolerance is half the last
    // printed digit of the expected metres.
    const Ecef x = _geo_to_ecef(48.8566, 2.3522, 100.0, A, B);
    EXPECT_NEAR(x.x, 4200980.5348, 5e-5);
    EXPECT_NEAR(x.y, 172562.4767, 5e-5);
    EXPECT_NEAR(x.z, 4780156.6484, 5e-5);
    // The inverse must return latitude and longitude to 1e-12 degrees and height to 1e-9 m.
    const Geographic g = _ecef_to_geo(x.x, x.y, x.z, A, B);
    EXPECT_NEAR(g.lat, 48.8566, 1e-12);
    EXPECT_NEAR(g.lon, 2.3522, 1e-12);
    EXPECT_NEAR(g.h, 100.0, 1e-9);
}

TEST(EcefToGeo, AxesCentreAndPoles) {
    int passes = 0;
    // A point 10 m above the equator on the x axis comes back exactly, after a single pass of the
    // iteration.
    Geographic g = _ecef_to_geo(A + 10, 0, 0, A, B, &passes);
    EXPECT_EQ(g.lat, 0.0);
    EXPECT_EQ(g.lon, 0.0);
    EXPECT_EQ(g.h, 10.0);
    EXPECT_EQ(passes, 1);

    // On the polar axis the height is the distance above the pole (the written rule gave 0 there).
    for (double sign : {1.0, -1.0}) {
        // Both poles are tested, 100 m above and 2500 m below the polar radius B. Latitude and
        // longitude must be exact, heights within 1e-8 m.
        g = _ecef_to_geo(0, 0, sign * (B + 100), A, B);
        EXPECT_EQ(g.lat, sign * 90.0);
        EXPECT_EQ(g.lon, 0.0);
        EXPECT_NEAR(g.h, 100.0, 1e-8);
        g = _ecef_to_geo(0, 0, sign * (B - 2500), A, B);
        EXPECT_NEAR(g.h, -2500.0, 1e-8);
    }

    // The centre of the Earth gives latitude 180, longitude 0 and a height of minus the semi-major
    // axis, all pinned exactly.
    g = _ecef_to_geo(0, 0, 0, A, B);
    EXPECT_EQ(g.lat, 180.0);
    EXPECT_EQ(g.lon, 0.0);
    EXPECT_EQ(g.h, -6378137.0);

    // A point about 1.7 m from the centre takes 20 passes, and only finite results are required
    // there.
    g = _ecef_to_geo(1, 1, 1, A, B, &passes);
    EXPECT_EQ(passes, 20);
    EXPECT_TRUE(std::isfinite(g.lat) && std::isfinite(g.h));
}

TEST(GeocentricConversions, RefuseNonFinite) {
    // Each non-finite value is tried in turn as the latitude, the height and the semi-major axis
    // of the forward call, and as x and the semi-minor axis of the inverse call.
    const double bad[] = {INF, -INF, NaN};
    for (double v : bad) {
        EXPECT_THROW(_geo_to_ecef(v, 0, 0, A, B), GeodesyError);
        EXPECT_THROW(_geo_to_ecef(0, 0, v, A, B), GeodesyError);
        EXPECT_THROW(_geo_to_ecef(0, 0, 0, v, B), GeodesyError);
        EXPECT_THROW(_ecef_to_geo(v, 0, 0, A, B), GeodesyError);
        EXPECT_THROW(_ecef_to_geo(A, 0, 0, A, v), GeodesyError);
    }
    EXPECT_THROW(_geo_to_ecef(45, 0, 0, 0.0, B), GeodesyError);   // no ellipsoid
    EXPECT_THROW(_ecef_to_geo(A, 0, 0, 0.0, B), GeodesyError);    // no ellipsoid
}

// Independent reference: GeographicLib's geocentric conversion, accurate to a few nanometres.
TEST(GeocentricOracle, GlobalGridBothDirections) {
    double worst_fwd = 0, worst_inv = 0;
    for (const auto& row : ELLIPSOIDS) {
        const Ellipsoid& e = row.ellipsoid;
        // The reference is built from a and the flattening f(), while the functions under test
        // take a and b, so the two derivations are compared as well.
        const GeographicLib::Geocentric ref(e.a, e.f());
        // Latitudes within 1e-7 degrees of the poles exercise the inverse where longitude barely
        // matters. The longitude step of 22.5 is exact in binary, so the loop reaches 180 without
        // drift and gives 17 longitudes.
        const double lats[] = {-90, -89.9999999, -89.9999, -89.5, -75, -60, -45.5, -30, -15, -0.5, 0,
                               0.5, 15, 30, 45, 45.5, 60, 75, 89.5, 89.9999, 89.9999999, 90};
        for (double lat : lats)
            for (double lon = -180; lon <= 180; lon += 22.5)
                for (double h : {-1000.0, 0.0, 100.0, 2500.0, 10000.0}) {
                    double X, Y, Z;
                    ref.Forward(lat, lon, h, X, Y, Z);
                    const Ecef ours = _geo_to_ecef(lat, lon, h, e.a, e.b());
                    // The forward error is the 3-D distance in metres between the two ECEF points.
                    // Only its maximum is checked, after the loops.
                    worst_fwd = std::max(worst_fwd, std::hypot(ours.x - X, ours.y - Y, ours.z - Z));

                    // The inverse is checked in ECEF space: our geographic result goes back
                    // through the reference forward conversion. The error therefore stays in
                    // metres even near the poles, where angle differences do not map to distance.
                    const Geographic g = _ecef_to_geo(X, Y, Z, e.a, e.b());
                    double X2, Y2, Z2;
                    ref.Forward(g.lat, g.lon, g.h, X2, Y2, Z2);
                    const double err = std::hypot(X2 - X, Y2 - Y, Z2 - Z);
                    worst_inv = std::max(worst_inv, err);
                    EXPECT_LT(err, 1e-4) << row.name << " " << lat << " " << lon << " " << h;
                }
    }
    EXPECT_LT(worst_fwd, 1e-4);
    // The worst errors are printed in millimetres for information only; the assertions above
    // decide pass or fail.
    std::cout << "[ oracle   ] ECEF<->geographic max error: forward " << worst_fwd * 1e3 << " mm, inverse "
              << worst_inv * 1e3 << " mm\n";
}

}  // namespace
}  // namespace kelvora::geodesy
