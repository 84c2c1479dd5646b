// The projection dialogs' model without widgets: number reading and result formats, the Zone and
// Projection menus with their initial selection, the saved projections and their file, both computation
// pipelines (against reference values and round trips), the height modes with grids of the run,
// remembered grids and the autoload.
#include "ui/dialogs/projection_model.hpp"

#include "geodesy/geocentric.hpp"
#include "geodesy/lambert_conformal_conic.hpp"
#include "geodesy/projection_labels.hpp"
#include "geodesy/projection_stores.hpp"
#include "geodesy/utm.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "settings/storage.hpp"
#include "projection_test_support.hpp"
#include "test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace kelvora::ui::dialogs;
namespace g = kelvora::geodesy;
namespace fs = std::filesystem;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

namespace {

// The em dash is the placeholder that the result line and the constant-N entry show when there is
// no value to display.
const std::string DASH = "\u2014";
// The French label of the Lambert 93 system. The two spaces before the bracket are part of the
// label, and the tests compare against it byte for byte.
const std::string L93_SYS = "France métropolitaine  (RGF93 / L93)";

// Every test starts with no stored file, no grid of the run, nothing remembered, in English.
class ProjModel : public ::testing::Test {
protected:
    // Resetting in both SetUp and TearDown means these tests neither inherit shared projection
    // state nor leave it behind for later suites, including the fixture-less ProjModelText tests.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() { kelvora::testing::reset_projection_state(); }
    // A Golden Software grid of constant undulation `n` over lat 40..50, lon -5..10.
    std::string write_grid(const std::string& name, double n, const std::string& sub = "") {
        // With an empty `sub` the grid goes straight into the temporary folder. Different `sub`
        // values let two grids share one file name.
        fs::create_directories(dir_.path() / sub);
        const fs::path p = dir_.path() / sub / name;
        const std::string v = std::to_string(n);
        // The Golden Software ASCII layout is a DSAA tag, then the node counts, the x (longitude)
        // range, the y (latitude) range and the z range, then the rows. A 2×2 grid with equal
        // values gives `n` everywhere inside the bounds.
        write_file(p, "DSAA\n2 2\n-5 10\n40 50\n-100 100\n" + v + " " + v + "\n" + v + " " + v + "\n");
        return p.string();
    }
    // These wrappers give tests the localized form of a raw French category or projection label,
    // so expectations follow the current language.
    static std::string zone_label(const std::string& cat) { return g::_localize_zone_label(cat); }
    static std::string label(const std::string& raw) { return g::_localize_subsys_label(raw); }
    TempDir dir_;
};

// ECEF of a point on GRS80.
g::Ecef ecef(double lat, double lon, double h) {
    // The semi-minor axis is passed as b = a(1 − f), so every reference point here sits on GRS80.
    return g::_geo_to_ecef(lat, lon, h, g::PROJ_A, g::PROJ_A * (1.0 - g::PROJ_F));
}

}  // namespace

// read_user_number trims spaces and accepts a comma as the decimal mark. It rejects grouped
// digits, mixed separators, non-finite text, overflowing values such as 1e999, and the em dash
// placeholder.
TEST(ProjModelText, NumbersAndFormats) {
    EXPECT_EQ(read_user_number(" 652314,25 "), 652314.25);
    EXPECT_EQ(read_user_number("-3"), -3.0);
    for (const char* bad : {"", "  ", "652 314,25", "1,234.5", "abc", "inf", "nan", "1e999", "\u2014"})
        EXPECT_FALSE(read_user_number(bad)) << bad;
    EXPECT_EQ(read_user_int(" 31 "), 31);
    // Integer reading refuses any fractional part, so a UTM zone typed as 31.5 fails rather than
    // rounding.
    EXPECT_FALSE(read_user_int("31.5"));
    EXPECT_FALSE(read_user_int(""));

    const std::string l72(72, 'a'), l73(73, 'b');
    // A 72-character label is kept whole. At 73 characters it is cut to 71 plus an ellipsis, and a
    // bounds line, when given, follows on its own indented line.
    EXPECT_EQ(grid_description(l72, ""), "  " + l72);
    EXPECT_EQ(grid_description(l73, "bounds"), "  " + std::string(71, 'b') + "\u2026\n  bounds");
    // The accented letter counts as one character, not two bytes: é plus 72 x makes 73 characters,
    // which gives é, 70 x and the ellipsis.
    EXPECT_EQ(grid_description("é" + std::string(72, 'x'), ""), "  é" + std::string(70, 'x') + "\u2026");

    EXPECT_EQ(system_word("UTM"), "UTM");
    // system_word keeps the first word of the system name, so the L93 label yields France.
    EXPECT_EQ(system_word("Lambert conique conforme"), "Lambert");
    EXPECT_EQ(system_word(L93_SYS), "France");

    // The extension is matched without regard to case. A name with no extension, a trailing dot,
    // only a leading dot (.gtx) or an unknown extension is unsupported.
    EXPECT_EQ(grid_file_kind("MODEL.DAT"), GridFileKind::dat);
    EXPECT_EQ(grid_file_kind("raf20.Tac"), GridFileKind::self_describing);
    for (const char* bad : {"grid", "grid.", ".gtx", "grid.txt"})
        EXPECT_EQ(grid_file_kind(bad), GridFileKind::unsupported) << bad;
    // The file-type filter list has nine entries, and the last one is the catch-all pattern.
    EXPECT_EQ(geoid_filetypes().size(), 9u);
    EXPECT_EQ(geoid_filetypes().back().second, "*");
}

TEST(ProjModelText, HeaderSummaryLayout) {
    g::HeaderInfo hi;
    hi.add("format", std::string("GTX"));
    hi.add("label", std::string("EGM"));
    hi.add("lon_min", -5.0);
    hi.add("lon_max", 10.0);
    hi.add("lat_min", 40.0);
    hi.add("lat_max", 50.0);
    hi.add("dlon", 0.5);
    hi.add("dlat", 0.25);
    hi.add("nrows", std::int64_t{41});
    hi.add("ncols", std::int64_t{31});
    hi.add("convention", std::string("lignes sud → nord"));
    EXPECT_EQ(header_summary("g.gtx", hi),
              "Fichier : g.gtx\nFormat détecté : GTX\nLibellé : EGM\n\nLongitude : -5.0000° – 10.0000°  (pas "
              "0.500000°)\nLatitude  : 40.0000° – 50.0000°  (pas 0.250000°)\nGrille : 41 × 31 points\n\nlignes sud → "
              "nord\n\nVérifiez que ces valeurs correspondent bien à la grille attendue.");
}

// With nothing remembered the dialog opens on UTM zone 31 North, with CC zone 46 and both heights
// at zero. The UTM category has a single space-padded projection entry, so its menu stays
// disabled.
TEST_F(ProjModel, OpensOnUtmWithDefaultsAndStoresTheZone) {
    ProjectionModel m(Direction::proj_to_ecef);
    EXPECT_EQ(m.zone_labels().size(), 6u);
    EXPECT_EQ(m.zone_text(), "UTM");
    EXPECT_EQ(m.projection_labels(), std::vector<std::string>{" UTM "});
    EXPECT_FALSE(m.projection_menu_enabled());
    EXPECT_EQ(m.system(), "UTM");
    EXPECT_EQ(m.frame(), ParamFrame::utm);
    EXPECT_EQ(m.field(Field::zone), "31");
    EXPECT_EQ(m.field(Field::north), "N");
    EXPECT_EQ(m.field(Field::cc), "46");
    EXPECT_EQ(m.field(Field::hae), "0.000");
    EXPECT_EQ(m.field(Field::hgt_const), "0.000");
    // E and N start empty, so no result exists yet. The placeholder still carries the success
    // tone, and OK, copy and accept all stay unavailable.
    EXPECT_EQ(m.result_line(), (ToneText{DASH, Tone::success}));
    EXPECT_FALSE(m.ok_enabled());
    EXPECT_FALSE(m.copy_all_text());
    EXPECT_FALSE(m.accept());
    // Building the model is enough to store the opening category and projection as the last zone.
    EXPECT_EQ(g::_load_last_zone(), (g::LastZone{"UTM", "UTM"}));
}

TEST_F(ProjModel, RemembersZonesAcrossLanguages) {
    // The last zone is saved under raw French labels. It is read back both in French and, below,
    // in English, which shows the stored form does not depend on the UI language.
    kelvora::settings::set_lang("fr");
    g::_save_last_zone("France – Outre-mer", "Mayotte  (RGM04 — UTM 38S)");
    {
        ProjectionModel m(Direction::ecef_to_proj, 1, 2, 3);
        EXPECT_EQ(m.system(), "Mayotte  (RGM04 — UTM 38S)");
        EXPECT_EQ(m.field(Field::zone), "38");
        EXPECT_EQ(m.field(Field::north), "Sud");
        EXPECT_EQ(m.preset_info(), "  Fuseau 38S  —  GRS80");
        // A preset projection takes its parameters from the preset, so no parameter panel is
        // shown. The zone number and hemisphere are still filled from it: 38 South.
        EXPECT_EQ(m.frame(), ParamFrame::none);
        EXPECT_EQ(m.projection_labels().front(), label("Guadeloupe  (RGAF09 — UTM 20N)"));
    }
    kelvora::settings::set_lang("en");
    ProjectionModel m(Direction::proj_to_ecef);
    EXPECT_EQ(m.zone_text(), "France – Overseas");
    EXPECT_EQ(m.projection_text(), " Mayotte  (RGM04 — UTM 38S) ");
    // The overseas category lists thirteen projections. The first and last entries change with the
    // language.
    EXPECT_EQ(m.projection_labels().size(), 13u);
    EXPECT_EQ(m.projection_labels().front().substr(0, 14), " French Guiana");
    EXPECT_EQ(m.projection_labels().back().substr(0, 9), " Réunion");
    EXPECT_EQ(m.field(Field::north), "South");

    // An unknown category drops the remembered projection too; an empty subsys takes the first entry.
    g::_save_last_zone("Nowhere", "Lambert 93  (RGF93v2b)");
    // An unknown category falls back to UTM and discards the remembered projection with it.
    EXPECT_EQ(ProjectionModel(Direction::proj_to_ecef).system(), "UTM");
    g::_save_last_zone("France – métropole", "");
    ProjectionModel fm(Direction::proj_to_ecef);
    EXPECT_EQ(fm.system(), L93_SYS);
    EXPECT_TRUE(fm.projection_menu_enabled());
    EXPECT_EQ(fm.frame(), ParamFrame::none);
    // Index 1 is the CC entry. Choosing it switches to the CC zone panel and immediately stores
    // its raw French label as the last zone.
    fm.select_projection(fm.projection_labels()[1]);
    EXPECT_EQ(fm.frame(), ParamFrame::cc_zone);
    EXPECT_EQ(g::_load_last_zone()->subsys, "Coniques Conformes  (RGF93v2b / CC42–50)");
    // select_zone takes the localized label. The Belgian category holds a single projection, so
    // its menu is disabled and the preset line is blank.
    fm.select_zone("Belgium  (ETRF2000 / Lambert 2008)");
    EXPECT_FALSE(fm.projection_menu_enabled());
    EXPECT_EQ(fm.preset_info(), " ");
    // An unknown zone label empties the projection list but leaves the previous system in place.
    fm.select_zone("no such zone");
    EXPECT_TRUE(fm.projection_labels().empty());
    EXPECT_EQ(fm.system(), "Belgique  (ETRF2000 / Lambert 2008)");
}

// One model is reused for all cases. Each case sets the zone before E and N, so every check runs
// on the values of that case alone.
TEST_F(ProjModel, ProjToEcefInputChecks) {
    ProjectionModel m(Direction::proj_to_ecef);
    struct Case {
        const char *E, *N, *zone;
        const char *err_E, *err_N;
        bool ok;
    };
    for (const Case& c : {
             // An empty easting shows no message but still keeps OK disabled.
             Case{"", "5000000", "31", "", "", false},
             Case{"abc", "x", "31", "Invalid easting", "", false},
             Case{"500000", "x", "31", "", "Invalid northing", false},
             Case{"652 314,25", "5000000", "31", "Invalid easting", "", false},
             Case{"500000,5", " 5000000 ", " 31 ", "", "", true},
             Case{"500000", "5000000", "60", "", "", true},
             Case{"500000", "5000000", "0", "Invalid UTM zone (1–60)", "", false},
             Case{"500000", "5000000", "31.5", "Invalid UTM zone (1–60)", "", false},
             Case{"500000", "5000000", "", "Invalid UTM zone (1–60)", "", false},
         }) {
        m.set_field(Field::zone, c.zone);
        m.set_field(Field::E, c.E);
        m.set_field(Field::N, c.N);
        EXPECT_EQ(m.err_E(), c.err_E) << c.E << " " << c.N << " " << c.zone;
        EXPECT_EQ(m.err_N(), c.err_N) << c.E << " " << c.N;
        EXPECT_EQ(m.ok_enabled(), c.ok) << c.E << " " << c.N << " " << c.zone;
    }
    // A bad ellipsoidal height disables OK without putting any text in the three error slots.
    m.set_field(Field::hae, "abc");
    EXPECT_FALSE(m.ok_enabled());
    EXPECT_EQ(m.err_E() + m.err_N() + m.err_hae(), "");
}

// The reference L93 coordinates map to 48.8566° N, 2.3522° E. In the sexagesimal form, 0.8566° ×
// 60 = 51.396′ and 0.396′ × 60 = 23.76″. Seconds are printed ten wide with five decimals, which
// gives 0023.76000.
TEST_F(ProjModel, ProjToEcefAgainstReference) {
    g::_save_last_zone("France – métropole", "Lambert 93  (RGF93v2b)");
    ProjectionModel m(Direction::proj_to_ecef);
    ASSERT_EQ(m.system(), L93_SYS);
    m.set_field(Field::E, "652469.022709");
    m.set_field(Field::N, "6862035.259420");
    m.set_field(Field::hae, "100");
    EXPECT_EQ(m.geo_dd_line().text, "  48.856600000°     2.352200000°");
    EXPECT_EQ(m.geo_line().text, "  48°51'0023.76000\" N   2°21'0007.92000\" E");
    EXPECT_EQ(m.hae_line().text, "  H ellipsoïdale = 100.0000 m");
    // The expected ECEF comes from direct geodetic conversion at the same latitude, longitude and
    // height, which checks the whole inverse pipeline to a tenth of a millimetre.
    const g::Ecef want = ecef(48.8566, 2.3522, 100);
    const auto r = m.accept();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, want.x, 1e-4);
    EXPECT_NEAR(r->y, want.y, 1e-4);
    EXPECT_NEAR(r->z, want.z, 1e-4);
    EXPECT_EQ(r->system_word, "France");
    // Each ECEF component is right-aligned in fifteen columns with four decimals.
    EXPECT_EQ(m.result_line().text, fmt::format("X={:>15.4f}  Y={:>15.4f}  Z={:>15.4f}", r->x, r->y, r->z));
    // The copied text joins the sexagesimal, decimal, height and result lines in that order, one
    // per line.
    EXPECT_EQ(*m.copy_all_text(), m.geo_line().text + "\n" + m.geo_dd_line().text + "\n" + m.hae_line().text + "\n" +
                                      m.result_line().text);
    // Clearing one coordinate is enough to make accept fail and return the result line to the
    // placeholder.
    m.set_field(Field::N, "");
    EXPECT_FALSE(m.accept());
    EXPECT_EQ(m.result_line().text, DASH);
}

TEST_F(ProjModel, EcefToProjAgainstReferenceAndClearsOnError) {
    g::_save_last_zone("France – métropole", "Lambert 93  (RGF93v2b)");
    const g::Ecef p = ecef(48.8566, 2.3522, 48.2);
    // In this direction the source point fills E, N and the height with four decimals at
    // construction. The result line echoes them, and OK stays disabled.
    ProjectionModel m(Direction::ecef_to_proj, p.x, p.y, p.z);
    EXPECT_EQ(m.source_line(), fmt::format("  X={:>15.4f}  Y={:>15.4f}  Z={:>15.4f}", p.x, p.y, p.z));
    EXPECT_EQ(m.field(Field::E), "652469.0227");
    EXPECT_EQ(m.field(Field::N), "6862035.2594");
    EXPECT_EQ(m.field(Field::hae), "48.2000");
    EXPECT_EQ(m.result_line(), (ToneText{"E=    652469.0227  N=   6862035.2594  H=     48.2000", Tone::success}));
    EXPECT_FALSE(m.ok_enabled());  // this dialog hands nothing back

    // UTM with a bad zone: the message, and no number of the earlier run left beside it.
    m.select_zone("UTM");
    const g::GridPoint utm = g::_utm_fwd(48.8566, 2.3522, 31, true);
    EXPECT_EQ(m.field(Field::E), fmt::format("{:.4f}", utm.E));
    // An out-of-range zone clears every computed field and line, so no figure from the earlier run
    // remains beside the error.
    m.set_field(Field::zone, "61");
    EXPECT_EQ(m.err_E(), "Invalid UTM zone (1–60)");
    EXPECT_EQ(m.result_line(), (ToneText{DASH, Tone::success}));
    EXPECT_EQ(m.field(Field::E), "");
    EXPECT_EQ(m.field(Field::N), "");
    EXPECT_EQ(m.field(Field::hae), "");
    EXPECT_EQ(m.geo_line().text, "");
    m.set_field(Field::zone, " 31 ");
    // Setting the hemisphere to S only adds the 10,000,000 m false northing. For the same point,
    // the south northing equals the north northing + 10,000,000.
    m.set_field(Field::north, "S");
    EXPECT_EQ(m.field(Field::N), fmt::format("{:.4f}", g::_utm_fwd(48.8566, 2.3522, 31, false).N));
    EXPECT_EQ(m.field(Field::N), fmt::format("{:.4f}", utm.N + 10000000.0));
}

// Projection -> ECEF -> projection over a zone of each kind closes to a millimetre.
TEST_F(ProjModel, RoundTripOverEveryKind) {
    // Each case names a stored category and projection, a test point, and the extra fields that
    // both dialogs must receive so they use the same parameters.
    struct Case {
        std::string cat, raw;
        double lat, lon;
        std::vector<std::pair<Field, std::string>> fields;
    };
    const std::vector<Case> cases{
        {"UTM", "UTM", 45.2, 4.1, {{Field::zone, "31"}}},
        {"UTM", "UTM", -33.9, 18.4, {{Field::zone, "34"}, {Field::north, "South"}, {Field::utm_ell, "WGS84"}}},
        {"France – métropole", "Lambert 93  (RGF93v2b)", 43.6, 1.44, {}},
        {"France – métropole", "Coniques Conformes  (RGF93v2b / CC42–50)", 47.2, 5.0, {{Field::cc, "47"}}},
        {"France – Outre-mer", "Guadeloupe  (RGAF09 — UTM 20N)", 16.25, -61.55, {}},
        {"France – Outre-mer", "Nouvelle-Calédonie – Grande Terre et îles Loyauté  (RGNC91-93 / Lambert NC)",
         -21.5, 165.5, {}},
        {"Belgique  (ETRF2000 / Lambert 2008)", "Belgique  (ETRF2000 / Lambert 2008)", 50.8, 4.35, {}},
        {"Lambert conique", "Nouvelle projection", 45.5, 6.2,
         {{Field::lcc_lat0, "45"}, {Field::lcc_lon0, "6"}, {Field::lcc_lat1, "44"}, {Field::lcc_lat2, "47"},
          {Field::lcc_E0, "600000"}, {Field::lcc_N0, "200000"}}},
        {"Transverse Mercator", "Nouvelle projection", 48.1, 2.9,
         {{Field::tm_lon0, "3"}, {Field::tm_k0, "0,9996"}, {Field::tm_E0, "500000"}, {Field::tm_ell, "WGS84"}}},
    };
    for (const Case& c : cases) {
        g::_save_last_zone(c.cat, c.raw);
        const g::Ecef start = ecef(c.lat, c.lon, 250.0);
        ProjectionModel fwd(Direction::ecef_to_proj, start.x, start.y, start.z);
        // The fields are set after construction, so each set_field call recomputes the forward
        // result. The easting check therefore tests the final parameters.
        for (const auto& [fld, text] : c.fields) fwd.set_field(fld, text);
        ASSERT_NE(fwd.field(Field::E), "") << c.raw << " " << fwd.result_line().text;
        ProjectionModel inv(Direction::proj_to_ecef);
        ASSERT_EQ(inv.system(), fwd.system()) << c.raw;
        for (const auto& [fld, text] : c.fields) inv.set_field(fld, text);
        // The inverse dialog receives the forward dialog's field texts, not the exact numbers, so
        // rounding to four decimals is part of the round trip.
        inv.set_field(Field::E, fwd.field(Field::E));
        inv.set_field(Field::N, fwd.field(Field::N));
        inv.set_field(Field::hae, fwd.field(Field::hae));
        const auto r = inv.accept();
        ASSERT_TRUE(r) << c.raw << " " << inv.result_line().text;
        // The projected texts carry four decimals: the round trip closes within their rounding.
        EXPECT_LT(std::hypot(r->x - start.x, r->y - start.y, r->z - start.z), 1e-3) << c.raw;
    }
}

TEST_F(ProjModel, CcBandWarningAndDegenerateLambert) {
    // The CC zone field defaults to 46, whose band is 45° to 47°. Both bounds count as inside, so
    // only 47.2° warns.
    g::_save_last_zone("France – métropole", "Coniques Conformes  (RGF93v2b / CC42–50)");
    for (auto [lat, warn] : {std::pair{47.0, false}, std::pair{45.0, false}, std::pair{47.2, true}}) {
        const g::Ecef p = ecef(lat, 3.0, 0);
        ProjectionModel m(Direction::ecef_to_proj, p.x, p.y, p.z);
        // The warning appears only on the geographic line. The projected result keeps its success
        // tone.
        EXPECT_EQ(m.geo_line().tone == Tone::warning, warn) << lat;
        if (warn) {
            EXPECT_EQ(m.geo_line().text,
                      "⚠ Lat 47.200° outside CC46 range [45°–47°]    47°12'0000.00000\" N   3°00'0000.00000\" E");
        }
        EXPECT_EQ(m.result_line().tone, Tone::success);
    }
    // The default custom Lambert (both parallels at 0, a flat cone) is an error, never NaN results.
    g::_save_last_zone("Lambert conique", "Nouvelle projection");
    // The default custom Lambert has both standard parallels at 0, so it fails in both directions.
    // The result then shows an error tone, and no easting is written.
    ProjectionModel m(Direction::proj_to_ecef);
    m.set_field(Field::E, "1000");
    m.set_field(Field::N, "1000");
    EXPECT_EQ(m.result_line().tone, Tone::error);
    // The warning sign takes three bytes in UTF-8, which is why a three-byte prefix checks for it.
    EXPECT_EQ(m.result_line().text.substr(0, 3), "⚠");
    EXPECT_FALSE(m.ok_enabled());
    const g::Ecef p = ecef(10, 10, 0);
    ProjectionModel e(Direction::ecef_to_proj, p.x, p.y, p.z);
    EXPECT_EQ(e.result_line().tone, Tone::error);
    EXPECT_EQ(e.field(Field::E), "");
    // A secant panel with a bad second parallel: invalid parameter; the tangent form ignores it.
    e.set_field(Field::lcc_lat1, "45");
    e.set_field(Field::lcc_lat2, "abc");
    EXPECT_EQ(e.result_line().text, "⚠ Invalid parameter: 'abc'");
    // The tangent form ignores the second parallel, so the same bad text no longer blocks the
    // result. It does check the scale factor, however, and refuses inf.
    e.set_lcc_type("tangent");
    EXPECT_TRUE(e.lcc_tangent_layout());
    EXPECT_EQ(e.result_line().tone, Tone::success);
    e.set_field(Field::lcc_k0, "inf");
    EXPECT_EQ(e.result_line().text, "⚠ Invalid parameter: 'inf'");
}

TEST_F(ProjModel, SavedProjectionsRoundTheFile) {
    // An empty remembered subsys in the Lambert category opens on the generic entry, which has
    // nothing to delete.
    g::_save_last_zone("Lambert conique", "");
    ProjectionModel m(Direction::proj_to_ecef);
    EXPECT_EQ(m.projection_labels(), std::vector<std::string>{" New projection "});
    EXPECT_FALSE(m.delete_projection_enabled("lcc"));
    m.set_field(Field::lcc_lat0, "46,5");
    m.set_field(Field::lcc_k0, "");
    // When a parameter is unreadable, the variant holds its trimmed raw text: empty for an empty
    // k0, 1,5,2 for the padded text. Lat0 typed with a comma is accepted.
    auto bad = m.read_custom_params("lcc");
    ASSERT_TRUE(std::holds_alternative<std::string>(bad));
    EXPECT_EQ(std::get<std::string>(bad), "");
    m.set_field(Field::lcc_k0, " 1,5,2 ");
    EXPECT_EQ(std::get<std::string>(m.read_custom_params("lcc")), "1,5,2");
    m.set_field(Field::lcc_k0, "inf");
    EXPECT_EQ(std::get<std::string>(m.read_custom_params("lcc")), "inf");
    m.set_field(Field::lcc_k0, "1");
    m.set_lcc_type("tangent");
    // The tangent read yields seven named parameters, with lat0 converted from 46,5 to 46.5.
    auto params = std::get<g::ProjParams>(m.read_custom_params("lcc"));
    EXPECT_EQ(params.size(), 7u);
    EXPECT_EQ(params.get("lat0"), 46.5);
    // A non-finite parameter makes save_projection throw. The later check that the file contains
    // no nan shows nothing of it was written.
    EXPECT_THROW(m.save_projection("lcc", "nan", g::ProjParams{{"lat0", NAN}}), std::invalid_argument);
    // Saving adds the entry and selects it at once. Its label is localized word by word, so Guyane
    // test reads French Guiana test in English. Its values return with six decimals, along with
    // the tangent layout.
    m.save_projection("lcc", "Guyane test", params);
    EXPECT_EQ(m.projection_labels(), (std::vector<std::string>{" New projection ", " French Guiana test "}));
    EXPECT_EQ(m.projection_text(), " French Guiana test ");
    EXPECT_TRUE(m.projection_menu_enabled());
    EXPECT_TRUE(m.delete_projection_enabled("lcc"));
    EXPECT_EQ(m.field(Field::lcc_lat0), "46.500000");
    EXPECT_TRUE(m.lcc_tangent_layout());
    EXPECT_EQ(m.selected_saved_projection("lcc"), "Guyane test");
    EXPECT_FALSE(m.selected_saved_projection("tm"));
    const std::string text = read_file(g::_custom_proj_path());
    EXPECT_NE(text.find("\"Guyane test\""), std::string::npos);
    EXPECT_NE(text.find("\"tangent\""), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);

    // A second entry, then the first replaced: it moves to the end.
    m.save_projection("lcc", "B", params);
    m.save_projection("lcc", "Guyane test", params);
    ASSERT_EQ(m.custom_projections().lcc.size(), 2u);
    EXPECT_EQ(m.custom_projections().lcc.back().name, "Guyane test");
    // Name lookup is case-sensitive and limited to the given kind: B exists only under lcc.
    EXPECT_TRUE(m.saved_name_exists("lcc", "B"));
    EXPECT_FALSE(m.saved_name_exists("lcc", "b"));
    EXPECT_FALSE(m.saved_name_exists("tm", "B"));

    // A new dialog reopens on the saved projection with its values.
    ProjectionModel again(Direction::ecef_to_proj, 4201234, 178456, 4779000);
    EXPECT_EQ(again.projection_text(), " French Guiana test ");
    EXPECT_EQ(again.field(Field::lcc_lat0), "46.500000");
    EXPECT_EQ(again.lcc_type(), "tangent");

    // Generic entry: defaults back, nothing to delete; then deleting the saved ones.
    m.select_projection(" New projection ");
    EXPECT_EQ(m.field(Field::lcc_lat0), "0.000000");
    EXPECT_EQ(m.field(Field::lcc_E0), "0.000");
    EXPECT_EQ(m.lcc_type(), "secant");
    EXPECT_FALSE(m.delete_projection_enabled("lcc"));
    EXPECT_FALSE(m.selected_saved_projection("lcc"));
    m.select_projection(" B ");
    // Deleting the selected saved projection moves the selection back to the generic entry.
    m.delete_projection("lcc", *m.selected_saved_projection("lcc"));
    EXPECT_EQ(m.projection_text(), " New projection ");
    m.delete_projection("lcc", "Guyane test");
    // Once both entries are deleted, only the generic entry remains, the menu is disabled and the
    // stored Lambert list is empty.
    EXPECT_EQ(m.projection_labels(), std::vector<std::string>{" New projection "});
    EXPECT_FALSE(m.projection_menu_enabled());
    EXPECT_TRUE(g::_load_custom_projections().lcc.empty());
}

TEST_F(ProjModel, TransverseMercatorEntryAndSharedNames) {
    g::CustomProjectionStore store;
    // This entry is written straight into the store under the same name as the generic entry.
    store.tm.push_back({"New projection", {{"lat0", 0}, {"lon0", 3}, {"k0", 0.9996}, {"E0", 500000}, {"N0", 0}},
                        "WGS84", std::nullopt});
    g::_save_custom_projections(store);
    g::_save_last_zone("Transverse Mercator", "");
    ProjectionModel m(Direction::proj_to_ecef);
    // In English the saved "New projection" takes the generic entry's label: one entry, the saved one.
    EXPECT_EQ(m.projection_labels(), std::vector<std::string>{" New projection "});
    EXPECT_EQ(m.field(Field::tm_lon0), "3.000000");
    EXPECT_EQ(m.field(Field::tm_k0), "0.999600");
    EXPECT_EQ(m.field(Field::tm_E0), "500000.000000");
    EXPECT_EQ(m.field(Field::tm_ell), "WGS84");
    EXPECT_TRUE(m.delete_projection_enabled("tm"));
    m.save_projection("tm", "T2", std::get<g::ProjParams>(m.read_custom_params("tm")));
    const std::string text = read_file(g::_custom_proj_path());
    ASSERT_NE(text.find("\"T2\""), std::string::npos);
    // The search for a type key begins after the T2 name. Its absence shows that Transverse
    // Mercator entries are saved without a Lambert type.
    EXPECT_EQ(text.find("\"type\"", text.find("\"T2\"")), std::string::npos);
}

TEST_F(ProjModel, HeightModesWithGridsOfTheRun) {
    const std::string path = write_grid("b.grd", 44.25);
    const g::Ecef p = ecef(45.0, 3.0, 48.2);
    // The point at 45° N, 3° E lies inside the test grid, whose bounds are 40°–50° N and −5°–10°
    // E.
    ProjectionModel e(Direction::ecef_to_proj, p.x, p.y, p.z);
    // No grid and nothing remembered: the chooser must open.
    EXPECT_TRUE(e.set_height_mode(1));
    EXPECT_EQ(e.height_line(), (ToneText{"⚠ No grid available", Tone::error}));
    EXPECT_EQ(e.height_caption_key(), "hae_msl_lbl");
    EXPECT_FALSE(e.grid_menu_shown());
    EXPECT_FALSE(e.save_grid_enabled());
    // A browsed grid is added for this run only. It is selected at once, so saving is offered but
    // deleting is not.
    e.add_browsed_grid(std::make_shared<g::IGNGeoidGrid>(path));
    EXPECT_TRUE(e.grid_menu_shown());
    EXPECT_EQ(e.grid_text(), "b.grd");
    // Here H = h − N = 48.2 − 44.25 = 3.95 m. The ellipsoidal height line keeps the source value,
    // 48.2.
    EXPECT_EQ(e.field(Field::hae), "3.9500");  // H = h - N
    EXPECT_EQ(e.height_line().text, "  ✔ N = +44.2500 m  →  H = 3.9500 m");
    EXPECT_EQ(e.height_line().tone, Tone::success);
    EXPECT_EQ(e.hae_line().text, "  H ellipsoïdale = 48.2000 m");
    EXPECT_TRUE(e.save_grid_enabled());
    EXPECT_FALSE(e.delete_grid_enabled());
    EXPECT_EQ(e.field(Field::hgt_const), "0.000");  // this dialog does not show the grid's N

    // A second model sees the run's grid. Grid mode then returns false because no chooser is
    // needed.
    ProjectionModel m(Direction::proj_to_ecef);
    EXPECT_EQ(m.grid_text(), "b.grd");
    m.set_field(Field::E, "500000");
    m.set_field(Field::N, "4983000");
    m.set_field(Field::hae, "3.95");
    EXPECT_FALSE(m.set_height_mode(1));
    // In this direction h = H + N = 3.95 + 44.25 = 48.2. The N entry shows the grid value and
    // becomes read-only.
    EXPECT_EQ(m.field(Field::hgt_const), "+44.2500");  // h = H + N, and the N entry shows N
    EXPECT_EQ(m.const_entry_state(), EntryState::readonly);
    EXPECT_EQ(m.hae_line().text, "  H ellipsoïdale = 48.2000 m");
    // The description starts with the grid's label line, b, followed by a second indented line.
    EXPECT_EQ(m.grid_description_text().substr(0, 7), "  b\n  L");
    // Outside the grid: no result.
    m.set_field(Field::N, "7000000");
    EXPECT_EQ(m.height_line(), (ToneText{"⚠ Point outside grid — check upon validation", Tone::warning}));
    EXPECT_EQ(m.field(Field::hgt_const), DASH);
    EXPECT_FALSE(m.ok_enabled());
    m.set_field(Field::N, "4983000");
    // Constant N: reset to 0.000 on entering, typed with a comma, refused when not a number.
    m.set_height_mode(2);
    EXPECT_EQ(m.field(Field::hgt_const), "0.000");
    EXPECT_EQ(m.const_entry_state(), EntryState::normal);
    EXPECT_EQ(m.grid_description_text(), "");
    m.set_field(Field::hgt_const, " 1,5 ");
    // With N = 1.5 typed with a comma, HAE = 3.95 + 1.5 = 5.45 m. It is shown dimmed, not as a
    // success.
    EXPECT_EQ(m.height_line(), (ToneText{"  N = +1.5000 m (constant)  →  HAE = 5.4500 m", Tone::text_dim}));
    m.set_field(Field::hgt_const, DASH);
    EXPECT_EQ(m.height_line(), (ToneText{"⚠ Invalid N constant", Tone::error}));
    EXPECT_FALSE(m.ok_enabled());
    // Mode 0 takes the typed height as ellipsoidal, so the height line is empty and h is 3.95.
    m.set_height_mode(0);
    EXPECT_EQ(m.height_line().text, "");
    EXPECT_EQ(m.hae_line().text, "  H ellipsoïdale = 3.9500 m");
    EXPECT_TRUE(m.ok_enabled());
}

TEST_F(ProjModel, RememberedGridsAndAutoload) {
    const std::string newer = write_grid("n.grd", 10.0, "new");
    const std::string older = write_grid("n.grd", 20.0, "old");
    const std::string other = write_grid("A.grd", 30.0);
    // The remembered list holds a missing file, two paths with the same file name (the newer one
    // first) and a third grid.
    kelvora::settings::RECENT_GEOIDS = {(dir_.path() / "gone.grd").string(), newer, other, older};
    ProjectionModel m(Direction::proj_to_ecef);
    EXPECT_FALSE(m.set_height_mode(1));
    EXPECT_TRUE(m.grid_menu_shown());
    // The missing path is dropped. Names appear once each, in the order the assertion shows, and
    // the default is the first existing remembered path.
    EXPECT_EQ(m.grid_names(), (std::vector<std::string>{"A.grd", "n.grd"}));
    EXPECT_EQ(m.grid_text(), "n.grd");
    // The newest of two remembered paths of one file name wins.
    ASSERT_TRUE(g::find_geoid_grid("n.grd"));
    EXPECT_EQ(g::find_geoid_grid("n.grd")->path(), newer);
    EXPECT_FALSE(m.save_grid_enabled());
    EXPECT_TRUE(m.delete_grid_enabled());
    // Deleting the default removes one remembered path, which leaves three. Neither copy of n.grd
    // is offered afterwards.
    m.delete_default_grid();
    EXPECT_EQ(kelvora::settings::RECENT_GEOIDS.size(), 3u);
    EXPECT_EQ(m.grid_names(), std::vector<std::string>{"A.grd"});
    EXPECT_EQ(m.grid_text(), "A.grd");
    m.select_grid("A.grd");
    m.delete_default_grid();
    EXPECT_TRUE(m.grid_names().empty());
    EXPECT_EQ(m.grid_text(), "");
    EXPECT_FALSE(m.save_grid_enabled() || m.delete_grid_enabled());
    // After the last grid is deleted, the grid menu stays visible, empty, until another height
    // mode is chosen.
    EXPECT_TRUE(m.grid_menu_shown());  // stays until another mode is chosen

    // A grid loaded for the run only, then remembered through Save.
    EXPECT_FALSE(m.try_load_geoid_path(dir_.path().string()));
    EXPECT_FALSE(m.try_load_geoid_path(""));
    EXPECT_TRUE(m.try_load_geoid_path(other));
    EXPECT_EQ(m.grid_text(), "");  // a silent load selects nothing
    m.select_grid("A.grd");
    EXPECT_TRUE(m.save_grid_enabled());
    // Saving places the normalised path at the front of the remembered list, so the grid can now
    // be deleted.
    m.save_default_grid();
    EXPECT_EQ(kelvora::settings::RECENT_GEOIDS.front(), kelvora::settings::normalise_path(other));
    EXPECT_TRUE(m.delete_grid_enabled());

    // Browsing: the initial folder and the .dat parameters kept for this dialog window.
    EXPECT_EQ(m.browse_initial_dir("/opt/kelvora/bin/kelvora"), "/opt/kelvora/bin");
    EXPECT_EQ(m.browse_initial_dir("kelvora"), ".");
    // Remembering a file's path makes its containing folder the next starting point.
    m.remember_browse_folder(other);
    EXPECT_EQ(m.browse_initial_dir("kelvora"), dir_.path().string());
}
