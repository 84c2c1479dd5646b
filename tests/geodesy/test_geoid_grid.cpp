// The geoid grid object, the undulation query, validation, streaming reads and the .gtx loader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "geodesy/geoid/byte_order.hpp"
#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/geoid_grids.hpp"
#include "geoid_fixtures.hpp"
#include "test_support.hpp"

namespace kelvora::geodesy {
namespace {

using testing::gtx_bytes;
using testing::ramp;
using testing::expect_refused;
using testing::load;
using testing::TempDir;
using testing::write_file;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// These options stream any grid with more nodes than the threshold, so the default 0 streams every
// grid in these tests.
GeoidGridOptions streamed(std::uint64_t threshold = 0) {
    GeoidGridOptions o;
    o.streaming_threshold = threshold;
    return o;
}

TEST(GeoidGrid, ExtensionChoosesTheLoaderAndOthersAreRefused) {
    TempDir dir;
    const std::string refused = "Seuls les formats .dat, .mnt, .tac, .gtx, .ggf, .gra et .grd sont acceptés";
    // Names without a recognised extension get the same message and an empty format name. A bare
    // ".gtx" is a stem with no extension, and "grid." has only a point as extension.
    for (const char* name : {"grid.txt", "grid", ".gtx", "grid."})
        EXPECT_EQ(expect_refused(dir / name, gtx_bytes(40, 2, 0.5, 0.5, 2, 2, ramp(4)), refused).format_name(), "") << name;
    // Extensions match without regard to case; filename keeps the original case, and the label is
    // the stem.
    write_file(dir / "upper.GTX", gtx_bytes(40, 2, 0.5, 0.5, 2, 2, ramp(4)));
    const auto g = load(dir / "upper.GTX");
    EXPECT_TRUE(g.available()) << g.load_error();
    EXPECT_EQ(g.format_name(), "gtx");
    EXPECT_EQ(g.filename(), "upper.GTX");
    EXPECT_EQ(g.label(), "upper");
}

TEST(GeoidGrid, MissingFileGivesAnUnavailableObjectWithAMessage) {
    TempDir dir;
    // A missing file yields an object, not an exception. The object is unavailable, has a message
    // and empty bounds, and its undulation is flagged non_chargé with no value.
    const auto g = load(dir / "absent.gtx");
    EXPECT_FALSE(g.available());
    EXPECT_FALSE(g.load_error().empty());
    EXPECT_EQ(g.bounds_info(), "");
    const auto u = g.undulation(40, 2);
    EXPECT_EQ(u.flag(), "non_chargé");
    EXPECT_FALSE(u.n);
}

TEST(GeoidGrid, LabelRules) {
    TempDir dir;
    write_file(dir / "geoide_test.gtx", gtx_bytes(40, 2, 0.5, 0.5, 2, 2, ramp(4)));
    struct Case {
        std::optional<std::string> label;
        std::string expected;
    };
    // Both an absent and an empty label fall back to the file stem. The chosen label is also
    // stored under "label" in header_info.
    for (const Case& c : {Case{std::nullopt, "geoide_test"}, Case{"", "geoide_test"}, Case{"Mon géoïde", "Mon géoïde"}}) {
        GeoidGridOptions o;
        o.label = c.label;
        const auto g = load(dir / "geoide_test.gtx", o);
        EXPECT_EQ(g.label(), c.expected);
        ASSERT_TRUE(g.header_info());
        EXPECT_EQ(std::get<std::string>(*g.header_info()->find("label")), c.expected);
    }
}

TEST(GtxLoader, HeaderAndSizeFaultsAreRefusedWithTheirMessages) {
    TempDir dir;
    // gtx_bytes takes the origin latitude and longitude, the two steps, rows, columns and values.
    // A 2×2 file is the 40-byte header plus 16 bytes of floats, 56 bytes in all.
    const std::string ok = gtx_bytes(40, 2, 0.5, 0.5, 2, 2, ramp(4));
    struct Case {
        std::string bytes;
        std::string message;
    };
    // Any size other than 40 + 4 × nrows × ncols is refused, even one byte too many. A single row,
    // a zero step and a negative step fail the header test.
    const Case cases[] = {
        {ok.substr(0, 39), "En-tête GTX invalide (fichier trop court, < 40 octets)"},
        {ok.substr(0, 40), "Taille de fichier incohérente avec l'en-tête GTX : 40 octets, 56 attendus (2×2 points)"},
        {ok + "x", "Taille de fichier incohérente avec l'en-tête GTX : 57 octets, 56 attendus (2×2 points)"},
        {ok.substr(0, 55), "Taille de fichier incohérente avec l'en-tête GTX : 55 octets, 56 attendus (2×2 points)"},
        {gtx_bytes(40, 2, 0.25, 0.5, 1, 3, ramp(3)), "En-tête GTX incohérent (nrows=1, ncols=3, dlat=0.25, dlon=0.5)"},
        {gtx_bytes(40, 2, 0.5, 0.0, 2, 2, ramp(4)), "En-tête GTX incohérent (nrows=2, ncols=2, dlat=0.5, dlon=0.0)"},
        {gtx_bytes(40, 2, -1e-05, 1, 2, 2, ramp(4)), "En-tête GTX incohérent (nrows=2, ncols=2, dlat=-1e-05, dlon=1.0)"},
        // A not-a-number step passes the header test and is refused by the bounds test.
        {gtx_bytes(40, 2, NaN, 0.5, 2, 2, ramp(4)), "Bornes latitude invalides (40.0–nan)"},
    };
    for (const auto& c : cases) EXPECT_EQ(expect_refused(dir / "g.gtx", c.bytes, c.message).format_name(), "gtx");
}

TEST(GtxLoader, SouthernRowFirstFieldsAndSummary) {
    TempDir dir;
    // Rows come from the south, so file values 1 2 / 3 4 / 5 6 fill rows 0 to 2 as written.
    // lat_max is 40 + 0.5 × (3 - 1) = 41 and lon_max is 2 + 0.25 × (2 - 1) = 2.25.
    write_file(dir / "g.gtx", gtx_bytes(40.0, 2.0, 0.5, 0.25, 3, 2, {1, 2, 3, 4, 5, 6}));
    const auto g = load(dir / "g.gtx");
    ASSERT_TRUE(g.available()) << g.load_error();
    EXPECT_EQ(g.lat_max(), 41.0);
    EXPECT_EQ(g.lon_max(), 2.25);
    const double expected[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    for (int ri = 0; ri < 3; ++ri)
        for (int ci = 0; ci < 2; ++ci) {
            const auto node = g.grid().find(ri, ci);
            ASSERT_TRUE(node);
            EXPECT_EQ(node->n, expected[ri][ci]);
            // Every .gtx node carries the quality code "0".
            EXPECT_EQ(node->code, "0");
        }
    const auto& h = *g.header_info();
    // header_info keeps its entries in a fixed order, and the whole order is checked.
    std::vector<std::string> keys;
    for (const auto& [k, v] : h.entries) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "lon_min", "lon_max", "lat_min", "lat_max", "dlon", "dlat",
                                              "convention", "nrows", "ncols", "label"}));
    EXPECT_EQ(std::get<std::string>(*h.find("format")), "binaire GTX (NOAA/PROJ)");
    EXPECT_EQ(std::get<double>(*h.find("lat_max")), 41.0);
    EXPECT_EQ(std::get<std::int64_t>(*h.find("nrows")), 3);
    EXPECT_EQ(g.bounds_info(), "Lat 40.0000°–41.0000°  Lon 2.0000°–2.2500°  Pas 0.500000°×0.250000°  (3×2 pts)");
}

TEST(GtxLoader, BoundsInfoOfALargerGrid) {
    TempDir dir;
    // lon_max is -5.5 + 0.0333333 × 465 = 9.9999845, printed as 10.0000. lat_max is 41 + 0.025 ×
    // 420 = 51.5.
    write_file(dir / "g.gtx", gtx_bytes(41.0, -5.5, 0.025, 0.0333333, 421, 466, std::vector<float>(421 * 466, 50.f)));
    const auto g = load(dir / "g.gtx");
    ASSERT_TRUE(g.available()) << g.load_error();
    EXPECT_EQ(g.bounds_info(), "Lat 41.0000°–51.5000°  Lon -5.5000°–10.0000°  Pas 0.025000°×0.033333°  (421×466 pts)");
}

TEST(GridValidation, BoundsStepsAndUndulationRange) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::string message;  // empty: the grid is accepted
    };
    // Ten values with two out of range give a count of 2, and the example shown is the first one,
    // 150.
    std::vector<float> ten = ramp(10, 10.f);
    ten[1] = 150.f;
    ten[6] = -999.f;
    // -120 and 100 are accepted, so both ends of the range are inclusive, while -120.01 is
    // refused.
    std::vector<float> edges = ramp(4, 10.f);
    edges[0] = -120.f;
    edges[3] = 100.f;
    std::vector<float> below = ramp(4, 10.f);
    below[2] = -120.01f;
    std::vector<float> thousand(1000, 20.f);
    thousand[501] = 500.f;  // odd position: not sampled
    // Longitude spans 0..359.75, 0..360, -180..180 and 230..231 pass, while 10..361, -180..181 and
    // -181..-179 fail. This fits a rule that the span lie wholly in [-180, 180] or wholly in [0,
    // 360]. A latitude end of 90.25 fails.
    const Case cases[] = {
        {gtx_bytes(-90, -180, 180, 360, 2, 2, ramp(4)), ""},
        {gtx_bytes(40, 2, 50.25, 1, 2, 2, ramp(4)), "Bornes latitude invalides (40.0–90.25)"},
        {gtx_bytes(-90, 0, 1, 0.25, 2, 1440, std::vector<float>(2880, 1.f)), ""},  // 0-360 longitudes
        {gtx_bytes(-90, 0, 1, 0.25, 2, 1441, std::vector<float>(2882, 1.f)), ""},
        {gtx_bytes(40, 230, 0.5, 0.5, 3, 3, ramp(9)), ""},
        {gtx_bytes(-90, 10, 1, 1, 2, 352, std::vector<float>(704, 1.f)), "Bornes longitude invalides (10.0–361.0)"},
        {gtx_bytes(-90, -180, 1, 1, 2, 362, std::vector<float>(724, 1.f)), "Bornes longitude invalides (-180.0–181.0)"},
        {gtx_bytes(-90, -181, 1, 1, 2, 3, ramp(6)), "Bornes longitude invalides (-181.0–-179.0)"},
        {gtx_bytes(-90, -180, 1, 0.25, 2, 1441, std::vector<float>(2882, 1.f)), ""},
        {gtx_bytes(40, 2, 0.5, 0.5, 2, 2, edges), ""},
        {gtx_bytes(40, 2, 0.5, 0.5, 2, 2, below),
         "Valeurs N hors plage géoïde [-120.0–100.0 m] : 1 valeur(s) aberrante(s) (ex: -120.01 m) — fichier incompatible"},
        {gtx_bytes(40, 2, 0.5, 0.5, 2, 5, ten),
         "Valeurs N hors plage géoïde [-120.0–100.0 m] : 2 valeur(s) aberrante(s) (ex: 150.00 m) — fichier incompatible"},
        {gtx_bytes(40, 2, 0.5, 0.5, 2, 2, {1, float(NaN), 3, 4}),
         "Valeurs N hors plage géoïde [-120.0–100.0 m] : 1 valeur(s) aberrante(s) (ex: nan m) — fichier incompatible"},
        {gtx_bytes(40, 2, 0.1, 0.1, 10, 100, thousand), ""},
    };
    for (const auto& c : cases) {
        write_file(dir / "g.gtx", c.bytes);
        const auto g = load(dir / "g.gtx");
        EXPECT_EQ(g.available(), c.message.empty()) << c.message;
        // A refused grid reports its message as load_error and has an empty bounds_info.
        EXPECT_EQ(g.load_error(), c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(g.bounds_info(), "");
        }
    }
}

// Longitudes are taken whole turns round into the grid's span; a grid whose columns go all the way round
// closes its last cell on its first column.
TEST(Undulation, LongitudesWrapAroundTheGrid) {
    TempDir dir;
    // Global, 0-360: 3 rows (lat -45..45) x 4 columns (lon 0, 90, 180, 270); value = 10 * ri + ci.
    std::vector<float> v;
    for (int ri = 0; ri < 3; ++ri)
        for (int ci = 0; ci < 4; ++ci) v.push_back(float(10 * ri + ci));
    // With steps of 45 and 90 over 3 rows and 4 columns, the columns at 0, 90, 180 and 270 cover a
    // whole turn, so the cell starting at 270 closes on column 0.
    write_file(dir / "global.gtx", gtx_bytes(-45, 0, 45, 90, 3, 4, v));
    // Regional, written in 0-360 longitudes: 230..231.
    write_file(dir / "regional.gtx", gtx_bytes(40, 230, 0.5, 0.5, 3, 3, ramp(9)));
    for (const auto& opt : {GeoidGridOptions{}, streamed()}) {
        const auto global = load(dir / "global.gtx", opt);
        const auto regional = load(dir / "regional.gtx", opt);
        ASSERT_TRUE(global.available()) << global.load_error();
        ASSERT_TRUE(regional.available()) << regional.load_error();
        struct Case {
            const IGNGeoidGrid* g;
            double lat, lon;
            std::optional<double> n;
        };
        // -90 wraps to 270, node 13. 315 is halfway from 13 to column 0's 10, giving 11.5. -22.5
        // wraps to 337.5, three quarters of the way to 360, with lat 22.5 halfway between rows 1
        // and 2. 405 wraps to 45, giving 10.5, and -720 wraps to 0. On the regional grid, 231 is
        // inside while 231.1 and 229.9 are not.
        const Case cases[] = {
            {&global, 0, 270, 13.0},
            {&global, 0, -90, 13.0},
            {&global, 0, 315, 11.5},          // the seam cell: halfway between 270 and 360 (= 0)
            {&global, 0, -45, 11.5},
            {&global, 0, 359.999999, 13 - 3 * (89.999999 / 90)},
            {&global, 22.5, -22.5, 0.25 * 0.5 * 13 + 0.75 * 0.5 * 10 + 0.25 * 0.5 * 23 + 0.75 * 0.5 * 20},
            {&global, 0, 405, 10.5},
            {&global, 0, -720, 10.0},
            {&regional, 40.5, -129.5, 4.0},   // 230.5
            {&regional, 40.5, 590.5, 4.0},
            {&regional, 40.5, -129.0, 5.0},   // 231: the eastern edge
            {&regional, 40.5, -128.9, std::nullopt},
            {&regional, 40.5, 229.9, std::nullopt},
        };
        for (const auto& c : cases) {
            const auto u = c.g->undulation(c.lat, c.lon);
            if (!c.n) {
                EXPECT_EQ(u.flag(), "hors_grille") << c.lat << " " << c.lon;
                continue;
            }
            ASSERT_TRUE(u.n) << c.lat << " " << c.lon;
            EXPECT_NEAR(*u.n, *c.n, 1e-9) << c.lat << " " << c.lon;
        }
    }
}

TEST(Undulation, BilinearWithEdgesOutsideAndQuality) {
    TempDir dir;
    // 3 rows x 4 columns, lat 40..41, lon 2..3.5; value = 10 * ri + ci.
    std::vector<float> v;
    for (int ri = 0; ri < 3; ++ri)
        for (int ci = 0; ci < 4; ++ci) v.push_back(float(10 * ri + ci));
    write_file(dir / "g.gtx", gtx_bytes(40, 2, 0.5, 0.5, 3, 4, v));
    // Every case runs on both an in-memory grid and a streamed one.
    for (const auto& opt : {GeoidGridOptions{}, streamed()}) {
        const auto g = load(dir / "g.gtx", opt);
        ASSERT_TRUE(g.available()) << g.load_error();
        // Threshold 0 streams the 12-node grid, while the default options keep it in memory.
        EXPECT_EQ(g.streaming(), opt.streaming_threshold == 0);
        struct Case {
            double lat, lon;
            std::optional<double> n;
        };
        const Case cases[] = {
            {40.0, 2.0, 0.0},                          // south-west node
            {41.0, 3.5, 23.0},                         // north-east node, last cell with fc = fr = 1
            {40.25, 2.25, 5.5},                        // middle of the first cell
            {40.75, 3.4, 10 * 1.5 + 2.8},              // last column of cells
            {40.5, 2.5, 11.0},                         // on an inner node
            {39.999999999, 2.0, std::nullopt},         // outside by a hair
            {40.0, 3.5000000001, std::nullopt},
            {NaN, 2.0, std::nullopt},
        };
        for (const auto& c : cases) {
            const auto u = g.undulation(c.lat, c.lon);
            if (!c.n) {
                EXPECT_EQ(u.flag(), "hors_grille") << c.lat << " " << c.lon;
                EXPECT_FALSE(u.n);
                continue;
            }
            ASSERT_TRUE(u.n) << c.lat << " " << c.lon;
            EXPECT_NEAR(*u.n, *c.n, 1e-9) << c.lat << " " << c.lon;
            EXPECT_EQ(u.flag(), "ok");
            // Answers from a .gtx grid carry no raw quality code.
            EXPECT_FALSE(u.raw_code);
        }
        // This is compared exactly, not within a tolerance, so a node must return its stored value
        // with no rounding from the weights.
        EXPECT_EQ(g.undulation(40.0, 2.0).n, 0.0);  // exactly the node's value
    }
}

// A corner without a usable value leaves the point without an undulation: a not-a-number or out-of-range
// node that the validation sample skipped (the .gtx no-data value: next test).
TEST(Undulation, UnusableCornersAreMissing) {
    TempDir dir;
    std::vector<float> v(1000, 20.f);
    v[501] = 500.f;                                   // ri 5, ci 1 of a 10 x 100 grid; not sampled
    v[503] = std::numeric_limits<float>::quiet_NaN(); // ri 5, ci 3
    write_file(dir / "g.gtx", gtx_bytes(40, 2, 0.1, 0.1, 10, 100, v));
    for (const auto& opt : {GeoidGridOptions{}, streamed()}) {
        const auto g = load(dir / "g.gtx", opt);
        ASSERT_TRUE(g.available()) << g.load_error();
        // 2.1 and 2.3 fall on the 500 node and the NaN node themselves, and 2.05, 2.25 and 2.35
        // fall in cells that have one of them as a corner. All five give no value.
        for (const double lon : {2.1, 2.3, 2.05, 2.25, 2.35}) {
            const auto u = g.undulation(40.5, lon);
            EXPECT_EQ(u.flag(), "hors_grille") << lon;
            EXPECT_FALSE(u.n) << lon;
        }
        // At 2.6 every corner is 20, so the answer is exactly 20.
        const auto u = g.undulation(40.5, 2.6);
        ASSERT_TRUE(u.n);
        EXPECT_DOUBLE_EQ(*u.n, 20.0);
    }
}

TEST(GtxLoader, SharedNoDataGridAnswersOnlyInsideItsValidCell) {
    const auto path = testing::shared_data("geoid/test_nodata.gtx");
    for (const auto& opt : {GeoidGridOptions{}, streamed()}) {
        // In both loading modes, points that touch a no-data node, and one point outside the grid,
        // come back as hors_grille.
        const auto g = load(path, opt);
        ASSERT_TRUE(g.available()) << g.load_error();
        const auto inside = g.undulation(52.15, 4.15);
        ASSERT_TRUE(inside.n);
        EXPECT_NEAR(*inside.n, 10.0, 1e-12);
        EXPECT_EQ(inside.flag(), "ok");
        for (const auto& [lat, lon] : {std::pair{52.05, 4.05}, {52.25, 4.15}, {52.15, 4.0}, {52.3, 4.3}}) {
            const auto u = g.undulation(lat, lon);
            EXPECT_EQ(u.flag(), "hors_grille") << lat << " " << lon;
            EXPECT_FALSE(u.n);
        }
    }
}

TEST(GtxLoader, StreamingThresholdAndStreamedFileGone) {
    TempDir dir;
    write_file(dir / "g.gtx", gtx_bytes(40, 2, 0.5, 0.5, 3, 4, ramp(12, 1.f)));
    // Streaming starts only when the node count exceeds the threshold. 12 nodes with threshold 12
    // stay in memory; with threshold 11 they stream and grid() holds nothing.
    const auto at = load(dir / "g.gtx", streamed(12));
    EXPECT_FALSE(at.streaming());
    EXPECT_EQ(at.grid().size(), 12u);
    const auto above = load(dir / "g.gtx", streamed(11));
    ASSERT_TRUE(above.available()) << above.load_error();
    EXPECT_TRUE(above.streaming());
    EXPECT_TRUE(above.grid().empty());
    // Both objects read the same file values, so their answers at the same point are equal.
    EXPECT_EQ(above.undulation(40.5, 2.5), at.undulation(40.5, 2.5));
    std::filesystem::remove(dir / "g.gtx");
    // With the file deleted, the streamed grid cannot read its corners and reports the point as
    // outside the grid.
    EXPECT_EQ(above.undulation(40.5, 2.5).flag(), "hors_grille");
    EXPECT_EQ(at.undulation(40.5, 2.5).flag(), "ok");  // memory grids do not need the file any more
}

TEST(GtxLoader, StreamedValidationReadsTheFile) {
    TempDir dir;
    std::vector<float> v = ramp(12, 1.f);
    v[0] = 150.f;  // sampled first
    // A streamed load still reads values from the file to validate them, so the out-of-range first
    // value refuses the grid.
    expect_refused(dir / "g.gtx", gtx_bytes(40, 2, 0.5, 0.5, 3, 4, v),
                   "Valeurs N hors plage géoïde [-120.0–100.0 m] : 1 valeur(s) aberrante(s) (ex: 150.00 m) — fichier incompatible",
                   streamed());
}

// Independent bilinear interpolation computed straight from the file's bytes.
double reference_bilinear(const std::string& raw, double lat, double lon) {
    // Reads the big-endian header straight from the bytes: origin latitude and longitude at
    // offsets 0 and 8, steps at 16 and 24, the column count at 36, and floats from 40, row-major
    // from the south. It assumes the point's cell lies inside the grid and does no bounds check.
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const auto be = std::endian::big;
    const double lat0 = decode_endian<double>(p, be), lon0 = decode_endian<double>(p + 8, be);
    const double dlat = decode_endian<double>(p + 16, be), dlon = decode_endian<double>(p + 24, be);
    const int ncols = decode_endian<std::int32_t>(p + 36, be);
    // fmod keeps the sign of its first argument, so adding 360 and taking fmod again brings any
    // difference into [0, 360). For lon0 = -179.625 and lon = -179.7258 the result is -179.625 +
    // 359.8992 = 180.2742.
    const double turned = lon0 + std::fmod(std::fmod(lon - lon0, 360.0) + 360.0, 360.0);  // into [lon0, lon0 + 360)
    const double y = (lat - lat0) / dlat, x = (turned - lon0) / dlon;
    const int i = int(std::floor(y)), j = int(std::floor(x));
    // c % ncols sends the column past the last one back to column 0. In the example above x =
    // 359.8992, so j = 359, and j + 1 = 360 reads column 0.
    const auto node = [&](int r, int c) {
        return double(decode_endian<float>(p + 40 + 4 * (r * ncols + c % ncols), be));  // a global grid's seam
    };
    const double ty = y - i, tx = x - j;
    // Each corner is weighted by the product of its distances to the opposite sides, measured in
    // cell fractions.
    return node(i, j) * (1 - tx) * (1 - ty) + node(i, j + 1) * tx * (1 - ty) + node(i + 1, j) * (1 - tx) * ty +
           node(i + 1, j + 1) * tx * ty;
}

TEST(GtxLoader, RealEgm96GridAgreesWithAnIndependentInterpolationInMemoryAndStreamed) {
    const auto path = testing::shared_data("geoid/egm96_15_downsampled.gtx");
    const std::string raw = testing::read_file(path);
    const auto mem = load(path);
    // A threshold of 1000 is far below 180 × 360 = 64800 nodes, so the second load streams.
    const auto str = load(path, streamed(1000));
    ASSERT_TRUE(mem.available()) << mem.load_error();
    ASSERT_TRUE(str.available()) << str.load_error();
    EXPECT_FALSE(mem.streaming());
    EXPECT_TRUE(str.streaming());
    EXPECT_EQ(mem.nrows(), 180);
    EXPECT_EQ(mem.ncols(), 360);
    const std::pair<double, double> points[] = {
        {48.8566, 2.3522},   {45.5, -73.6},     {-33.87, 151.21}, {35.68, 139.69}, {-22.9, -43.2},
        {64.13, -21.9},      {0.0, 0.0},        {-54.8, -68.3},   {19.43, -99.13}, {61.2, -149.9},
        {-1.29, 36.82},      {71.0, 25.8},      {-89.0, 10.0},    {89.5, 179.0},
        // Across the 180th meridian: the grid's columns run from -179.625 to 179.375.
        {-16.5, -179.7258},  {-16.5, 180.2742}, {10.0, 179.9},    {-40.0, -179.99}, {60.0, 540.5},
    };
    for (const auto& [lat, lon] : points) {
        const auto a = mem.undulation(lat, lon);
        const auto b = str.undulation(lat, lon);
        ASSERT_TRUE(a.n) << lat << " " << lon;
        EXPECT_NEAR(*a.n, reference_bilinear(raw, lat, lon), 1e-9) << lat << " " << lon;
        // The streamed answer must equal the in-memory one exactly, not just within a tolerance.
        EXPECT_EQ(a, b) << lat << " " << lon;
        EXPECT_EQ(a.flag(), "ok");
    }
    // -179.7258 and 180.2742 are a whole turn apart and must give the same value.
    EXPECT_EQ(mem.undulation(-16.5, -179.7258).n, mem.undulation(-16.5, 180.2742).n);
    // Paris: EGM96 gives about 44.6 m there.
    EXPECT_NEAR(*mem.undulation(48.8566, 2.3522).n, 44.6, 1.5);
}

TEST(GeoidGrids, OneAvailableGridPerFileName) {
    TempDir dir;
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / "b");
    write_file(dir / "a" / "g.gtx", gtx_bytes(40, 2, 0.5, 0.5, 2, 2, ramp(4)));
    write_file(dir / "b" / "g.gtx", gtx_bytes(40, 2, 0.5, 0.5, 2, 2, ramp(4, 5.f)));
    // GEOID_GRIDS() is state shared across tests, so it is emptied first.
    GEOID_GRIDS().clear();
    EXPECT_TRUE(keep_geoid_grid(std::make_shared<IGNGeoidGrid>((dir / "a" / "g.gtx").string())));
    // A second available grid with the same file name replaces the first, so only one entry
    // remains and it points to b.
    EXPECT_TRUE(keep_geoid_grid(std::make_shared<IGNGeoidGrid>((dir / "b" / "g.gtx").string())));
    // An unavailable grid is not kept, and keep_geoid_grid returns false.
    EXPECT_FALSE(keep_geoid_grid(std::make_shared<IGNGeoidGrid>((dir / "absent.gtx").string())));
    ASSERT_EQ(GEOID_GRIDS().size(), 1u);
    // Lookup and removal go by file name, not by full path.
    EXPECT_EQ(find_geoid_grid("g.gtx")->path(), (dir / "b" / "g.gtx").string());
    EXPECT_TRUE(remove_geoid_grid("g.gtx"));
    EXPECT_FALSE(find_geoid_grid("g.gtx"));
}

}  // namespace
}  // namespace kelvora::geodesy
