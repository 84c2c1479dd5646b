// IGN .mnt/.tac grids: header line, body by the layout fields, body by the token ratio.
#include <gtest/gtest.h>

#include <filesystem>

#include "geodesy/geoid/geoid_grid.hpp"
#include "geoid_fixtures.hpp"
#include "test_support.hpp"

namespace kelvora::geodesy {
namespace {

using testing::expect_refused;
using testing::load;
using testing::TempDir;
using testing::write_file;

// Reads a string entry from the loaded header info by dereferencing the find result directly, so
// the key must be present and hold a string or std::get throws.
std::string header_format(const IGNGeoidGrid& g) { return std::get<std::string>(*g.header_info()->find("format")); }
std::string convention(const IGNGeoidGrid& g) { return std::get<std::string>(*g.header_info()->find("convention")); }

// For a 3-by-2 layout, order 1 advances the first index fastest and order 4 the second; order 2
// starts the first index at 2 and descends it block by block, and order 3 descends the first index
// fastest inside each ascending second index.
TEST(IgnGrid, StorageOrders) {
    using P = std::pair<std::int64_t, std::int64_t>;
    // Row k gives the pairs for order k + 1 at sequence indices 0 to 5; e.g. order 2, index 2 is
    // the second block's first node, (1, 0).
    const std::vector<P> expected[4] = {
        {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
        {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}},
        {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
    };
    for (int order = 1; order <= 4; ++order)
        for (int idx = 0; idx < 6; ++idx)
            EXPECT_EQ(GeoidGridInternals::ign_order_idx_to_ri_ci(order, idx, 3, 2), expected[order - 1][idx])
                << order << " " << idx;
    // Order 5 lies outside 1 to 4, so the call must throw; FAIL catches a call that returns
    // instead.
    try {
        GeoidGridInternals::ign_order_idx_to_ri_ci(5, 0, 3, 2);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Ordre de rangement inconnu : 5 (attendu 1 à 4)");
    }
}

TEST(IgnGrid, HeaderFieldsLabelAndImplicitBodyWithCodes) {
    TempDir dir;
    // 156 columns x 111 rows, order 2 (north first), codes, translation 0, description "quasi geoide".
    std::string text = "-5.5 10 41 52 0.1 0.1 2 0 1 1 0.0 quasi\t  geoide\r\n";
    // Header spans lon -5.5 to 10 and lat 41 to 52 at 0.1, giving (15.5 / 0.1) + 1 = 156 columns
    // and 111 rows; order 2 writes the north row first, so file row r is south row s = 110 - r and
    // holds 40 + s % 10.
    for (int r = 0; r < 111; ++r)
        for (int c = 0; c < 156; ++c) text += std::to_string(40 + (110 - r) % 10) + " 07 ";
    write_file(dir / "raf.mnt", text);
    const auto g = load(dir / "raf.mnt");
    ASSERT_TRUE(g.available()) << g.load_error();
    EXPECT_EQ(g.ncols(), 156);
    EXPECT_EQ(g.nrows(), 111);
    // The tab and spaces between the description words collapse to one space, and the CRLF ending
    // is not kept in the label.
    EXPECT_EQ(g.label(), "quasi geoide");
    EXPECT_EQ(g.format_name(), "tac-implicit");
    EXPECT_EQ(header_format(g), "implicite — val flag séquentiel");
    EXPECT_EQ(convention(g), "Séquence implicite, ordre de rangement 2 (latitude constante maxi, longitude croissante, "
                             "puis latitude décroissante (NTv2)).");
    EXPECT_EQ(std::get<std::int64_t>(*g.header_info()->find("ordre_rangement")), 2);
    EXPECT_EQ(g.header_info()->entries.size(), 12u);
    // Latitude 41.3 is (41.3 - 41) / 0.1 = 3 rows up from 41, so s = 3 and 40 + 3 = 43.
    const auto u = g.undulation(41.3, 0.0);  // row 3 from the south: value 43
    ASSERT_TRUE(u.n);
    EXPECT_NEAR(*u.n, 43.0, 1e-9);
    EXPECT_EQ(u.flag(), "ok");
    // The code written as "07" comes back as "7": leading zeros are dropped.
    EXPECT_EQ(u.raw_code, "7");

    // An empty label option falls back to the file stem, "raf" for raf.mnt.
    GeoidGridOptions given;
    given.label = "";
    EXPECT_EQ(load(dir / "raf.mnt", given).label(), "raf");
}

TEST(IgnGrid, HeaderRefusals) {
    TempDir dir;
    struct Case {
        std::string text, message;
    };
    // The blank first line shows the header must be the very first line; the 3 in field 9 triggers
    // the multi-value refusal; header 2 to 2.5 by 0.5 and 45 to 46 by 1 gives 2 x 2 = 4 nodes, so
    // 11 tokens cannot match 8; a minimal header of 3 x 2 = 6 nodes with 25 tokens gives 25 / 6 =
    // 4.167; lon min 3 above max 2.5 yields 0 nodes.
    const Case cases[] = {
        {"", "En-tête invalide (moins de 6 champs)"},
        {"\n2 3 45 46 0.5 1\n1 2 3 4 5 6", "En-tête invalide (moins de 6 champs)"},
        {"2 3 45 46 0.5 1 2 0 3 0 0 0 0 desc\n1",
         "Grille à 3 valeurs par nœud (hors code de précision) — non gérée par ce lecteur, prévu uniquement pour des "
         "grilles d'undulation de géoïde (1 valeur par nœud). Cette grille est probablement un autre type de fichier "
         "(ex. translation 3D NTF↔RGF93, dx/dy/dz)."},
        {"2 2.5 45 46 0.5 1 2 0 1 1 0\n1 0 2 0 3 0 4 0 5 0 6",
         "Corps du fichier incohérent avec l'en-tête : 11 valeurs lues, 8 attendues (4 points × 2 champ(s)/point, "
         "d'après les champs 7-10 de l'en-tête : ordre=2, coords=non, code qualité=oui)."},
        {"2 3 45 46 0.5 1\n" + std::string(25, '1').replace(0, 25, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"),
         "Corps du fichier incohérent : 25 valeurs pour 6 points attendus (ratio 4.167). Attendu 6 (implicite sans code), "
         "12 (implicite+code), 18 (explicite sans code) ou 24 (explicite+code)."},
        {"3 2.5 45 46 0.5 1\n", "Corps du fichier incohérent : 0 valeurs pour 0 points attendus (ratio 0.000). Attendu 0 "
                                "(implicite sans code), 0 (implicite+code), 0 (explicite sans code) ou 0 (explicite+code)."},
    };
    for (const auto& c : cases) expect_refused(dir / "g.tac", c.text, c.message);
    // A header field 1-6 that is not a number, and a zero step, fail with their own texts.
    for (const char* text : {"2 3,0 45 46 0.5 1\n1 2 3 4 5 6", "2 3 45 46 0 1\n1", "\xEF\xBB\xBF" "2 3 45 46 0.5 1\n1 2 3 4 5 6"}) {
        write_file(dir / "g.mnt", text);
        const auto g = load(dir / "g.mnt");
        EXPECT_FALSE(g.available());
        EXPECT_FALSE(g.load_error().empty());
    }
    // Layout fields that are words, out of range or too large for any count leave a minimal header: the
    // body is read by its token ratio and the label is tokens 12 onward.
    for (const char* fields : {"x 0 1 0 0", "2 0 1 5 0", "1e300 0 1 0 0", "2 0 0 0 0", "2 0 1 0 word"}) {
        write_file(dir / "m.mnt", std::string("2 3 45 46 0.5 1 ") + fields + " mon geoide\n1 2 3 4 5 6");
        const auto g = load(dir / "m.mnt");
        ASSERT_TRUE(g.available()) << fields << ": " << g.load_error();
        EXPECT_EQ(g.format_name(), "tac-implicit-noflag") << fields;
        EXPECT_EQ(g.label(), "mon geoide") << fields;
        EXPECT_FALSE(g.header_info()->find("ordre_rangement"));
    }
    // The multi-value refusal keeps the description as the label.
    write_file(dir / "g.tac", cases[2].text);
    EXPECT_EQ(load(dir / "g.tac").label(), "desc");
}

// Minimal six-field header (3 columns x 2 rows): the layout follows from the tokens per node.
TEST(IgnGrid, BodyByTokenRatio) {
    TempDir dir;
    // Lon 2 to 3 by 0.5 and lat 45 to 46 by 1 give 3 columns and 2 rows, 6 nodes; tokens per node
    // of 1, 2, 3 and 4 select the four cases.
    const std::string head = "2 3 45 46 0.5 1\n";
    struct Case {
        std::string name, body, tag, format;
        std::optional<std::string> raw;
    };
    const Case cases[] = {
        {"a.tac", "10.1 10.2 10.3 20.1 20.2 20.3", "tac-implicit-noflag", "implicite — val séquentiel (sans code qualité)",
         std::nullopt},
        {"b.tac", "10.1 07 10.2 8 10.3 00 20.1 07 20.2 8 20.3 00", "tac-implicit", "implicite — val flag séquentiel", "7/8"},
        {"c.tac",
         "2 46 10.1 7  2.5 46 10.2 8  3 46 10.3 0  2 45 20.1 7  2.5 45 20.2 8  3 45 20.3 0",
         "mnt-explicit", "explicite — coord1 coord2 val flag", "7/8"},
        {"d.mnt", "46 2 10.1  46 2.5 10.2  46 3 10.3  45 2 20.1  45 2.5 20.2  45 3 20.3", "mnt-explicit-noflag",
         "explicite — coord1 coord2 val (sans code qualité)", std::nullopt},
    };
    for (const auto& c : cases) {
        write_file(dir / c.name, head + c.body);
        const auto g = load(dir / c.name);
        ASSERT_TRUE(g.available()) << c.name << ": " << g.load_error();
        EXPECT_EQ(g.format_name(), c.tag);
        EXPECT_EQ(header_format(g), c.format);
        // With no layout fields there is no storage-order entry, and the info holds one entry
        // fewer than with the full header.
        EXPECT_EQ(g.header_info()->entries.size(), 11u);
        EXPECT_FALSE(g.header_info()->find("ordre_rangement"));
        // Row ri 1 (latitude 46) holds 10.1 10.2 10.3, row 0 holds 20.1 20.2 20.3.
        EXPECT_EQ(g.grid().find(1, 0)->n, 10.1) << c.name;
        EXPECT_EQ(g.grid().find(0, 2)->n, 20.3) << c.name;
        const auto u = g.undulation(45.5, 2.25);
        ASSERT_TRUE(u.n);
        // 45.5, 2.25 is the centre of the cell between lat 45 and 46 and lon 2 and 2.5, so the
        // result is the mean of its four corners, 15.15.
        EXPECT_NEAR(*u.n, (10.1 + 10.2 + 20.1 + 20.2) / 4, 1e-12);
        // The corner codes 7, 8, 7 and 8 reduce to the distinct set "7/8".
        EXPECT_EQ(u.raw_code, c.raw) << c.name;
        EXPECT_EQ(u.flag(), "ok");
    }
    EXPECT_TRUE(convention(load(dir / "a.tac")).starts_with("Séquence implicite (en-tête minimal, champs 7-10 absents/"
                                                           "incohérents) : ordre de rangement supposé NTv2 par défaut"));
}

TEST(IgnGrid, ExplicitBodyCrossCheckCodesAndTranslation) {
    TempDir dir;
    // Header with fields 7-10: order 1, coordinates, codes, translation 0.5; 2 rows x 2 columns.
    const std::string head = "2 3 41 41.5 1 0.5 1 1 1 1 0.5 grille test\n";
    struct Case {
        std::string body;
        std::string message;  // empty: loads
    };
    // A body minimum of 40.75 is 0.25, exactly half the 0.5 latitude step, below the header's 41
    // and is accepted; 40.7 is 0.3 off and refused; a repeated node at 2, 41.5 leaves only 3
    // distinct nodes.
    const Case cases[] = {
        {"2 41 10 7  3 41 10 7  2 41.5 10 8  3 41.5 10 0", ""},
        {"2 40.75 10 7  3 41 10 7  2 41.5 10 8  3 41.5 10 0", ""},  // exactly half a step off
        {"2 40.7 10 7  3 41 10 7  2 41.5 10 8  3 41.5 10 0", "Incohérence en-tête/corps : lat_min en-tête=41.0 corps=40.700000"},
        {"2 41 10 7  3 41 10 7  2 41.5 10 8  3.6 42 10 0",
         "Incohérence en-tête/corps : lat_max en-tête=41.5 corps=42.000000 ; lon_max en-tête=3.0 corps=3.600000"},
        {"2 41 10 7  3 41 10 7  2 41.5 10 8  2 41.5 11 0", "Grille incomplète : 3 au lieu de 4"},
    };
    for (const auto& c : cases) {
        write_file(dir / "g.tac", head + c.body);
        const auto g = load(dir / "g.tac");
        EXPECT_EQ(g.available(), c.message.empty()) << c.body;
        EXPECT_EQ(g.load_error(), c.message);
        if (!c.message.empty()) continue;
        EXPECT_EQ(g.format_name(), "mnt-explicit");
        EXPECT_EQ(g.label(), "grille test");
        EXPECT_EQ(g.grid().find(0, 0)->n, 10.5);
        EXPECT_EQ(convention(g), "Coordonnées explicites par point ; ordre lat/lon détecté automatiquement par "
                                 "comparaison aux bornes. Translation appliquée : +0.5 m.");
        EXPECT_EQ(std::get<std::int64_t>(*g.header_info()->find("ordre_rangement")), 1);
        const auto u = g.undulation(41.25, 2.5);
        EXPECT_EQ(u.raw_code, "0/7/8");
        EXPECT_EQ(u.flag(), "ok");
    }
    // Latitude first when the first coordinate fits only the widened latitude range.
    write_file(dir / "lat.mnt", "-5.5 8.5 41 51.5 0.5 0.5 2 1 1 0 0\n" + [] {
        std::string b;
        for (int r = 0; r < 22; ++r)
            for (int c = 0; c < 29; ++c) b += std::to_string(41 + 0.5 * r) + " " + std::to_string(-5.5 + 0.5 * c) + " 30 ";
        return b;
    }());
    const auto lat_first = load(dir / "lat.mnt");
    ASSERT_TRUE(lat_first.available()) << lat_first.load_error();
    EXPECT_EQ(lat_first.format_name(), "mnt-explicit-noflag");
    EXPECT_EQ(convention(lat_first), "Coordonnées explicites par point ; ordre lat/lon détecté automatiquement par "
                                     "comparaison aux bornes.");
}

// The minimal header gives a 2 x 2 grid and 8 tokens, two per node, so each node carries a code;
// the query at the cell centre combines all four corner codes.
TEST(IgnGrid, QualityFromPrecisionCodes) {
    TempDir dir;
    struct Case {
        const char* codes[4];  // file order: north row (ri 1) then south row (ri 0)
        const char* raw;
        const char* flag;
    };
    // Codes are de-duplicated after dropping leading zeros ("099" becomes 99) and joined in string
    // order, so 10 precedes 7; a 1, a 10 or a 99 among the corners changes the flag from "ok".
    const Case cases[] = {
        {{"07", "7", "8", "0"}, "0/7/8", "ok"},
        {{"1", "7", "7", "1"}, "1/7", "incertain"},
        {{"099", "7", "7", "7"}, "7/99", "extrapolé"},
        {{"7", "7", "7", "7"}, "7", "ok"},
        {{"10", "7", "7", "7"}, "10/7", "incertain"},
    };
    for (const auto& c : cases) {
        std::string text = "2 3 45 46 1 1\n";
        for (const char* code : c.codes) text += std::string("12.5 ") + code + " ";
        write_file(dir / "g.tac", text);
        const auto g = load(dir / "g.tac");
        ASSERT_TRUE(g.available()) << g.load_error();
        const auto u = g.undulation(45.5, 2.5);
        EXPECT_EQ(u.raw_code, c.raw);
        EXPECT_EQ(u.flag(), c.flag);
        EXPECT_DOUBLE_EQ(*u.n, 12.5);
    }
}

}  // namespace
}  // namespace kelvora::geodesy
