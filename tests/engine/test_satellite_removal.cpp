// Satellite and constellation removal, on hand-made bodies and on shared real files.
#include <gtest/gtest.h>

#include <map>

#include "base/text.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

using Texts = std::vector<std::string>;

// The flag goes in column 32 and the count is right-aligned in columns 33 to 35, the columns the
// removal rewrites when a count changes. For example, n = 4 gives "  4".
std::string v3_epoch(int flag, int n) {
    std::string cnt = std::to_string(n);
    return "> 2021 01 01 00 00  0.0000000  " + std::to_string(flag) + std::string(3 - cnt.size(), ' ') + cnt + "\n";
}

// RINEX 2 epoch line: flag, count, the satellite fields as written, then an optional clock offset from column 69.
std::string v2_epoch(std::string_view sats, int n, int flag = 0, std::string_view clock = "") {
    std::string cnt = std::to_string(n);
    std::string l = " 21  1  1  0  0  0.0000000  " + std::to_string(flag) + std::string(3 - cnt.size(), ' ') + cnt;
    l += sats;
    // Padding to 68 columns puts the clock offset at column 69 whatever the number of fields.
    // Twelve fields already end at column 68.
    if (!clock.empty()) l = ljust(l, 68) + std::string(clock);
    return l + "\n";
}
// A rebuilt RINEX 2 epoch line without clock offset: the fields padded to column 68.
std::string rebuilt(std::string_view sats, int n) {
    // Keeps the first 32 columns and the fields, drops the newline and pads to 68, the form the
    // removal writes back. For example, rebuilt("R01", 1) is the epoch prefix, "  1", "R01" and 33
    // blanks.
    return ljust(v2_epoch(sats, n).substr(0, 32 + sats.size()), 68) + "\n";
}
// Continuation line: 32 blanks, then the fields from column 33 as written.
std::string cont(std::string_view sats) { return std::string(32, ' ') + std::string(sats) + "\n"; }
std::string padded_cont(std::string_view sats) { return ljust(std::string(32, ' ') + std::string(sats), 68) + "\n"; }

// `n` satellite fields "G01".."Gnn" (systems cycling through `systems`) and one record line each "rec <id>".
std::string fields(int n, std::string_view systems = "G") {
    // Only the concatenated ids are built; fields(3, "GR") gives "G01R02G03".
    std::string s;
    for (int i = 1; i <= n; ++i) s += std::string(1, systems[(i - 1) % systems.size()]) + (i < 10 ? "0" : "") + std::to_string(i);
    return s;
}

// R is the number of record lines per satellite in RINEX 2; the RINEX 3 cases leave it at 1.
Texts sats_removed(const Texts& body, double version, std::initializer_list<std::string_view> ids, int R = 1) {
    return filter_data_by_satellite(Lines::from_texts(body), version, SatSelection(ids), R).to_strings();
}
Texts systems_removed(const Texts& body, double version, std::initializer_list<std::string_view> sys, int R = 1) {
    return filter_data_by_constellation(Lines::from_texts(body), version, SystemSelection(sys), R).to_strings();
}

// In RINEX 3 a removed satellite loses its single record line and the epoch count is rewritten. An
// epoch whose records all go stays, with count 0. An event epoch is copied with its lines. Records
// that start with a blank or are shorter than three columns stay. An epoch line too short to hold
// a count is padded to column 32 before "  1" is written.
TEST(SatelliteRemoval, Rinex3) {
    const Texts five = {"lead\n", v3_epoch(0, 5), "G01 a\n", "G03 b\n", "R04 c\n", "G05 d\n", "E07 e\n"};
    struct Case {
        std::string name;
        Texts body;
        std::initializer_list<std::string_view> ids;
        Texts want;
    } cases[] = {
        {"nothing selected", five, {}, five},
        {"one record", five, {"G03"}, {"lead\n", v3_epoch(0, 4), "G01 a\n", "R04 c\n", "G05 d\n", "E07 e\n"}},
        {"every record", {v3_epoch(0, 2), "G01 a\n", "G03 b\n"}, {"G01", "G03"}, {v3_epoch(0, 0)}},
        {"event copied whole", {v3_epoch(4, 1), "G01 looks like a record\n", v3_epoch(0, 1), "G01 a\n"}, {"G01"},
         {v3_epoch(4, 1), "G01 looks like a record\n", v3_epoch(0, 0)}},
        {"blank-led and short records stay", {v3_epoch(0, 3), " G01 x\n", "G\n", "G01\n"}, {"G01"},
         {v3_epoch(0, 2), " G01 x\n", "G\n"}},
        {"short epoch line gets its count", {"> 2021 01 01 00 00  0.0\n", "G01 a\n", "R01 b\n"}, {"G01"},
         {ljust("> 2021 01 01 00 00  0.0", 32) + "  1\n", "R01 b\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(sats_removed(c.body, 3.04, c.ids), c.want) << c.name;
}

TEST(SatelliteRemoval, Rinex2) {
    const std::string clock = "  -0.000123456";
    // 14 satellites, 3 removed: one epoch line of 11 fields, padded to column 68, clock offset kept.
    Texts body14 = {"lead\n", v2_epoch(fields(12), 14, 0, clock), cont("G13G14")};
    for (int i = 1; i <= 14; ++i) body14.push_back("rec " + std::to_string(i) + "\n");
    Texts want14 = {"lead\n", v2_epoch("G01G03G04G06G07G08G09G10G11G12G13", 11, 0, clock)};
    // Records follow the fields in order, so dropping G02, G05 and G14 drops rec 2, 5 and 14.
    for (int i : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}) want14.push_back("rec " + std::to_string(i) + "\n");
    EXPECT_EQ(sats_removed(body14, 2.11, {"G02", "G05", "G14"}), want14);

    // 25 satellites, none removed: the same list over the epoch line and two continuation lines, padded.
    Texts body25 = {v2_epoch(fields(12), 25), cont(fields(24).substr(36)), cont("G25")};
    for (int i = 1; i <= 25; ++i) body25.push_back("rec\n");
    Texts want25 = body25;
    // Even with nothing removed, the list is rewritten: each of its lines comes back padded to 68
    // columns, while the records are untouched.
    want25[0] = ljust(v2_epoch(fields(12), 25).substr(0, 68), 68) + "\n";
    want25[1] = padded_cont(fields(24).substr(36));
    want25[2] = padded_cont("G25");
    EXPECT_EQ(sats_removed(body25, 2.11, {"R01"}), want25);

    // Unlike RINEX 3, an epoch left with no satellites goes together with its records. An event
    // epoch keeps exactly its n following lines even when they look like epochs. A blank letter
    // matches a G id but is written back as read. A list or record block cut short by the body end
    // loses the satellites it cannot complete.
    struct Case {
        std::string name;
        Texts body;
        std::initializer_list<std::string_view> ids;
        int R;
        Texts want;
    } cases[] = {
        {"all removed: the epoch goes", {v2_epoch("G01G02", 2), "a\n", "b\n", "lead-out\n"}, {"G01", "G02"}, 1,
         {"lead-out\n"}},
        {"count 0 goes too", {v2_epoch("", 0), "x\n"}, {"G01"}, 1, {"x\n"}},
        {"event with exactly its n lines",
         {v2_epoch("", 3, 4), v2_epoch("G01", 1), "G01\n", "c\n", v2_epoch("G01", 1), "r\n"}, {"G01"}, 1,
         {v2_epoch("", 3, 4), v2_epoch("G01", 1), "G01\n", "c\n"}},
        {"blank system letter", {v2_epoch(" 05R01", 2), "a\n", "b\n"}, {"G05"}, 1,
         {rebuilt("R01", 1), "b\n"}},
        {"blank system letter kept as read", {v2_epoch(" 05R01", 2), "a\n", "b\n"}, {"R01"}, 1,
         {rebuilt(" 05", 1), "a\n"}},
        {"record length 2", {v2_epoch("G01G02G03", 3), "1a\n", "1b\n", "2a\n", "2b\n", "3a\n", "3b\n"}, {"G02"}, 2,
         {rebuilt("G01G03", 2), "1a\n", "1b\n", "3a\n", "3b\n"}},
        {"cut off inside the list", {"a\n", v2_epoch(fields(12), 13)}, {"G01"}, 1, {"a\n"}},
        {"cut off inside the records", {v2_epoch("G01G02G03", 3), "1\n", "2\n"}, {"G01"}, 1,
         {rebuilt("G02", 1), "2\n"}},
        {"id listed twice goes twice", {v2_epoch("G01G01R01", 3), "1\n", "2\n", "3\n"}, {"G01"}, 1,
         {rebuilt("R01", 1), "3\n"}},
    };
    // Each case runs as 2.11 with its own record length.
    for (const Case& c : cases) EXPECT_EQ(sats_removed(c.body, 2.11, c.ids, c.R), c.want) << c.name;
}

// Removal by system follows the same layouts. In RINEX 3, records go by their first column,
// blank-led and empty lines stay, and special blocks under flag 3 are copied whole. In RINEX 2, a
// blank letter or a field past the line end counts as G, and such a field is written back as
// blanks when kept. Removing every system present removes the epoch.
TEST(ConstellationRemoval, BothLayouts) {
    struct Case {
        std::string name;
        Texts body;
        double version;
        std::initializer_list<std::string_view> sys;
        Texts want;
    } cases[] = {
        {"nothing selected", {v3_epoch(0, 1), "R01 a\n"}, 3.04, {}, {v3_epoch(0, 1), "R01 a\n"}},
        {"v3 four G and three R",
         {v3_epoch(0, 7), "G01\n", "R01\n", "G02\n", "R02\n", "G03\n", "R03\n", "G04\n"}, 3.04, {"R"},
         {v3_epoch(0, 4), "G01\n", "G02\n", "G03\n", "G04\n"}},
        {"v3 only removed systems", {v3_epoch(0, 2), "R01\n", "E01\n"}, 3.04, {"R", "E"}, {v3_epoch(0, 0)}},
        {"v3 blank-led and empty lines stay", {v3_epoch(0, 2), " R01\n", "\n", "R02\n"}, 3.04, {"R"},
         {v3_epoch(0, 2), " R01\n", "\n"}},
        {"v3 special block whole", {v3_epoch(3, 1), "R01 header record\n", v3_epoch(0, 1), "R02\n"}, 4.01, {"R"},
         {v3_epoch(3, 1), "R01 header record\n", v3_epoch(0, 0)}},
        {"v2 keeps G and E in order", {v2_epoch("G01R02E03G04", 4), "1\n", "2\n", "3\n", "4\n"}, 2.11, {"R"},
         {rebuilt("G01E03G04", 3), "1\n", "3\n", "4\n"}},
        {"v2 blank letter goes with G", {v2_epoch(" 05R02", 2), "1\n", "2\n"}, 2.11, {"G"},
         {rebuilt("R02", 1), "2\n"}},
        {"v2 field beyond the line end is G", {v2_epoch("R01", 2), "1\n", "2\n"}, 2.11, {"G"},
         {rebuilt("R01", 1), "1\n"}},
        {"v2 unreached field kept as blanks", {v2_epoch("R01", 2), "1\n", "2\n"}, 2.11, {"E"},
         {rebuilt("R01", 2), "1\n", "2\n"}},
        {"v2 event with its n lines", {v2_epoch("", 2, 3), v2_epoch("G01", 1), "G01\n"}, 2.11, {"G"},
         {v2_epoch("", 2, 3), v2_epoch("G01", 1), "G01\n"}},
        {"v2 every system present", {v2_epoch("G01R01", 2), "1\n", "2\n"}, 2.11, {"G", "R"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(systems_removed(c.body, c.version, c.sys, 1), c.want) << c.name;
}

TEST(RecordLength, FromTypesAndHeader) {
    // Each result is n divided by five, rounded up, with a minimum of 1: 8 types need 2 lines and
    // 21 need 5.
    EXPECT_EQ(rinex2_record_length(0), 1);
    EXPECT_EQ(rinex2_record_length(5), 1);
    EXPECT_EQ(rinex2_record_length(8), 2);
    EXPECT_EQ(rinex2_record_length(21), 5);
    // The header form takes the type count, 8 here, from the # / TYPES OF OBSERV line. A header
    // without that line gives 1.
    Lines header = Lines::from_texts({ljust("     8    C1    L1    L2    P2    S1    S2    C2    P1", 60) +
                                          "# / TYPES OF OBSERV\n",
                                      ljust("", 60) + "END OF HEADER\n"});
    EXPECT_EQ(rinex2_record_length(header), 2);
    EXPECT_EQ(rinex2_record_length(Lines::from_texts({"END OF HEADER\n"})), 1);
}

// Records of one body as (epoch line number in order, satellite id) -> record text, read independently
// of the removal: RINEX 3 records up to the next ">" line; RINEX 2 epochs by their satellite lists.
using Records = std::map<std::pair<int, std::string>, std::string>;

// Builds the reference independently of the removal code so both bodies can be compared record by
// record. An id appearing twice in one epoch appends to the same entry.
Records records_of(const RinexFile& f, std::span<const std::string_view> body) {
    Records out;
    int epoch = -1;
    if (!f.is_rinex2()) {
        bool in_obs = false;
        for (std::string_view l : body) {
            // Every ">" line, event or not, advances the epoch number, and its flag decides
            // whether the following lines are records. The epoch >= 0 test skips lines before the
            // first epoch line.
            if (!l.empty() && l[0] == '>') {
                in_obs = _epoch_flag_n_v3v4(l)->is_observation();
                ++epoch;
            } else if (in_obs && epoch >= 0) {
                out[{epoch, std::string(trim(l.substr(0, 3)))}] += std::string(l);
            }
        }
        return out;
    }
    // RINEX 2 records take R lines each, R coming from the header type count.
    const int R = rinex2_record_length(f.header_lines);
    for (std::size_t i = 0; i < body.size();) {
        auto fn = _epoch_flag_n_v2(body[i]);
        if (!fn) {
            ++i;
            continue;
        }
        // A non-observation epoch skips its own line and its n following lines and takes no epoch
        // number.
        if (!fn->is_observation()) {
            i += 1 + static_cast<std::size_t>(fn->n);
            continue;
        }
        ++epoch;
        std::vector<std::string> ids;
        for (int k = 0; k < fn->n; ++k) {
            // Field k sits on line k / 12 of the list, in columns 33 + 3(k % 12) to 35 + 3(k %
            // 12). For example, field 13 (k = 12) is the first field of the first continuation
            // line.
            std::string_view line = body[i + static_cast<std::size_t>(k / 12)];
            std::string f3(trim(col(line, 33 + 3 * (k % 12), 35 + 3 * (k % 12))));
            // A blank system letter is trimmed away, so " 05" becomes "05" and then "G05". An
            // all-blank field stays empty.
            if (!f3.empty() && !is_ascii_alpha(f3[0])) f3 = "G" + f3;
            ids.push_back(f3);
        }
        // Steps past the epoch line and its continuation lines. For example, n = 14 gives 2 lines,
        // and n = 0 gives -1 / 12 = 0 in integer division, so 1 line.
        i += 1 + static_cast<std::size_t>((fn->n - 1) / 12);
        // Each id takes the next R lines in list order, stopping at the body end.
        for (const std::string& id : ids)
            for (int r = 0; r < R && i < body.size(); ++r) out[{epoch, id}] += std::string(body[i++]);
    }
    return out;
}

// On real files, removing one system must leave every other record byte for byte, remove at least
// one record and keep the number of epochs.
TEST(RealFiles, ConstellationRemovalKeepsOtherRecords) {
    struct Case {
        std::string file;
        std::string removed;
    } cases[] = {
        {"rinex/GRAS00FRA_R_20223151700_15M_01S_MO.rnx", "R"},
        {"rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx", "E"},
        {"rinex/kerg1700.16o", "R"},
        {"rinex/delf0010.21o", "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RinexFile f = load_rinex_file(kelvora::testing::shared_data(c.file));
        const int R = rinex2_record_length(f.header_lines);
        Lines out = filter_data_by_constellation(f.data_lines, f.version, SystemSelection{c.removed}, R);
        // Both bodies are read with the same header, so record lengths and epoch numbering match.
        Records before = records_of(f, f.data_lines), after = records_of(f, out);
        Records want;
        std::size_t removed = 0;
        for (const auto& [key, text] : before) {
            // Keys are compared by the first letter of the id, which records_of has already turned
            // to G for blank letters.
            if (key.second.substr(0, 1) == c.removed) ++removed;
            else want[key] = text;
        }
        EXPECT_GT(removed, 0u);
        EXPECT_EQ(after.size(), want.size());
        EXPECT_TRUE(after == want);
        EXPECT_EQ(count_epochs(out, f.version), count_epochs(f.data_lines, f.version));
    }
}

// Thinning to 30 s must keep every 30th epoch, starting from the first.
TEST(RealFiles, ThinningOneSecondToThirty) {
    RinexFile f = load_rinex_file(kelvora::testing::shared_data("rinex/GRAS00FRA_R_20223151700_15M_01S_MO.rnx"));
    // What the timestamps say: 1 s epochs without gaps, so every 30th from the first.
    std::vector<DateTime> times;
    for (std::string_view l : f.data_lines)
        if (auto t = parse_epoch_header_v3v4(l)) times.push_back(*t);
    ASSERT_EQ(times.size(), 900u);
    // Consecutive epochs must be exactly 1 000 000 µs apart, which makes the expected kept set
    // times[0], times[30] and so on.
    for (std::size_t i = 1; i < times.size(); ++i) ASSERT_EQ(times[i].micros_since(times[i - 1]), 1'000'000);

    Lines out = filter_data(f.data_lines, f.version, 30.0, std::nullopt, std::nullopt);
    EXPECT_EQ(count_epochs(out, f.version), 30);
    std::vector<DateTime> kept;
    for (std::string_view l : out)
        if (auto t = parse_epoch_header_v3v4(l)) kept.push_back(*t);
    ASSERT_EQ(kept.size(), 30u);
    // Since 30 × 30 = 900, the kept epochs run from times[0] to times[870].
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], times[30 * i]);
}

}  // namespace
}  // namespace kelvora::engine
