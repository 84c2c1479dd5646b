// Lambert conformal conic: the worked values of the fixed systems, the tangent threshold, the southern
// cone, the failures, and an independent reference (GeographicLib) over France for Lambert 93 and the
// nine conic zones.
#include <GeographicLib/LambertConformalConic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

#include "geodesy/geodesy_error.hpp"
#include "geodesy/lambert_conformal_conic.hpp"
#include "geodesy/projection_catalogue.hpp"

namespace kelvora::geodesy {
namespace {

// Half a unit in the sixth decimal, so a value given to six decimals of a metre must match it
// exactly after rounding.
constexpr double UM = 5e-7;  // six decimals of a metre

// Each helper looks a system up by its exact catalogue label, double space before "(" included,
// and dereferences the result directly, so the label must exist in the catalogue.
const ProjParams& L93() { return find_system("France métropolitaine  (RGF93 / L93)")->params; }
const ProjParams& BELGIUM() { return find_system("Belgique  (ETRF2000 / Lambert 2008)")->params; }
const ProjParams& NEW_CALEDONIA() { return find_system("Nouvelle-Calédonie  (RGNC91-93 / Lambert NC)")->params; }
// Both standard parallels equal the latitude of origin, so the cone is tangent at 45 degrees and n
// must come out as sin 45 = 0.7071067811865475.
const ProjParams TANGENT45{{"lat0", 45}, {"lon0", 0}, {"lat1", 45}, {"lat2", 45},
                           {"k0", 0.9999}, {"E0", 500000}, {"N0", 200000}};

// Returns the code of the GeodesyError that fn throws; if fn returns normally it records a
// non-fatal failure and returns invalid_angle only so that the function has a value to return.
GeodesyErrc code_of(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const GeodesyError& e) {
        return e.code();
    }
    ADD_FAILURE() << "no error";
    return GeodesyErrc::invalid_angle;
}

// EXPECT_DOUBLE_EQ allows about four units in the last place. The New Caledonia cone has negative
// n, F and rho0 because its parallels lie in the southern hemisphere.
TEST(LambertCone, Constants) {
    LccCone c = lcc_cone(L93());
    EXPECT_DOUBLE_EQ(c.n, 0.7256077650532695);
    EXPECT_DOUBLE_EQ(c.F, 1.8428979224021063);
    EXPECT_DOUBLE_EQ(c.rho0, 6055612.049875985);
    EXPECT_DOUBLE_EQ(lcc_cone(BELGIUM()).n, 0.7716421918247407);
    EXPECT_DOUBLE_EQ(lcc_cone(_cc_params_for(46)).n, 0.7193606118567349);
    c = lcc_cone(NEW_CALEDONIA());
    EXPECT_DOUBLE_EQ(c.n, -0.36651444926900223);
    EXPECT_DOUBLE_EQ(c.F, -2.9209818727126873);
    EXPECT_DOUBLE_EQ(c.rho0, -16196841.158093004);
    EXPECT_DOUBLE_EQ(lcc_cone(TANGENT45).n, 0.7071067811865475);

    // Tangent below 1e-10 rad between the parallels, secant from there.
    ProjParams near = TANGENT45;
    // 1e-9 degree is about 1.7e-11 rad, below the 1e-10 rad threshold, so the tangent branch
    // applies and n must equal sin(lat1) bit for bit; 1e-8 degree, about 1.7e-10 rad, is already
    // over the threshold.
    near.set("lat2", 45 + 1e-9);
    EXPECT_EQ(lcc_cone(near).n, std::sin(45 * (M_PI / 180)));
    near.set("lat2", 45 + 1e-8);
    EXPECT_NE(lcc_cone(near).n, std::sin(45 * (M_PI / 180)));
    // (the secant formula loses digits with parallels this close: n is only good to about 1e-6 here)
    EXPECT_NEAR(lcc_cone(near).n, 0.7071067811865475, 1e-6);
}

// Each case checks the forward grid point to six decimals, the inverse back to 1e-11 degree, and
// the exact iteration count reported by the inverse through its out-pointer; the southern cone
// takes one more iteration.
TEST(LambertForward, WorkedValuesAndRoundTrip) {
    const struct {
        const ProjParams* p;
        double lat, lon, E, N;
        int iterations;
    } cases[] = {
        {&L93(), 48.8566, 2.3522, 652469.022709, 6862035.259420, 5},
        {&L93(), 43.6, 1.44, 574008.364464, 6279127.407728, 5},
        {&BELGIUM(), 50.85, 4.35, 648679.018035, 671067.055638, 5},
        {&NEW_CALEDONIA(), -22.27, 166.44, 445348.077199, 214681.472496, 6},
        {&TANGENT45, 46, 1, 577465.415578, 311614.102863, 5},
    };
    // Conic zone 46 is checked apart from the table, at a point near Lyon, after the loop.
    const ProjParams cc46 = _cc_params_for(46);
    for (const auto& c : cases) {
        const GridPoint g = _lcc_fwd(c.lat, c.lon, *c.p);
        EXPECT_NEAR(g.E, c.E, UM) << c.lat << " " << c.lon;
        EXPECT_NEAR(g.N, c.N, UM) << c.lat << " " << c.lon;
        // Reset before every case because _lcc_inv writes its count through the pointer.
        int iterations = 0;
        const LatLon back = _lcc_inv(g.E, g.N, *c.p, &iterations);
        EXPECT_NEAR(back.lat, c.lat, 1e-11);
        EXPECT_NEAR(back.lon, c.lon, 1e-11);
        EXPECT_EQ(iterations, c.iterations) << c.lat << " " << c.lon;
    }
    const GridPoint g = _lcc_fwd(45.75, 4.85, cc46);
    EXPECT_NEAR(g.E, 1843927.287820, UM);
    EXPECT_NEAR(g.N, 5173886.649085, UM);
}

TEST(LambertForward, OriginApexAndUnreducedLongitudes) {
    // At the origin of Lambert 93 the longitude offset is zero, so the easting is E0 exactly; the
    // northing differs from N0 only by rounding between rho and rho0.
    const GridPoint origin = _lcc_fwd(46.5, 3, L93());
    EXPECT_EQ(origin.E, 700000.0);
    EXPECT_NEAR(origin.N, 6600000.0, 2e-9);
    const LatLon back = _lcc_inv(700000, 6600000, L93());
    EXPECT_EQ(back.lon, 3.0);
    EXPECT_NEAR(back.lat, 46.5, 1e-12);

    // At the pole rho is zero whatever the longitude, so the pole maps to E0 and to N0 + rho0 =
    // 6600000 + 6055612.049875985.
    const GridPoint apex = _lcc_fwd(90, 123, L93());
    EXPECT_NEAR(apex.E, 700000.0, 1e-6);
    EXPECT_NEAR(apex.N, 12655612.049875986, 1e-6);

    // Longitudes are not reduced to [-180, 180]: 363 gives a cone angle of n times 360 degrees
    // rather than zero, and 183 and -177 name the same meridian yet land more than a kilometre
    // apart.
    const GridPoint far = _lcc_fwd(46.5, 363, L93());
    EXPECT_NEAR(far.E, -5284631.278285, UM);
    EXPECT_NEAR(far.N, 13580071.763206, UM);
    const GridPoint east = _lcc_fwd(46.5, 183, L93());
    const GridPoint west = _lcc_fwd(46.5, -177, L93());
    EXPECT_GT(std::hypot(east.E - west.E, east.N - west.N), 1000.0);

    // e2 0: the spherical cone of radius a.
    ProjParams sphere = L93();
    // With e2 = 0 the cone is spherical of radius PROJ_A; the expected northing rebuilds F and
    // rho0 from the code's n, lat1 = 44 and lat0 = 46.5. At lon = lon0 the angle is zero, so N =
    // N0 + rho0 - rho.
    sphere.set("e2", 0);
    const double n = lcc_cone(sphere).n;
    const double t = std::tan(M_PI / 4 - 48 * (M_PI / 180) / 2);
    const double t1 = std::tan(M_PI / 4 - 44 * (M_PI / 180) / 2);
    const double F = std::cos(44 * (M_PI / 180)) / (n * std::pow(t1, n));
    const double rho0 = PROJ_A * F * std::pow(std::tan(M_PI / 4 - 46.5 * (M_PI / 180) / 2), n);
    EXPECT_NEAR(_lcc_fwd(48, 3, sphere).N, 6600000 + rho0 - PROJ_A * F * std::pow(t, n), 1e-6);
}

TEST(Lambert, Failures) {
    ProjParams no_lat2 = L93();
    // A missing standard parallel is missing_parameter, and the message quotes the key.
    no_lat2.erase("lat2");
    try {
        _lcc_fwd(46, 3, no_lat2);
        ADD_FAILURE();
    } catch (const GeodesyError& e) {
        EXPECT_EQ(e.code(), GeodesyErrc::missing_parameter);
        EXPECT_NE(std::string(e.what()).find("'lat2'"), std::string::npos);
    }
    // With two keys missing, the error names the first one each direction reads; the forward reads
    // lon0 first.
    ProjParams no_e0_lon0 = L93();
    no_e0_lon0.erase("E0");
    no_e0_lon0.erase("lon0");
    try {
        _lcc_inv(700000, 6600000, no_e0_lon0);
    } catch (const GeodesyError& e) {
        EXPECT_NE(std::string(e.what()).find("'E0'"), std::string::npos);  // inverse reads E0 before lon0
    }
    try {
        _lcc_fwd(46, 3, no_e0_lon0);
    } catch (const GeodesyError& e) {
        EXPECT_NE(std::string(e.what()).find("'lon0'"), std::string::npos);
    }

    // Copies Lambert 93 and replaces only the two standard parallels.
    auto with = [](double lat1, double lat2) {
        ProjParams p = L93();
        p.set("lat1", lat1);
        p.set("lat2", lat2);
        return p;
    };
    // Parallels symmetric about the equator, or the equator as the only parallel, give a cone
    // constant of zero (division_by_zero); a parallel at or beyond a pole is a domain_error.
    EXPECT_EQ(code_of([&] { _lcc_fwd(10, 3, with(-20, 20)); }), GeodesyErrc::division_by_zero);
    EXPECT_EQ(code_of([&] { _lcc_fwd(10, 3, with(0, 0)); }), GeodesyErrc::division_by_zero);
    EXPECT_EQ(code_of([&] { _lcc_fwd(10, 3, with(90, 40)); }), GeodesyErrc::domain_error);
    EXPECT_EQ(code_of([&] { _lcc_fwd(10, 3, with(100, 40)); }), GeodesyErrc::domain_error);
    // Finiteness is checked on the parameters as well as on the coordinates: a NaN k0 fails just
    // as a NaN latitude or an infinite northing does.
    EXPECT_EQ(code_of([&] { _lcc_fwd(NAN, 3, L93()); }), GeodesyErrc::non_finite_input);
    EXPECT_EQ(code_of([&] { _lcc_inv(700000, INFINITY, L93()); }), GeodesyErrc::non_finite_input);
    ProjParams bad = L93();
    bad.set("k0", NAN);
    EXPECT_EQ(code_of([&] { _lcc_inv(700000, 6600000, bad); }), GeodesyErrc::non_finite_input);
}

// Independent reference: GeographicLib's Lambert conformal conic (scale k0 on the standard parallels),
// shifted to the latitude of origin and the false origin of each set.
struct Oracle {
    // GeographicLib's cone is not offset to the latitude of origin, so the constructor projects
    // (lat0, lon0) once and keeps its y as y0; forward() subtracts it so that N = N0 at the
    // origin. A missing k0 defaults to 1; gamma and k only receive that call's outputs.
    explicit Oracle(const ProjParams& p)
        : lon0(p.required("lon0")), E0(p.required("E0")), N0(p.required("N0")),
          lcc(PROJ_A, PROJ_F, p.required("lat1"), p.required("lat2"), p.value_or("k0", 1.0)) {
        double x;
        lcc.Forward(lon0, p.required("lat0"), lon0, x, y0, gamma, k);
    }
    // Convergence and scale come back in g and s and are ignored.
    void forward(double lat, double lon, double& E, double& N) const {
        double x, y, g, s;
        lcc.Forward(lon0, lat, lon, x, y, g, s);
        E = E0 + x;
        N = N0 + y - y0;
    }
    // lcc is declared after the scalar fields, so it is built last, and the constructor body can
    // then call it to overwrite y0.
    double lon0, E0, N0, y0 = 0, gamma = 0, k = 0;
    GeographicLib::LambertConformalConic lcc;
};

double worst_over_france(const ProjParams& p) {
    const Oracle ref(p);
    double worst = 0;
    for (double lat = 41.0; lat <= 51.5; lat += 0.5)
        for (double lon = -5.5; lon <= 10.0; lon += 0.5) {
            double E, N;
            ref.forward(lat, lon, E, N);
            const GridPoint g = _lcc_fwd(lat, lon, p);
            worst = std::max(worst, std::hypot(g.E - E, g.N - N));
            // The inverse is measured in metres: the oracle's grid point is inverted, projected
            // again by the oracle, and compared with the grid point it started from.
            const LatLon back = _lcc_inv(E, N, p);
            double E2, N2;
            ref.forward(back.lat, back.lon, E2, N2);
            worst = std::max(worst, std::hypot(E2 - E, N2 - N));
        }
    return worst;
}

TEST(LambertOracle, Lambert93AndConicZonesOverFrance) {
    // The threshold is one millimetre; the printed figure is in millimetres.
    double worst = worst_over_france(L93());
    EXPECT_LT(worst, 1e-3);
    std::cout << "[ oracle   ] Lambert 93 max error over France: " << worst * 1e3 << " mm\n";
    double worst_cc = 0;
    // The nine conic zones CC42 to CC50, each over the whole French grid, beyond its own band of
    // latitude.
    for (int zone = 42; zone <= 50; ++zone) {
        const double w = worst_over_france(_cc_params_for(zone));
        EXPECT_LT(w, 1e-3) << "CC" << zone;
        worst_cc = std::max(worst_cc, w);
    }
    std::cout << "[ oracle   ] CC42-CC50 max error over France: " << worst_cc * 1e3 << " mm\n";
    // Belgium and the tangent cone are checked over the same French grid.
    for (const ProjParams* p : {&BELGIUM(), &TANGENT45}) EXPECT_LT(worst_over_france(*p), 1e-3);

    // The southern cone, around New Caledonia.
    const Oracle nc(NEW_CALEDONIA());
    // Forward only, 9 latitudes by 13 longitudes, against the oracle built from the southern
    // parameters.
    for (double lat = -23.0; lat <= -19.0; lat += 0.5)
        for (double lon = 163.0; lon <= 169.0; lon += 0.5) {
            double E, N;
            nc.forward(lat, lon, E, N);
            const GridPoint g = _lcc_fwd(lat, lon, NEW_CALEDONIA());
            EXPECT_LT(std::hypot(g.E - E, g.N - N), 1e-3) << lat << " " << lon;
        }
}

// Belgian Lambert 2008 against PROJ's EPSG:3812 (central meridian 4 deg 21 min 33.177 s), values from
// cs2cs EPSG:4258 EPSG:3812 over Belgium and at the false origin. The catalogue's standard parallels
// (49.8333339, 51.1666672) lie 0.002" from EPSG's 49 deg 50 min and 51 deg 10 min: under 0.03 mm here.
TEST(LambertOracle, BelgianLambert2008MatchesEpsg3812) {
    // The fourth case is the false origin itself, whose grid values EPSG gives to whole metres;
    // the 3e-5 m tolerance covers the small offset of the parallels.
    const struct {
        double lat, lon, E, N;
    } cases[] = {
        {50.85, 4.35, 648679.018035, 671067.055638},
        {49.5, 2.5, 514655.595656, 522593.653625},
        {51.5, 6.4, 791035.311077, 745328.597973},
        {50.797815, 4.3592158333333, 649328.000000, 665262.000000},
    };
    for (const auto& c : cases) {
        const GridPoint g = _lcc_fwd(c.lat, c.lon, BELGIUM());
        EXPECT_NEAR(g.E, c.E, 3e-5) << c.lat << " " << c.lon;
        EXPECT_NEAR(g.N, c.N, 3e-5) << c.lat << " " << c.lon;
    }
}

}  // namespace
}  // namespace kelvora::geodesy
