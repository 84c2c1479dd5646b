// Satellite census of RINEX 3/4 and RINEX 2 bodies.
#include <gtest/gtest.h>

#include "engine/satellite_census.hpp"
#include "engine/satellite_ids.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {
namespace {

// The flag column holds 0, so every record line up to the next ">" line is read as an observation
// record.
const char* E3 = "> 2021 01 01 00 00  0.0000000  0  2\n";  // counts below are not used by the census
// A record line for the RINEX 2 cases. There the satellite ids come from the epoch line, so this
// text is never counted, as the count-0 case shows.
const char* REC = "  20000000.000\n";

// A RINEX 2 epoch line with satellite fields `sats` (as written, three characters each) from column 33.
std::string v2_epoch(std::string_view sats, int n, int flag = 0) {
    // The fixed prefix is 28 columns, so the flag lands in column 29, the count is right-aligned
    // in columns 30 to 32 and the fields start at column 33. For example, n = 8 gives "  8".
    std::string l = " 21  1  1  0  0  0.0000000  " + std::to_string(flag);
    std::string cnt = std::to_string(n);
    l += std::string(3 - cnt.size(), ' ') + cnt;
    l += sats;
    return l + "\n";
}

// The version alone picks the layout: 3.04 and 3.05 read ">" epochs and their record lines, while
// 2.11 reads the satellite lists of the epoch lines. The result maps a system letter to the ids
// seen and, for each id, the number of epochs it was counted in.
SatCounts census(std::vector<std::string> body, double version) {
    return collect_satellites_by_constellation(Lines::from_texts(body), version);
}

// These cases fix the RINEX 3 rules. An id is the first three columns of a record, and empty lines
// or lines starting with a blank or a digit are skipped. A lowercase letter is its own system.
// After an event flag such as 4, lines are ignored up to the next epoch line, and lines before the
// first epoch are ignored.
TEST(SatelliteCensus, Rinex3) {
    struct Case {
        std::string name;
        std::vector<std::string> body;
        SatCounts want;
    } cases[] = {
        {"empty", {}, {}},
        {"no epoch line", {"G01 1\n", "R02 2\n"}, {}},
        {"twice in one epoch counts once",
         {E3, "G01 a\n", "G01 b\n", "R05 c\n", E3, "G01 d\n"},
         {{'G', {{"G01", 2}}}, {'R', {{"R05", 1}}}}},
        {"odd record lines",
         {E3, "  5 x\n", "05  x\n", "\n", "G 5 x\n", "g07 x\n"},
         {{'G', {{"G 5", 1}}}, {'g', {{"g07", 1}}}}},
        {"events skipped to the next epoch line, flags 1 and blank count",
         {"> 2021 01 01 00 00  0.0000000  4  9\n", "G01 looks like a record\n", "R02 too\n",
          "> 2021 01 01 00 00  1.0000000  1  1\n", "E11 x\n", "> 2021 01 01 00 00  2.0000000     1\n", "E11 y\n",
          "C20 count says one but two lines follow\n"},
         {{'E', {{"E11", 2}}}, {'C', {{"C20", 1}}}}},
        {"lines before the first epoch",
         {"G09 before\n", E3, "G01 a\n"},
         {{'G', {{"G01", 1}}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(census(c.body, 3.04), c.want) << c.name;

    // Present in 3 of 5 epochs.
    std::vector<std::string> body;
    // Five epochs hold G01 every time and E07 only for e = 0, 2 and 4.
    for (int e = 0; e < 5; ++e) {
        body.push_back(E3);
        body.push_back("G01 x\n");
        if (e % 2 == 0) body.push_back("E07 x\n");
    }
    // The count is per epoch, so E07 gets 3 while G01 gets 5.
    EXPECT_EQ(census(body, 3.05)['E']["E07"], 3);
}

TEST(SatelliteCensus, Rinex2) {
    // Twelve fields of three columns fill columns 33 to 68, the whole satellite list of one epoch
    // line.
    const std::string twelve = "G01G02G03G04G05G06G07G08G09G10G11G12";
    struct Case {
        std::string name;
        std::vector<std::string> body;
        SatCounts want;
    } cases[] = {
        {"eight systems mixed",
         {v2_epoch("G05G16R12E11G21R03G30S20", 8), REC},
         {{'G', {{"G05", 1}, {"G16", 1}, {"G21", 1}, {"G30", 1}}},
          {'R', {{"R12", 1}, {"R03", 1}}},
          {'E', {{"E11", 1}}},
          {'S', {{"S20", 1}}}}},
        {"15 satellites: one continuation line",
         {v2_epoch(twelve, 15), std::string(32, ' ') + "R01R02R03\n", REC},
         {{'G', {{"G01", 1}, {"G02", 1}, {"G03", 1}, {"G04", 1}, {"G05", 1}, {"G06", 1}, {"G07", 1}, {"G08", 1},
                 {"G09", 1}, {"G10", 1}, {"G11", 1}, {"G12", 1}}},
          {'R', {{"R01", 1}, {"R02", 1}, {"R03", 1}}}}},
        {"blank system letters are GPS; an id listed twice counts twice",
         {v2_epoch(" 05 12  5G05", 4), v2_epoch("G 5", 1)},
         {{'G', {{"G05", 2}, {"G12", 1}, {"G 5", 2}}}}},
        {"event with a date skips exactly its n lines",
         {v2_epoch("", 2, 3), v2_epoch("R01", 1), "a comment\n", v2_epoch("E01", 1)},
         {{'E', {{"E01", 1}}}}},
        {"event without a date is no epoch line: the lines after it are walked",
         {"                            3  1\n", v2_epoch("R01", 1)},
         {{'R', {{"R01", 1}}}}},
        {"count 0 reads nothing", {v2_epoch("G01", 0), REC}, {}},
        {"body ends inside the list", {v2_epoch(twelve, 20)},
         {{'G', {{"G01", 1}, {"G02", 1}, {"G03", 1}, {"G04", 1}, {"G05", 1}, {"G06", 1}, {"G07", 1}, {"G08", 1},
                 {"G09", 1}, {"G10", 1}, {"G11", 1}, {"G12", 1}}}}},
        {"fields beyond the end of the line are passed over", {v2_epoch("G01R02", 8)},
         {{'G', {{"G01", 1}}}, {'R', {{"R02", 1}}}}},
        {"a field whose third column is the line end", {v2_epoch("G01G1", 2)}, {{'G', {{"G01", 1}, {"G1", 1}}}}},
    };
    // Unlike RINEX 3, an id listed twice in one list counts once per listing. A field cut short by
    // the line end is read as far as it goes, as "G1" shows.
    for (const Case& c : cases) EXPECT_EQ(census(c.body, 2.11), c.want) << c.name;

    // Exactly twelve: the next line is a record, not a continuation line, even when it looks like one.
    SatCounts twelve_only = census({v2_epoch(twelve, 12), std::string(32, ' ') + "R01R02\n"}, 2.11);
    // With a count of exactly 12 no continuation line is read, so the R fields on the next line
    // never reach the census.
    EXPECT_EQ(twelve_only.count('R'), 0u);
    EXPECT_EQ(twelve_only['G'].size(), 12u);
}

// A raw RINEX 2 field becomes an id with a blank system letter read as G, while inner blanks stay,
// so "  5" gives "G 5". A newline ends the field early. An all-blank or empty field gives no id,
// yet its system is still G.
TEST(SatelliteIds, Rules) {
    struct Case {
        std::string raw;
        const char* id;  // nullptr: none
        char system;     // for the constellation removal
    } cases[] = {
        {"G05", "G05", 'G'}, {" 05", "G05", 'G'}, {"  5", "G 5", 'G'}, {"G 5", "G 5", 'G'}, {"R1\n", "R1", 'R'},
        {" 1\n", "G1", 'G'},  {"   ", nullptr, 'G'}, {"", nullptr, 'G'},    {"e07", "e07", 'e'},
    };
    for (const Case& c : cases) {
        auto id = v2_field_id(c.raw);
        EXPECT_EQ(id.has_value(), c.id != nullptr) << c.raw;
        if (id && c.id) {
            EXPECT_EQ(id->view(), c.id);
        }
        EXPECT_EQ(v2_field_system(c.raw), c.system) << c.raw;
    }
    // Membership is exact: both the case of the letter and an inner blank matter, so "g05" and
    // "G5" miss.
    SatSelection sel{"G05", "G 5", "TOOLONG"};
    EXPECT_TRUE(sel.contains(*SatId::from("G05")));
    EXPECT_TRUE(sel.contains(*SatId::from("G 5")));
    EXPECT_FALSE(sel.contains(*SatId::from("g05")));
    EXPECT_FALSE(sel.contains(*SatId::from("G5")));
}

}  // namespace
}  // namespace kelvora::engine
