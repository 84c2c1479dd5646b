// .dat point lists: node positions under the reading parameters, the loader in memory and streamed.
#include <gtest/gtest.h>

#include <filesystem>

#include "geodesy/geoid/geoid_grid.hpp"
#include "geoid_fixtures.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "test_support.hpp"

namespace kelvora::geodesy {
namespace {

using testing::expect_refused;
using testing::load;
using testing::TempDir;
using testing::write_file;

// Reading parameters: which coordinate each line starts with, and whether the first and second
// columns ascend.
struct Params {
    std::string first_col;
    bool first_asc, second_asc;
};

// All eight combinations of first column and the two sort directions.
const Params all_params[] = {{"lat", true, true},  {"lat", true, false},  {"lat", false, true},
                             {"lat", false, false}, {"lon", true, true},   {"lon", true, false},
                             {"lon", false, true},  {"lon", false, false}};

// A threshold as small as 11, or 0, makes the loader stream these files, as the streaming() checks
// below assert.
GeoidGridOptions opts(const Params& p, std::uint64_t threshold = IGNGeoidGrid::STREAMING_THRESHOLD) {
    GeoidGridOptions o;
    o.first_col = p.first_col;
    o.first_asc = p.first_asc;
    o.second_asc = p.second_asc;
    o.streaming_threshold = threshold;
    return o;
}

// Every node gets a distinct value, e.g. ri 2, ci 3 gives 23.5, so a node read from the wrong line
// shows up.
double node_value(int ri, int ci) { return 10.0 * ri + ci + 0.5; }

// The lines of a grid at lat 45 + 0.5 ri, lon 2 + 0.25 ci (nrows x ncols), in the order the parameters
// describe, each "coord1 coord2 N" and fixed-width.
std::vector<std::string> dat_lines(const Params& p, int nrows, int ncols) {
    // The outer loop walks blocks of the first coordinate and the inner loop the second, and a
    // descending direction reverses the index; e.g. lat first and descending, block 0 is ri 2, so
    // the file opens at lat 46.
    const bool lat_first = p.first_col == "lat";
    const int n_a = lat_first ? nrows : ncols, n_b = lat_first ? ncols : nrows;
    std::vector<std::string> lines;
    for (int block = 0; block < n_a; ++block)
        for (int pos = 0; pos < n_b; ++pos) {
            const int a = p.first_asc ? block : n_a - 1 - block;
            const int b = p.second_asc ? pos : n_b - 1 - pos;
            const int ri = lat_first ? a : b, ci = lat_first ? b : a;
            char buf[64];
            const double lat = 45 + 0.5 * ri, lon = 2 + 0.25 * ci;
            std::snprintf(buf, sizeof buf, "%9.4f %9.4f %8.3f\n", lat_first ? lat : lon, lat_first ? lon : lat,
                          node_value(ri, ci));
            lines.push_back(buf);
        }
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l;
    return s;
}

TEST(PointListPositions, TableCasesAndInverseForEveryParameterSet) {
    TempDir dir;
    for (const auto& p : all_params) {
        write_file(dir / "g.dat", join(dat_lines(p, 3, 4)));
        const auto g = load(dir / "g.dat", opts(p));
        ASSERT_TRUE(g.available()) << g.load_error();
        ASSERT_EQ(g.nrows(), 3);
        ASSERT_EQ(g.ncols(), 4);
        // Mapping a sequence index to its node and back must return the same index for all 12
        // nodes under every parameter set.
        for (std::int64_t idx = 0; idx < 12; ++idx) {
            const auto [ri, ci] = GeoidGridInternals::idx_to_ri_ci(g, idx);
            EXPECT_EQ(GeoidGridInternals::ri_ci_to_idx(g, ri, ci), idx) << p.first_col << p.first_asc << p.second_asc;
        }
    }
    const auto at = [&](const Params& p, std::int64_t idx) {
        write_file(dir / "g.dat", join(dat_lines(p, 3, 4)));
        return GeoidGridInternals::idx_to_ri_ci(load(dir / "g.dat", opts(p)), idx);
    };
    using P = std::pair<std::int64_t, std::int64_t>;
    // Lat-first descending puts index 5 in block 1, ri 1, at position 1, ci 1; lon first gives 4
    // blocks of 3, so index 5 is block 1, ci 1, position 2, ri 2.
    EXPECT_EQ(at({"lat", true, true}, 0), P(0, 0));
    EXPECT_EQ(at({"lat", true, true}, 11), P(2, 3));
    EXPECT_EQ(at({"lat", false, true}, 0), P(2, 0));
    EXPECT_EQ(at({"lat", false, true}, 5), P(1, 1));
    EXPECT_EQ(at({"lon", true, true}, 5), P(2, 1));
    // Any first column other than exactly "lat" or "lon" reads as "lat".
    write_file(dir / "g.dat", join(dat_lines({"lat", true, true}, 3, 4)));
    // The check is case-sensitive: "LAT", "Lon" and an empty string all read lat first, so index
    // 11 maps to (2, 3) as for ascending lat.
    for (const char* first_col : {"LAT", "", "Lon"}) {
        const auto g = load(dir / "g.dat", opts({first_col, true, true}));
        ASSERT_TRUE(g.available()) << first_col << ": " << g.load_error();
        EXPECT_EQ(GeoidGridInternals::idx_to_ri_ci(g, 11), P(2, 3)) << first_col;
    }
}

// Every parameter set, in memory and streamed, reads the same grid.
TEST(DatLoader, EveryLayoutGivesTheSameUndulationsInMemoryAndStreamed) {
    TempDir dir;
    for (const auto& p : all_params) {
        write_file(dir / "g.dat", join(dat_lines(p, 3, 4)));
        // Each layout is loaded twice: once in memory under the default threshold and once
        // streamed with a threshold of 11.
        for (const std::uint64_t threshold : {IGNGeoidGrid::STREAMING_THRESHOLD, std::uint64_t{11}}) {
            const auto g = load(dir / "g.dat", opts(p, threshold));
            ASSERT_TRUE(g.available()) << g.load_error();
            EXPECT_EQ(g.streaming(), threshold == 11);
            EXPECT_EQ(g.format_name(), "dat");
            EXPECT_FALSE(g.header_info());
            EXPECT_EQ(g.dlat(), 0.5);
            EXPECT_EQ(g.dlon(), 0.25);
            EXPECT_EQ(g.bounds_info(), "Lat 45.0000°–46.0000°  Lon 2.0000°–2.7500°  Pas 0.500000°×0.250000°  (3×4 pts)");
            for (int ri = 0; ri < 3; ++ri)
                for (int ci = 0; ci < 4; ++ci) {
                    const auto u = g.undulation(45 + 0.5 * ri, 2 + 0.25 * ci);
                    ASSERT_TRUE(u.n) << ri << " " << ci;
                    EXPECT_NEAR(*u.n, node_value(ri, ci), 1e-12);
                }
            // The centre of the first cell averages 0.5, 1.5, 10.5 and 11.5 to 6.0.
            const auto mid = g.undulation(45.25, 2.125);
            ASSERT_TRUE(mid.n);
            EXPECT_NEAR(*mid.n, 5.5 + 0.5, 1e-12);
        }
    }
}

TEST(DatLoader, RefusalsWithTheirMessages) {
    TempDir dir;
    const Params def{"lat", true, true};
    auto lines = dat_lines(def, 3, 4);
    auto missing = lines;
    missing.erase(missing.begin() + 5);
    auto duplicated = lines;
    duplicated.insert(duplicated.begin() + 5, lines[5]);
    std::string one_row;
    for (int ci = 0; ci < 5; ++ci) one_row += "45.0 " + std::to_string(2 + ci) + " 1.0\n";
    std::string longitudes_first;
    for (const char* lon : {"100.0", "100.5", "101.0"})
        for (const char* lat : {"45.0", "45.5", "46.0", "46.5"}) longitudes_first += std::string(lon) + " " + lat + " 1.0\n";
    // A single latitude, an empty file, comma decimals and CR-only line breaks all leave the
    // loader unable to derive steps or bounds.
    std::string comma;
    for (const auto& l : lines) {
        std::string c = l;
        for (auto& ch : c)
            if (ch == '.') ch = ',';
        comma += c;
    }
    std::string cr_only = join(lines);
    for (auto& ch : cr_only)
        if (ch == '\n') ch = '\r';
    const std::string cannot = "Impossible de déterminer les paramètres de grille";
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {join(missing), "Grille incomplète : 11 lignes au lieu de 12"},
        {join(duplicated), "Grille incomplète : 13 lignes au lieu de 12"},
        {one_row, cannot},
        {"", cannot},
        {comma, cannot},
        {cr_only, cannot},
        {longitudes_first,
         "Colonne latitude hors [-90,90] (100.000–101.000) — vérifier le paramètre « 1ère colonne = latitude/longitude »"},
    };
    // Longitudes 100 to 101 read as latitudes under the default lat-first setting, so the range
    // check reports that first-column span.
    for (const auto& c : cases) expect_refused(dir / "g.dat", c.text, c.message);
}

// Only lines of three or more tokens are numbered: a blank line inside the list shifts nothing, in memory
// and streamed (where it also rules out the common line length).
TEST(DatLoader, BlankAndShortLinesDoNotShiftTheNodes) {
    TempDir dir;
    auto lines = dat_lines({"lat", true, true}, 3, 4);
    // Lines of fewer than three tokens, blank or holding only "45.5", take no node number.
    lines.insert(lines.begin() + 4, "\n");
    lines.insert(lines.begin() + 8, "  45.5\n");
    lines.push_back("\n");
    lines.push_back("\n");
    write_file(dir / "g.dat", join(lines));
    for (const std::uint64_t threshold : {IGNGeoidGrid::STREAMING_THRESHOLD, std::uint64_t{0}}) {
        GeoidGridOptions o;
        o.streaming_threshold = threshold;
        const auto g = load(dir / "g.dat", o);
        ASSERT_TRUE(g.available()) << g.load_error();
        // Lines of unequal length rule out the fixed line length when streaming, so one offset is
        // kept per data line: 12.
        if (threshold == 0) {
            EXPECT_FALSE(g.line_length());
            ASSERT_TRUE(g.line_offsets());
            EXPECT_EQ(g.line_offsets()->size(), 12u);
        }
        for (int ri = 0; ri < 3; ++ri)
            for (int ci = 0; ci < 4; ++ci) {
                const auto u = g.undulation(45 + 0.5 * ri, 2 + 0.25 * ci);
                ASSERT_TRUE(u.n);
                EXPECT_DOUBLE_EQ(*u.n, node_value(ri, ci)) << ri << " " << ci;
            }
    }
}

// A line is never taken for another node: lines out of the stated order are refused by the memory fill
// and read as missing nodes when streamed.
TEST(DatLoader, LinesThatDoNotMatchTheirNodeAreNotUsed) {
    TempDir dir;
    // Written north first while the parameters say south first.
    expect_refused(dir / "g.dat", join(dat_lines({"lat", false, true}, 3, 4)),
                   "Erreur de remplissage de la grille : la ligne de données n° 1 (46.0000 2.0000) ne correspond pas au nœud "
                   "attendu (lat 45.000000, lon 2.000000) — vérifier les paramètres de lecture (1ère colonne, ordres de tri)");
    GeoidGridOptions o;
    o.streaming_threshold = 0;
    // Streamed, each node is checked against its line when read: rows 0 and 2 mismatch and read as
    // missing, so 45.0, 2.0 and any cell touching row 0 fall outside the grid.
    const auto str = load(dir / "g.dat", o);
    ASSERT_TRUE(str.available()) << str.load_error();
    EXPECT_EQ(str.undulation(45.0, 2.0).flag(), "hors_grille");
    EXPECT_EQ(str.undulation(45.25, 2.4).flag(), "hors_grille");
    // The middle row reads the same both ways round: its nodes are found, the others are not.
    const GridFile fh(dir / "g.dat");
    // The middle row sits at the same lines either way round, so node (1, 2) reads node_value(1,
    // 2) = 12.5.
    EXPECT_EQ(GeoidGridInternals::read_streaming(str, fh, 1, 2), 12.5);
    EXPECT_FALSE(GeoidGridInternals::read_streaming(str, fh, 0, 0));

    // A line of words with a number in front of the data: numbered, and refused as not the first node.
    write_file(dir / "w.dat", "lat lon 5.0\n" + join(dat_lines({"lat", true, true}, 3, 4)));
    const auto words = load(dir / "w.dat");
    EXPECT_FALSE(words.available());
    EXPECT_TRUE(words.load_error().starts_with("Erreur de remplissage de la grille")) << words.load_error();
}

TEST(DatLoader, StreamedLineIndexAndUnreadableValues) {
    TempDir dir;
    GeoidGridOptions streamed;
    streamed.streaming_threshold = 0;
    const auto lines = dat_lines({"lat", true, true}, 3, 4);
    write_file(dir / "fixed.dat", join(lines));
    const auto fixed = load(dir / "fixed.dat", streamed);
    ASSERT_TRUE(fixed.available()) << fixed.load_error();
    // Fixed-width lines let the streamed loader seek by one length, 29, without an offset table.
    EXPECT_EQ(fixed.line_length(), lines[0].size());
    EXPECT_FALSE(fixed.line_offsets());

    // The first 50 lines share one length, a later one is longer: the common length is not trusted.
    auto uneven = dat_lines({"lat", true, true}, 8, 10);
    uneven[70] = "  48.5000    2.0000   70.500   extra\n";
    write_file(dir / "uneven.dat", join(uneven));
    const auto g = load(dir / "uneven.dat", streamed);
    ASSERT_TRUE(g.available()) << g.load_error();
    EXPECT_FALSE(g.line_length());
    EXPECT_DOUBLE_EQ(*g.undulation(48.5, 3.25).n, node_value(7, 5));
    EXPECT_DOUBLE_EQ(*g.undulation(48.5, 2.0).n, node_value(7, 0));

    // A value that is not a number: the memory load fails, the streamed node reads as missing.
    auto bad = lines;
    // Index 6 is ri 1, ci 2, lat 45.5 lon 2.5; its comma value fails the memory load, while
    // streaming reports only that node as outside the grid.
    bad[6] = "  45.5000    2.5000   12,500\n";
    write_file(dir / "bad.dat", join(bad));
    const auto mem = load(dir / "bad.dat");
    EXPECT_FALSE(mem.available());
    EXPECT_FALSE(mem.load_error().empty());
    const auto str = load(dir / "bad.dat", streamed);
    ASSERT_TRUE(str.available()) << str.load_error();
    EXPECT_EQ(str.undulation(45.5, 2.5).flag(), "hors_grille");
    EXPECT_TRUE(str.undulation(45.0, 2.0).n);
}

TEST(DatLoader, CrLfLinesTabsAndExtraTokens) {
    TempDir dir;
    std::string text;
    // Lon first, ascending, with lat descending; spaces become tabs and each line gains "\t7
    // extra" and a CRLF ending, and the upper-case .DAT extension is still read as a point list.
    for (const auto& l : dat_lines({"lon", true, false}, 3, 4)) {
        std::string t = l.substr(0, l.size() - 1);
        for (auto& ch : t)
            if (ch == ' ') ch = '\t';
        text += t + "\t7 extra\r\n";
    }
    write_file(dir / "g.DAT", text);
    for (const std::uint64_t threshold : {IGNGeoidGrid::STREAMING_THRESHOLD, std::uint64_t{0}}) {
        auto o = opts({"lon", true, false}, threshold);
        o.label = "Mon label";
        const auto g = load(dir / "g.DAT", o);
        ASSERT_TRUE(g.available()) << g.load_error();
        EXPECT_EQ(g.label(), "Mon label");
        // Node (45.5, 2.25) is ri 1, ci 1, value 11.5, in memory and streamed alike.
        EXPECT_DOUBLE_EQ(*g.undulation(45.5, 2.25).n, node_value(1, 1));
    }
}

}  // namespace
}  // namespace kelvora::geodesy
