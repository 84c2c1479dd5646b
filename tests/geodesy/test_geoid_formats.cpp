// Number tokens of grid files and the .ggf, .gra and .grd loaders.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/grid_text.hpp"
#include "geoid_fixtures.hpp"
#include "test_support.hpp"

namespace kelvora::geodesy {
namespace {

using testing::put_endian;
using testing::expect_refused;
using testing::load;
using testing::TempDir;
using testing::write_file;

TEST(GridTokens, NumberSyntaxAndWhiteSpace) {
    const double inf = INFINITY;
    // Accepted tokens include the words inf and Infinity, and an exponent that overflows to
    // infinity. "-1e-999" underflows to zero, and EXPECT_EQ treats -0.0 and 0.0 as equal, so only
    // the value zero is checked there.
    const std::pair<const char*, double> numbers[] = {
        {"1", 1},       {"+1.5", 1.5},   {"-.5", -0.5},       {"5.", 5},         {"1e3", 1000},
        {"2.5E-3", 0.0025}, {"inf", inf}, {"-Infinity", -inf}, {"1e999", inf},    {"-1e-999", -0.0},
    };
    for (const auto& [tok, v] : numbers) {
        const auto r = read_number(tok);
        ASSERT_TRUE(r) << tok;
        EXPECT_EQ(*r, v) << tok;
    }
    // NaN never compares equal to itself, so both spellings are checked with isnan.
    EXPECT_TRUE(std::isnan(*read_number("NaN")));
    EXPECT_TRUE(std::isnan(*read_number("-nan")));
    // Refused tokens are a decimal comma, hexadecimal, a Fortran D exponent, digit separators,
    // lone signs or points, incomplete exponents and trailing characters. Unlike _parse_angle,
    // this reader accepts the non-finite words.
    for (const char* tok : {"1,5", "0x10", "1.2D+07", "1_000", ".", "e3", "", "+", "1e", "nan1", "--1", "1.2.3"})
        EXPECT_FALSE(read_number(tok)) << tok;
    // The literal is split into adjacent strings so each hex escape stops after two digits;
    // unsplit, "\xA0b" would be read as one longer escape. Bytes A0, 85 and 1C separate tokens
    // just like space, tab, CR, LF and vertical tab.
    const auto tok = latin1_tokens("a\xA0" "b\x85" "c\x1C" "d \t\r\ne\x0B" "f");
    EXPECT_EQ(tok, (std::vector<std::string_view>{"a", "b", "c", "d", "e", "f"}));
    // A token is wrapped in single quotes unless it contains one, in which case double quotes are
    // used. The Latin-1 byte E9 comes out as é, so the text is converted to UTF-8.
    EXPECT_EQ(quoted_token("1,5"), "'1,5'");
    EXPECT_EQ(quoted_token("l'eau"), "\"l'eau\"");
    EXPECT_EQ(quoted_token("caf\xE9"), "'café'");
}

// ---- .ggf ----

struct Ggf {
    std::string name = "GEOIDE";
    double lat_min = 45, lat_max = 46, lon_min = 2, lon_max = 3, dlat = 0.5, dlon = 0.5;
    std::int32_t nrows = 3, ncols = 3;
    std::vector<float> body = testing::ramp(9, 10.f);  // file order: northern row first
    std::string signature = "TNL GRID FILE";

    // Builds a .ggf image whose header is 2 lead bytes, the 13-byte signature and its NUL, a
    // 16-byte name, 16 zero bytes, six little-endian doubles, two int32 counts, 24 zero bytes, the
    // double 1.0 and 10 zero bytes. That sums to 2 + 13 + 1 + 16 + 16 + 48 + 8 + 24 + 8 + 10 =
    // 146, the header size in the loader's messages. The float values follow.
    std::string bytes() const {
        std::string b;
        b += '\x01';
        b += '\0';
        b += signature;
        b += '\0';
        // The name field is exactly 16 bytes: longer names are cut and shorter ones are
        // NUL-padded.
        std::string n = name.substr(0, 16);
        n.resize(16, '\0');
        b += n;
        b += std::string(16, '\0');
        for (double d : {lat_min, lat_max, lon_min, lon_max, dlat, dlon}) put_endian(b, d, std::endian::little);
        put_endian(b, nrows, std::endian::little);
        put_endian(b, ncols, std::endian::little);
        b += std::string(24, '\0');
        put_endian(b, 1.0, std::endian::little);
        b += std::string(10, '\0');
        for (float v : body) put_endian(b, v, std::endian::little);
        return b;
    }
    // Appends a trailer of two doubles holding lo and hi times 1000. For the 3×3 default this
    // makes 146 + 36 + 16 = 198 bytes.
    std::string with_trailer(double lo, double hi) const {
        std::string b = bytes();
        put_endian(b, lo * 1000, std::endian::little);
        put_endian(b, hi * 1000, std::endian::little);
        return b;
    }
};

TEST(GgfLoader, NorthernRowFirstAndTheSameValuesStreamed) {
    TempDir dir;
    Ggf g;
    // The grid has two rows, 45 to 45.5 by 0.5, and three columns. The file's first row 1 2 3 is
    // the northern one, so it lands in grid row 1.
    g.nrows = 2;
    g.ncols = 3;
    g.lat_max = 45.5;
    g.body = {1, 2, 3, 4, 5, 6};
    write_file(dir / "g.ggf", g.bytes());
    const auto mem = load(dir / "g.ggf");
    ASSERT_TRUE(mem.available()) << mem.load_error();
    EXPECT_EQ(mem.label(), "GEOIDE");
    const double expected[2][3] = {{4, 5, 6}, {1, 2, 3}};
    for (int ri = 0; ri < 2; ++ri)
        for (int ci = 0; ci < 3; ++ci) EXPECT_EQ(mem.grid().find(ri, ci)->n, expected[ri][ci]);
    // With six nodes and a threshold of 5, the second load streams from the file instead of
    // holding the grid in memory.
    GeoidGridOptions o;
    o.streaming_threshold = 5;
    const auto str = load(dir / "g.ggf", o);
    ASSERT_TRUE(str.available()) << str.load_error();
    EXPECT_TRUE(str.streaming());
    // The streamed and in-memory grids must give identical answers both at nodes and inside cells.
    for (const auto& [lat, lon] : {std::pair{45.0, 2.0}, {45.5, 3.0}, {45.2, 2.7}, {45.4, 2.1}}) {
        EXPECT_EQ(mem.undulation(lat, lon), str.undulation(lat, lon)) << lat << " " << lon;
        EXPECT_TRUE(mem.undulation(lat, lon).n);
    }
    // The south-west node is the first value of the southern row, which is the file's second row.
    EXPECT_EQ(*mem.undulation(45.0, 2.0).n, 4.0);
    EXPECT_EQ(std::get<std::string>(*mem.header_info()->find("format")), "binaire GGF (Trimble)");
    // The file cut short after loading: the lost node (south-east) reads as missing, the rest still answers.
    std::filesystem::resize_file(dir / "g.ggf", std::filesystem::file_size(dir / "g.ggf") - 4);
    // Only the streamed object rereads the file after loading, so only it sees the cut.
    EXPECT_EQ(str.undulation(45.0, 3.0).flag(), "hors_grille");
    // (45.2, 2.4) lies in the western cell, whose corners are all still in the file, so the
    // streamed answer still matches memory.
    EXPECT_EQ(str.undulation(45.2, 2.4), mem.undulation(45.2, 2.4));
}

TEST(GgfLoader, HeaderSizeAndTrailer) {
    TempDir dir;
    const Ggf good;
    // Each variant changes one header field of the good file: a lower-case signature, a single
    // row, a zero longitude span, or 2×2 nodes.
    Ggf lower = good;
    lower.signature = "tnl grid file";
    Ggf one_row = good;
    one_row.nrows = 1;
    Ggf flat = good;
    flat.lon_max = flat.lon_min;
    Ggf small = good;
    small.nrows = small.ncols = 2;
    const std::string base_conv =
        "En-tête binaire fixe 146 octets (little-endian) suivi de nrows×ncols valeurs float32 (little-endian). "
        "Orientation confirmée par comparaison avec RAF20.tac : 1ère ligne du fichier = latitude max, décroissante "
        "(convention NTv2, comme le format .tac implicite), longitude croissante. Sans indicateur de qualité par "
        "point.";
    struct Case {
        std::string bytes, message, convention;
    };
    // Expected sizes are 146 + 4 × nrows × ncols, plus 16 with the trailer: 3×3 gives 182 or 198
    // and 2×2 gives 162 or 178, so 182 + 8 = 190 is refused. A trailer 0.005 m off the read
    // extremes passes, while one 0.02 m off adds a warning. A leading extra byte moves the
    // signature and reads as absent.
    const Case cases[] = {
        {good.bytes(), "", base_conv},
        {good.with_trailer(10.005, 17.995), "", base_conv},
        {good.with_trailer(9.98, 18.0),
         "", base_conv + " ATTENTION : le pied de contrôle du fichier (9.980/18.000 m) ne correspond pas aux valeurs "
                         "lues (10.000/18.000 m)."},
        {good.bytes() + std::string(8, '\0'),
         "Taille de fichier incohérente avec l'en-tête GGF : 190 octets, 182 ou 198 (avec pied de contrôle) attendus "
         "(3×3 points)", ""},
        {good.bytes().substr(0, 145), "En-tête GGF invalide (fichier trop court, < 146 octets)", ""},
        {small.bytes().substr(0, 146),
         "Taille de fichier incohérente avec l'en-tête GGF : 146 octets, 162 ou 178 (avec pied de contrôle) attendus "
         "(2×2 points)", ""},
        {lower.bytes(), "Signature GGF absente ('TNL GRID FILE' non trouvée)", ""},
        {"\x01" + good.bytes(), "Signature GGF absente ('TNL GRID FILE' non trouvée)", ""},
        {one_row.bytes(), "En-tête GGF incohérent (nrows=1, ncols=3, dlat=0.5, dlon=0.5)", ""},
        {flat.bytes(), "En-tête GGF incohérent (nrows=3, ncols=3, dlat=0.5, dlon=0.5)", ""},
    };
    for (const auto& c : cases) {
        write_file(dir / "g.ggf", c.bytes);
        const auto g = load(dir / "g.ggf");
        // A grid is available exactly when no message is expected, and its load error is empty in
        // that case.
        EXPECT_EQ(g.available(), c.message.empty()) << c.message;
        EXPECT_EQ(g.load_error(), c.message);
        if (c.message.empty()) {
            EXPECT_EQ(std::get<std::string>(*g.header_info()->find("convention")), c.convention);
        }
    }
    // Streamed, the trailer is not read.
    write_file(dir / "g.ggf", good.with_trailer(0, 0));
    GeoidGridOptions o;
    // A threshold of 0 streams even this 9-node grid.
    o.streaming_threshold = 0;
    EXPECT_EQ(std::get<std::string>(*load(dir / "g.ggf", o).header_info()->find("convention")), base_conv);
}

TEST(GgfLoader, GridNameAndLabel) {
    TempDir dir;
    struct Case {
        std::string name;
        std::optional<std::string> label;
        std::string expected;
    };
    // A full 16-byte name is kept whole. A name of spaces and byte A0 falls back to the file stem,
    // and surrounding spaces are trimmed. An explicit label wins over the name, and an empty label
    // falls back to the stem, not to the name.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", std::nullopt, "ABCDEFGHIJKLMNOP"},
        {"   \xA0  ", std::nullopt, "grille_rgf"},
        {"  RAF20 ", std::nullopt, "RAF20"},
        {"RAF20", "Choisi", "Choisi"},
        {"RAF20", "", "grille_rgf"},
    };
    for (const auto& c : cases) {
        Ggf g;
        g.name = c.name;
        write_file(dir / "grille_rgf.ggf", g.bytes());
        GeoidGridOptions o;
        o.label = c.label;
        EXPECT_EQ(load(dir / "grille_rgf.ggf", o).label(), c.expected) << c.name;
    }
}

// ---- .gra ----

std::string gra_path_text(const std::string& header, const std::string& body) { return header + "\n" + body + "\n"; }

TEST(GraLoader, FreeHeaderNorthernRowFirstAndNoData) {
    TempDir dir;
    const std::string body = "1.5 2.5 3.5\n4.5 9999 6.5\n";
    // The six header numbers may sit on one line or be spread over several, since the header is
    // read as free tokens.
    for (const std::string head : {"45.0 45.5 2.0 3.0 0.5 0.5", "45.0 45.5\n2.0 3.0\n0.5 0.5"}) {
        write_file(dir / "g.gra", gra_path_text(head, body));
        const auto g = load(dir / "g.gra");
        ASSERT_TRUE(g.available()) << g.load_error();
        EXPECT_EQ(g.nrows(), 2);
        EXPECT_EQ(g.ncols(), 3);
        // The file's first line is the northern row, so 1.5 and 3.5 land in grid row 1. The 9999
        // in the second line is node (0, 1), which is left out rather than stored.
        EXPECT_EQ(g.grid().find(1, 0)->n, 1.5);
        EXPECT_EQ(g.grid().find(1, 2)->n, 3.5);
        EXPECT_EQ(g.grid().find(0, 0)->n, 4.5);
        EXPECT_FALSE(g.grid().find(0, 1));
        EXPECT_EQ(g.undulation(45.0, 2.0).flag(), "hors_grille");  // next to the no-data node
        // Without a label, the file stem is used.
        EXPECT_EQ(g.label(), "g");
        const auto conv = std::get<std::string>(*g.header_info()->find("convention"));
        EXPECT_TRUE(conv.ends_with("Valeur 9999 = hors couverture (1 point(s) sur 6 non chargé(s)).")) << conv;
    }
}

TEST(GraLoader, RefusalsWithTheirMessages) {
    TempDir dir;
    const std::string head = "45.0 45.5 2.0 3.0 0.5 0.5\n";
    struct Case {
        std::string text, message;
    };
    // Rows and columns come from the header spans: 2×3 for 45..45.5 and 2..3 by 0.5. The spans
    // 10.5 and 11.5 give 11 and 13 rows, which fits rounding span/step to nearest with ties to
    // even, then adding one. 9999 in any spelling is no data, while 9998.999 and -9999 are
    // ordinary values that fail the range check.
    const Case cases[] = {
        {"45.0 45.5 2.0 3.0 0.5", "Fichier GRA invalide (en-tête incomplet, moins de 6 valeurs)"},
        {head, "Corps GRA incohérent : 0 valeurs pour 6 points attendus (2×3)."},
        {head + "1 2 3 4 5", "Corps GRA incohérent : 5 valeurs pour 6 points attendus (2×3)."},
        {head + "1 2 3 4 5 6 7", "Corps GRA incohérent : 7 valeurs pour 6 points attendus (2×3)."},
        {"0 10.5 2.0 3.0 1 0.5\n", "Corps GRA incohérent : 0 valeurs pour 33 points attendus (11×3)."},
        {"0 11.5 2.0 3.0 1 0.5\n", "Corps GRA incohérent : 0 valeurs pour 39 points attendus (13×3)."},
        {"45.0 45.0 2.0 3.0 0.5 0.5\n1", "En-tête GRA incohérent (dlat=0.5, dlon=0.5)"},
        {"45.0 45.5 2.0 3.0 0.0 0.25\n1", "En-tête GRA incohérent (dlat=0.0, dlon=0.25)"},
        {"45.0 45,5 2.0 3.0 0.5 0.5\n1", "En-tête GRA illisible : nombre illisible : '45,5'"},
        {head + "1 2 3 1,5 5 6", "Valeur GRA illisible à l'index 3 : '1,5'"},
        {head + "9999 9999.0 9.999e3 9999 9999 9999", "Grille GRA vide : tous les points sont hors couverture"},
        {head + "9998.999 1 2 3 4 5",
         "Valeurs N hors plage géoïde [-120.0–100.0 m] : 1 valeur(s) aberrante(s) (ex: 9998.999 m) — fichier incompatible"},
        {head + "-9999 1 2 3 4 5",
         "Valeurs N hors plage géoïde [-120.0–100.0 m] : 1 valeur(s) aberrante(s) (ex: -9999.00 m) — fichier incompatible"},
    };
    // expect_refused returns the refused grid, so its format name can still be checked.
    for (const auto& c : cases) EXPECT_EQ(expect_refused(dir / "g.gra", c.text, c.message).format_name(), "gra");
    write_file(dir / "g.gra", head + "9999 9999.999 9999.001 1e4 9999 1");  // from 9999 up: no data
    const auto one = load(dir / "g.gra");
    ASSERT_TRUE(one.available()) << one.load_error();
    // Five of the six values are 9999 or more, so one node remains and the grid still loads.
    EXPECT_TRUE(std::get<std::string>(*one.header_info()->find("convention")).ends_with("(5 point(s) sur 6 non chargé(s))."));
}

TEST(GraLoader, SharedIgnHeightGrid) {
    const auto g = load(testing::shared_data("geoid/ignfheightasciigrid.gra"));
    ASSERT_TRUE(g.available()) << g.load_error();
    EXPECT_EQ(g.nrows(), 2);
    EXPECT_EQ(g.ncols(), 3);
    // Values 1 4 2 / 5 3 6, northern row first.
    struct Case {
        double lat, lon, n;
    };
    // The cases are the four corners and the cell centre, whose value is the mean of its corners
    // 1, 4, 5 and 3.
    for (const auto& c : {Case{-16.5, -152.0, 1}, Case{-16.5, -151.5, 2}, Case{-16.75, -152.0, 5},
                          Case{-16.75, -151.5, 6}, Case{-16.625, -151.875, (1 + 4 + 5 + 3) / 4.0}}) {
        const auto u = g.undulation(c.lat, c.lon);
        ASSERT_TRUE(u.n);
        EXPECT_NEAR(*u.n, c.n, 1e-12);
        EXPECT_EQ(u.flag(), "ok");
    }
    // Bounds print latitudes and longitudes to four decimals and steps to six, followed by rows ×
    // columns.
    EXPECT_EQ(g.bounds_info(), "Lat -16.7500°–-16.5000°  Lon -152.0000°–-151.5000°  Pas 0.250000°×0.250000°  (2×3 pts)");
}

// The shared GravSoft strip: as ".grd" it is not a Golden Software grid; read as ".gra" its header and
// body agree, and its no-data nodes, written 9999.999, are left out like the format's 9999.
TEST(GraLoader, SharedGravsoftStrip) {
    const auto path = testing::shared_data("geoid/midgard_gravsoft_grid.grd");
    // Under its .grd extension the file is refused because the DSAA keyword is missing.
    const auto as_grd = load(path);
    EXPECT_FALSE(as_grd.available());
    EXPECT_EQ(as_grd.load_error(),
              "Fichier GRD invalide : mot-clé \"DSAA\" absent (pas un fichier Golden Software ASCII Grid)");
    TempDir dir;
    // Copied under a .gra name, the same bytes go to the .gra loader, because the extension alone
    // picks the loader.
    std::filesystem::copy_file(path, dir / "midgard.gra");
    const auto as_gra = load(dir / "midgard.gra");
    ASSERT_TRUE(as_gra.available()) << as_gra.load_error();
    EXPECT_EQ(as_gra.nrows(), 2);
    EXPECT_EQ(as_gra.ncols(), 2801);
    // 2 × 2801 = 5602 nodes, of which 3973 are no data and are not stored.
    EXPECT_EQ(as_gra.grid().size(), 5602u - 3973u);
    EXPECT_TRUE(std::get<std::string>(*as_gra.header_info()->find("convention"))
                    .ends_with("(3973 point(s) sur 5602 non chargé(s))."));
    // The first value that is not 9999.999: northern row, column 234 (6.34 E).
    ASSERT_TRUE(as_gra.grid().find(1, 234));
    EXPECT_EQ(as_gra.grid().find(1, 234)->n, 25.449);
    EXPECT_EQ(as_gra.undulation(72.0, 4.005).flag(), "hors_grille");  // corners without data
}

// ---- .grd ----

TEST(GrdLoader, SouthernRowFirstValidityWindowAndLayouts) {
    TempDir dir;
    // The layout is DSAA, then nx ny, the x, y and z ranges, then rows from the south, so the
    // first body row 50.1 50.2 50.3 becomes grid row 0. Steps come from the ranges: (6 - 5) / (3 -
    // 1) = 0.5 and (45.5 - 45) / (2 - 1) = 0.5.
    const std::string lines = "DSAA\n3 2\n5.0 6.0\n45.0 45.5\n40.0 60.0\n50.1 50.2 50.3\n50.4 9999 50.6\n";
    // The keyword is matched without regard to case, and line breaks carry no meaning.
    const std::string one_line = "dsaa 3 2 5.0 6.0 45.0 45.5 40.0 60.0 50.1 50.2 50.3 50.4 9999 50.6";
    for (const auto& text : {lines, one_line}) {
        write_file(dir / "g.grd", text);
        const auto g = load(dir / "g.grd");
        ASSERT_TRUE(g.available()) << g.load_error();
        EXPECT_EQ(g.dlon(), 0.5);
        EXPECT_EQ(g.dlat(), 0.5);
        EXPECT_EQ(g.nrows(), 2);
        EXPECT_EQ(g.ncols(), 3);
        // 9999 lies outside the z range [40, 60], so five of the six nodes are stored.
        EXPECT_EQ(g.grid().size(), 5u);
        EXPECT_EQ(g.grid().find(0, 0)->n, 50.1);
        EXPECT_EQ(g.grid().find(1, 0)->n, 50.4);
        EXPECT_EQ(g.grid().find(1, 2)->n, 50.6);
        EXPECT_FALSE(g.grid().find(1, 1));
        // Every cell of this grid has the void node as a corner.
        EXPECT_EQ(g.undulation(45.0, 5.0).flag(), "hors_grille");
        const auto conv = std::get<std::string>(*g.header_info()->find("convention"));
        EXPECT_TRUE(conv.ends_with("Toute valeur hors de [40, 60] = hors couverture (1 point(s) sur 6 non chargé(s)).")) << conv;
    }
    // Both ends of the window are valid values; with zmin = zmax only that value is kept.
    write_file(dir / "w.grd", "DSAA 2 2 5 6 45 46 40 60 40 60 39.999 60.001");
    EXPECT_EQ(load(dir / "w.grd").grid().size(), 2u);
    write_file(dir / "e.grd", "DSAA 2 2 5 6 45 46 50 50 50 50 50 50.1");
    EXPECT_EQ(load(dir / "e.grd").grid().size(), 3u);
}

TEST(GrdLoader, RefusalsWithTheirMessages) {
    TempDir dir;
    const std::string head = "DSAA 3 2 5.0 6.0 45.0 45.5 40.0 60.0 ";
    struct Case {
        std::string text, message;
    };
    const std::string keyword = "Fichier GRD invalide : mot-clé \"DSAA\" absent (pas un fichier Golden Software ASCII Grid)";
    // nx 3.9 is taken as 3 columns, as the message shows. A single column, a negative count, an
    // empty x range and zmin above zmax are all refused. "1 2 3 4 5 6" lies wholly outside [40,
    // 60], so the grid is empty. nan is unreadable in the header, although read_number accepts it.
    const Case cases[] = {
        {"", keyword},
        {"DSAB 3 2 5 6 45 46 40 60", keyword},
        {"DSAA 3 2 5 6 45 46 40", "En-tête GRD incomplet (moins de 8 valeurs après DSAA)"},
        {head, "Corps GRD incohérent : 0 valeurs pour 6 points attendus (2 lignes × 3 colonnes)."},
        {head + "1 2 3 4 5 6 7", "Corps GRD incohérent : 7 valeurs pour 6 points attendus (2 lignes × 3 colonnes)."},
        {head + "1 2 3 4 5", "Corps GRD incohérent : 5 valeurs pour 6 points attendus (2 lignes × 3 colonnes)."},
        {"DSAA 3.9 2 5 6 45 46 40 60", "Corps GRD incohérent : 0 valeurs pour 6 points attendus (2 lignes × 3 colonnes)."},
        {"DSAA 1 2 5.0 6.0 45.0 45.5 40.0 60.0", "En-tête GRD incohérent (nx=1, ny=2, x=[5.0,6.0], y=[45.0,45.5], z=[40.0,60.0])"},
        {"DSAA -1 2 5 6 45 46 40 60", "En-tête GRD incohérent (nx=-1, ny=2, x=[5.0,6.0], y=[45.0,46.0], z=[40.0,60.0])"},
        {"DSAA 3 2 5 5 45 46 40 60", "En-tête GRD incohérent (nx=3, ny=2, x=[5.0,5.0], y=[45.0,46.0], z=[40.0,60.0])"},
        {"DSAA 3 2 5 6 45 46 60 40", "En-tête GRD incohérent (nx=3, ny=2, x=[5.0,6.0], y=[45.0,46.0], z=[60.0,40.0])"},
        {head + "50.1 50.2 50.3 50,4 50.5 50.6", "Valeur GRD illisible à l'index 3 : '50,4'"},
        {head + "1 2 3 4 5 6", "Grille GRD vide : toutes les valeurs sont hors de [zmin, zmax]"},
        {"DSAA abc 2 5 6 45 46 40 60", "En-tête GRD illisible : nombre illisible : 'abc'"},
        {"DSAA nan 2 5 6 45 46 40 60", "En-tête GRD illisible : nombre illisible : 'nan'"},
    };
    for (const auto& c : cases) expect_refused(dir / "g.grd", c.text, c.message);
    // After a body failure the geometry stays written.
    write_file(dir / "g.grd", head + "1 2 3 4 5 6");
    EXPECT_EQ(load(dir / "g.grd").nrows(), 2);
    // An infinite count is a failure of its own.
    write_file(dir / "g.grd", "DSAA inf 2 5 6 45 46 40 60");
    const auto inf = load(dir / "g.grd");
    EXPECT_FALSE(inf.available());
    // Only the presence of a message is checked here; its text is not pinned.
    EXPECT_FALSE(inf.load_error().empty());
}

}  // namespace
}  // namespace kelvora::geodesy
