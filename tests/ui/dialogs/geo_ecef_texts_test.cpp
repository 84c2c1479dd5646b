// The texts and checks of the geographic/ECEF dialogs, the frame cards and the .dat reading
// parameters, against worked examples to their printed digits.
#include "ui/dialogs/dat_params.hpp"
#include "ui/dialogs/geo_ecef_texts.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

using namespace kelvora::ui::dialogs;
using kelvora::geodesy::Geographic;

namespace {

// Formats an optional ECEF point at four decimals, the precision of every expected string in the
// table, and gives "none" for an empty result, so a missing point compares as text like any other.
std::string xyz_text(const std::optional<kelvora::geodesy::Ecef>& e) {
    return e ? fmt::format("{:.4f} {:.4f} {:.4f}", e->x, e->y, e->z) : "none";
}

// One row of the conversion table: the four texts as typed into the dialog, the expected point
// text, and the field expected to carry a message; an empty message means the outcome names no
// field.
struct GeoCase {
    const char* lat;
    const char* lon;
    const char* hae;
    const char* ell;
    std::string xyz;                       // "none" when no result
    std::optional<GeoField> message;
};

}  // namespace

TEST(GeoToEcefOutcome, WorkedExamplesAndEveryStop) {
    // Rows that spell the same point differently must all give this text: a comma decimal, "48 51
    // 23.76" read as degrees, minutes and seconds (48 + 51/60 + 23.76/3600 = 48.8566), padded
    // fields, and an unknown ellipsoid name. The WGS84 row differs only in the last digit of Z.
    // The "10 75 0" row is checked against a direct conversion of 10 + 75/60 = 11.25 degrees, so
    // minutes past 59 are accepted. The "-0 30 00" row gives a negative Z, so a minus on zero
    // degrees still makes the angle south.
    const std::string paris = "4200937.8044 172560.7214 4780107.6991";
    const GeoCase cases[] = {
        {"0", "0", "0.000", "GRS80", "6378137.0000 0.0000 0.0000", {}},
        {"48.8566", "2.3522", "35", "GRS80", paris, {}},
        {"48.8566", "2.3522", "35", "WGS84", "4200937.8044 172560.7214 4780107.6993", {}},
        {"48,8566", "2.3522", "35", "GRS80", paris, {}},
        {"48 51 23.76", "2.3522", "35", "GRS80", paris, {}},
        {" 48.8566 ", "2,3522", " 35 ", "unknown", paris, {}},   // unknown ellipsoid: the first one
        {"-0 30 00", "0", "0", "GRS80", "6377895.7658 0.0000 -55286.4503", {}},
        {"90", "0", "0", "GRS80", "0.0000 0.0000 6356752.3141", {}},
        {"-90", "0", "0", "GRS80", "0.0000 0.0000 -6356752.3141", {}},
        {"0", "180", "0", "GRS80", "-6378137.0000 0.0000 0.0000", {}},
        {"0", "-180", "0", "GRS80", "-6378137.0000 -0.0000 0.0000", {}},
        {"10 75 0", "0", "0", "GRS80", xyz_text(kelvora::geodesy::_geo_to_ecef(11.25, 0, 0, 6378137.0,
                                                                                6378137.0 * (1 - 1 / 298.257222101))),
         {}},
        {"48.8566", "2.3522", "35,5", "GRS80",
         xyz_text(kelvora::geodesy::_geo_to_ecef(48.8566, 2.3522, 35.5, 6378137.0, 6378137.0 * (1 - 1 / 298.257222101))),
         {}},
        // Unreadable or out of bounds: the field's message, no result.
        {"90.0001", "0", "0", "GRS80", "none", GeoField::lat},
        {"\u221248.5", "0", "0", "GRS80", "none", GeoField::lat},   // the typographic minus
        {"48\u00B051'24", "0", "0", "GRS80", "none", GeoField::lat},
        {"48 51.5 0", "0", "0", "GRS80", "none", GeoField::lat},
        {"48.5 30 0", "0", "0", "GRS80", "none", GeoField::lat},
        {"48 51", "0", "0", "GRS80", "none", GeoField::lat},
        {"0", "180.0001", "0", "GRS80", "none", GeoField::lon},
        {"0", "abc", "0", "GRS80", "none", GeoField::lon},
        // Non-finite angles read as "not a number": the same message as unreadable text.
        {"inf", "0", "0", "GRS80", "none", GeoField::lat},
        {"nan", "0", "0", "GRS80", "none", GeoField::lat},
        {"1e400", "0", "0", "GRS80", "none", GeoField::lat},
        {"0", "-inf", "0", "GRS80", "none", GeoField::lon},
        // Empty fields stop without a message, and a later field is not looked at.
        {"", "abc", "0", "GRS80", "none", {}},
        {"   ", "0", "0", "GRS80", "none", {}},
        {"0", "", "0", "GRS80", "none", {}},
        {"abc", "abc", "abc", "GRS80", "none", GeoField::lat},
        // A height that does not read as a finite number stops silently, whatever it holds.
        {"0", "0", "abc", "GRS80", "none", {}},
        {"0", "0", "", "GRS80", "none", {}},
        {"0", "0", "inf", "GRS80", "none", {}},
        {"0", "0", "nan", "GRS80", "none", {}},
        {"0", "0", "1e400", "GRS80", "none", {}},
    };
    for (const auto& c : cases) {
        const auto o = geo_to_ecef_outcome(c.lat, c.lon, c.hae, c.ell);
        // The streamed inputs name the failing row, since the table loop reports every mismatch at
        // the same place.
        EXPECT_EQ(xyz_text(o.xyz), c.xyz) << c.lat << " | " << c.lon << " | " << c.hae;
        EXPECT_EQ(o.message_field, c.message) << c.lat << " | " << c.lon << " | " << c.hae;
    }
    // message_key turns the flagged field into its translation key, and an outcome with no message
    // gives an empty key.
    EXPECT_EQ(geo_to_ecef_outcome("91", "0", "0", "GRS80").message_key(), "xyz_geo_err_lat");
    EXPECT_EQ(geo_to_ecef_outcome("0", "181", "0", "GRS80").message_key(), "xyz_geo_err_lon");
    EXPECT_EQ(geo_to_ecef_outcome("0", "0", "0", "GRS80").message_key(), "");
}

TEST(GeoToEcefOutcome, ResultLineLayout) {
    // Each value is right-aligned in 15 characters at four decimals: "6378137.0000" is 12
    // characters, so three spaces precede it. The source line differs only by two leading spaces.
    EXPECT_EQ(ecef_result_line(6378137.0, 0.0, 0.0), "X=   6378137.0000  Y=         0.0000  Z=         0.0000");
    EXPECT_EQ(ecef_source_line(4627306.3121, -116637.2472, 4373407.5309),
              "  X=   4627306.3121  Y=   -116637.2472  Z=   4373407.5309");
    // A tiny negative value rounds to "-0.0000" and keeps its sign, and a value longer than 15
    // characters is printed whole with no padding.
    EXPECT_EQ(ecef_result_line(-1e-11, 12345678901.23456, -0.0),
              "X=        -0.0000  Y=12345678901.2346  Z=        -0.0000");
}

TEST(EcefToGeoLines, DmsAndDecimalLines) {
    // Worked DMS: 0.8567844 degrees times 60 is 51.407064 minutes, and 0.407064 times 60 is
    // 24.42384 seconds, shown zero-padded to ten characters with five decimals. The hemisphere
    // letter replaces the sign, while the decimal line keeps the sign and nine decimals.
    const auto a = geo_lines(Geographic{-33.8567844, 151.2152967, 58.25});
    EXPECT_EQ(a.dms, "  33\u00B051'0024.42384\" S   151\u00B012'0055.06812\" E   H=58.2500 m");
    EXPECT_EQ(a.dd, "  -33.856784400\u00B0     151.215296700\u00B0   H=58.2500 m");
    const auto b = geo_lines(Geographic{43.6045123, -1.4440987, 187.5});
    EXPECT_EQ(b.dd, "  43.604512300\u00B0     -1.444098700\u00B0   H=187.5000 m");
    // Skips past the latitude to check the longitude alone: 0.4440987 degrees gives 26 minutes and
    // 38.75532 seconds, and the negative sign becomes W.
    EXPECT_EQ(b.dms.substr(b.dms.find("   1") + 3), "1\u00B026'0038.75532\" W   H=187.5000 m");
    const auto c = geo_lines(Geographic{0.5, 0.0, -12.34567});
    // Heights are rounded to four decimals, so -12.34567 prints as -12.3457.
    EXPECT_EQ(c.dms, "  0\u00B030'0000.00000\" N   0\u00B000'0000.00000\" E   H=-12.3457 m");
    EXPECT_EQ(c.dd, "  0.500000000\u00B0     0.000000000\u00B0   H=-12.3457 m");
    // Negative zero is north and east; seconds that round to 60 carry into the minutes.
    const auto d = geo_lines(Geographic{-0.0, -0.0, 0.0});
    EXPECT_EQ(d.dms.substr(0, 21), "  0\u00B000'0000.00000\" N");
    EXPECT_NE(d.dms.find("\" E"), std::string::npos);
    // 0.999999999 degrees is 59 minutes and 59.9999964 seconds, which rounds to 60.00000 at five
    // decimals and so carries up to 11 degrees.
    const auto e = geo_lines(Geographic{10.999999999, 2.0, 0.0});
    EXPECT_EQ(e.dms.substr(0, 22), "  11\u00B000'0000.00000\" N");
}

TEST(EcefToGeoLines, FromEcefOnBothEllipsoids) {
    // The Paris point from the forward table converts back to its 48.8566, 2.3522, 35 input on
    // GRS80. An unknown ellipsoid name falls back to GRS80 here too, and a non-finite coordinate
    // gives no lines.
    const auto grs = ecef_to_geo_lines(4200937.8044, 172560.7214, 4780107.6991, "GRS80");
    ASSERT_TRUE(grs);
    EXPECT_EQ(grs->dd, "  48.856600000\u00B0     2.352200000\u00B0   H=35.0000 m");
    const auto wgs = ecef_to_geo_lines(4200937.8044, 172560.7214, 4780107.6991, "WGS84");
    ASSERT_TRUE(wgs);
    EXPECT_NE(wgs->dd, grs->dd);
    EXPECT_EQ(ecef_to_geo_lines(4200937.8044, 172560.7214, 4780107.6991, "nonsense")->dd, grs->dd);
    EXPECT_FALSE(ecef_to_geo_lines(NAN, 0, 0, "GRS80"));
    EXPECT_FALSE(ecef_to_geo_lines(0, INFINITY, 0, "GRS80"));
    // Each line is trimmed at both ends, spaces inside are kept, and the two are joined with a
    // newline.
    EXPECT_EQ(geo_lines_clipboard("  a  b ", "  c\t"), "a  b\nc");
}

TEST(FrameCards, CoordinateText) {
    // Frame cards use four decimals without padding, separated by three spaces.
    EXPECT_EQ(frame_coords_text(4201234.56789, 178901.2, -12.3), "X=4201234.5679   Y=178901.2000   Z=-12.3000");
    EXPECT_EQ(frame_coords_text(0.0, 0.0, 0.0), "X=0.0000   Y=0.0000   Z=0.0000");
}

TEST(DatParams, DefaultsConfirmationAndGridOptions) {
    // Only a trailing ".dat" is removed, in any letter case; other dots are kept, and a name that
    // is nothing but ".dat" stays whole.
    for (auto [name, stem] : std::vector<std::pair<std::string, std::string>>{
             {"RAF20.dat", "RAF20"}, {"a.b.dat", "a.b"}, {"grid", "grid"}, {".dat", ".dat"}, {"X.DAT", "X"}}) {
        EXPECT_EQ(file_stem(name), stem) << name;
    }
    // Each field set in the second argument overrides its default; an unset label becomes the file
    // stem, and the layout defaults to "lat" with both axes ascending.
    EXPECT_EQ(initial_dat_params("RAF20.dat", {}), (DatReadingParams{"RAF20", "lat", true, true}));
    EXPECT_EQ(initial_dat_params("RAF20.dat", {"Mine", {}, {}, {}}), (DatReadingParams{"Mine", "lat", true, true}));
    EXPECT_EQ(initial_dat_params("g.dat", {{}, "odd", false, false}), (DatReadingParams{"g", "odd", false, false}));
    // The label is trimmed of spaces and tabs, so an all-blank label confirms as an empty string.
    EXPECT_EQ(confirmed_dat_params("  My grid \t", "lon", false, true), (DatReadingParams{"My grid", "lon", false, true}));
    EXPECT_EQ(confirmed_dat_params("   ", "lat", true, true).label, "");

    // The remembered layout drops the label, so the next file starts with its own stem but keeps
    // the previous column order and directions.
    const auto remembered = remembered_layout({"label", "lon", false, true});
    EXPECT_FALSE(remembered.label);
    EXPECT_EQ(initial_dat_params("next.dat", remembered), (DatReadingParams{"next", "lon", false, true}));

    // An empty label gives grid options with no label at all, while a non-empty one is passed on
    // as it stands.
    auto o = grid_options({"", "lon", false, true});
    EXPECT_FALSE(o.label);
    EXPECT_EQ(o.first_col, "lon");
    EXPECT_FALSE(o.first_asc);
    EXPECT_TRUE(o.second_asc);
    EXPECT_EQ(grid_options({"RAF", "lat", true, true}).label, "RAF");
}
