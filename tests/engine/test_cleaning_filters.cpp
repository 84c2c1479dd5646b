// The cleaning filters of a save: signal blanking, event-epoch removal, implausible-record removal and
// emptied-epoch removal, on small bodies written for each rule and on real files with events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/empty_epochs.hpp"
#include "engine/event_removal.hpp"
#include "engine/implausible_records.hpp"
#include "engine/rinex2_event_line.hpp"
#include "engine/rinex_file.hpp"
#include "engine/signal_blanking.hpp"
#include "engine/signal_presence.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

using Strings = std::vector<std::string>;

std::string rjust(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

// RINEX 3/4 epoch line: date in columns 1-29, flag 30-32, count 33-35.
std::string v3_epoch(int flag, int n, const std::string& tail = "") {
    return "> 2024 01 01 00 00  0.0000000" + rjust(std::to_string(flag), 3) + rjust(std::to_string(n), 3) + tail +
           "\n";
}
// RINEX 2 epoch line: date in columns 1-26, flag 27-29, count 30-32, then the satellite fields.
std::string v2_epoch(int flag, int n, const std::string& sats = "") {
    return " 24  1  1  0  0  0.0000000" + rjust(std::to_string(flag), 3) + rjust(std::to_string(n), 3) + sats + "\n";
}
// Undated RINEX 2 event line.
std::string v2_undated_event(int flag, int n) {
    return std::string(26, ' ') + rjust(std::to_string(flag), 3) + rjust(std::to_string(n), 3) + "\n";
}
// A 16-column observation field: the value right-aligned in 14 columns, two indicator columns.
std::string f16(const std::string& value, const std::string& indicators = "  ") { return rjust(value, 14) + indicators; }

Lines lines_of(const Strings& texts) { return Lines::from_texts(texts); }

// ---------------------------------------------------------------------------------------------------
// Undated RINEX 2 events

TEST(Rinex2EventLine, RecognisesOnlyBlankDatedEventsWithAFlagOfTwoOrMore) {
    struct Case {
        std::string line;
        std::optional<EpochFlagN> want;
    } cases[] = {
        {v2_undated_event(4, 2), EpochFlagN{4, 2}},
        {v2_undated_event(3, 0), EpochFlagN{3, 0}},
        {std::string(26, ' ') + "  2", EpochFlagN{2, 0}},            // no count, no line end
        {v2_undated_event(1, 3), std::nullopt},                       // flag 0/1 without a date is nothing
        {v2_undated_event(0, 0), std::nullopt},
        {std::string(26, ' ') + "   " + "  5\n", std::nullopt},       // blank flag
        {std::string(29, ' ') + "\n", std::nullopt},
        {"                   -.120 9         -.358\n", std::nullopt},  // a record: a decimal point in 27
        {std::string(32, ' ') + "G01G02\n", std::nullopt},            // satellite list continuation
        {"x" + std::string(25, ' ') + "  4  1\n", std::nullopt},      // something in columns 1-26
        {std::string(26, ' ') + " x4  1\n", std::nullopt},            // unreadable flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rinex2_undated_event(c.line), c.want);
    }
    // The block head: dated lines by the epoch reader, undated events by the rule above.
    EXPECT_EQ(rinex2_block_head(v2_epoch(0, 3)), (EpochFlagN{0, 3}));
    EXPECT_EQ(rinex2_block_head(v2_undated_event(4, 1)), (EpochFlagN{4, 1}));
    EXPECT_EQ(rinex2_block_head("  23629347.915            .300 8\n"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------------
// Signal blanking

const ObsTypeMap V3_MAP = {{"G", {"C1C", "L1C", "D1C", "S1C"}}, {"R", {"C1C", "L1C"}}};

TEST(SignalBlanking, NothingToBlankReturnsTheBodyAsItIs) {
    Lines body = lines_of({v3_epoch(0, 1), "G01  20000000.000  \r"});
    const Lines v2_body = lines_of({v2_epoch(0, 1, "G01"), "  20000000.000      \r"});
    struct Case {
        const Lines* body;
        double version;
        std::set<SignalKey> disabled;
        ObsTypeMap map;
    } cases[] = {
        {&body, 3.04, {}, V3_MAP},
        {&body, 3.04, {{"G", "L1C"}}, {}},
        {&v2_body, 2.11, {{"G", "L2C"}}, {{"*", {"C1", "L1"}}}},  // no column stands for G L2C
        {&v2_body, 2.11, {{"G", "L1C"}}, {{"G", {"C1C"}}}},       // no "*" entry
    };
    for (const Case& c : cases) {
        Lines out = filter_data_by_signals(*c.body, c.version, c.disabled, c.map);
        EXPECT_EQ(out.to_strings(), c.body->to_strings());
    }
}

TEST(SignalBlanking, Rinex3BlanksTheFieldOfTheDisabledCodeOfItsSystemOnly) {
    const std::string g = "G01" + f16("20000000.123", " 7") + f16("105000000.456", "17") + f16("-1234.5", "  ") +
                          f16("45.000", "  ");
    const std::string g_blanked = g.substr(0, 19) + std::string(16, ' ') + g.substr(35);
    const std::string r = "R02" + f16("21000000.123", " 7") + f16("112000000.456", " 7");
    const std::string event_record = "G05" + f16("1.000") + f16("2.000");
    const std::string short_g = "G03" + f16("20000000.123", " 7") + "   1234";  // ends inside the L1C field
    Lines body = lines_of({
        "G09" + f16("1.0") + f16("2.0") + "\n",  // before the first epoch: a record like any other
        v3_epoch(0, 2), g + "\n", r + "\n",
        v3_epoch(4, 1), event_record + "\n",     // event block: copied whole
        v3_epoch(1, 3), g + "\r\n", short_g + "\r", "X01" + f16("5.0") + "\r",
        g,                                       // last line without an end
    });
    Lines out = filter_data_by_signals(body, 3.04, {{"G", "L1C"}, {"E", "L1C"}}, V3_MAP);
    const std::string one_field = "G09" + f16("1.0") + std::string(16, ' ') + "\n";
    EXPECT_EQ(out.to_strings(), (Strings{
                                    one_field,
                                    v3_epoch(0, 2), g_blanked + "\n", r + "\n",
                                    v3_epoch(4, 1), event_record + "\n",
                                    v3_epoch(1, 3), g_blanked + "\r\n", short_g.substr(0, 19) + std::string(16, ' ') + "\n",
                                    "X01" + f16("5.0") + "\r",  // a system without codes keeps its end
                                    g_blanked + "\n",
                                }));
    // Records of a listed system where nothing is blanked leave with "\n" too.
    Lines r_only = filter_data_by_signals(lines_of({"R02" + f16("1.0") + "\r"}), 3.04, {{"G", "L1C"}}, V3_MAP);
    EXPECT_EQ(r_only.to_strings(), (Strings{"R02" + f16("1.0") + "\n"}));
}

// Seven RINEX 2 types: two lines a satellite record.
const ObsTypeMap V2_MAP = {{"*", {"C1", "L1", "L2", "P2", "C2", "S1", "S2"}}};

std::string v2_line(const Strings& values) {
    std::string s;
    for (const auto& v : values) s += f16(v, v.empty() ? "  " : " 5");
    return s;
}

TEST(SignalBlanking, Rinex2BlanksAColumnOnlyForTheSatellitesOfTheDisabledSystem) {
    const std::string first = v2_line({"20000000.100", "105000000.200", "82000000.300", "20000001.400", "20000002.500"});
    const std::string second = v2_line({"45.000", "40.000"});
    auto blank = [](std::string s, std::size_t k) { return s.replace(16 * k, 16, std::string(16, ' ')); };
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    Lines body = lines_of({v2_epoch(0, 3, "G01R02 03"), first + "\n", second + "\n", first + "\n", second + "\n",
                           first + "\n", second + "\n"});
    struct Case {
        std::set<SignalKey> disabled;
        std::vector<std::size_t> gps, glonass;  // columns blanked in the records of each system
    } cases[] = {
        {{{"R", "L2P"}}, {}, {2, 3, 6}},            // L2, P2, S2 of GLONASS only
        {{{"G", "L2P"}}, {2, 3, 6}, {}},            // the blank letter of " 03" is GPS
        {{{"G", "L2C"}}, {4}, {}},                  // only C2
        {{{"G", "L1C"}, {"R", "L1C"}}, {0, 1, 5}, {0, 1, 5}},
    };
    for (const Case& c : cases) {
        Strings want = {v2_epoch(0, 3, "G01R02 03")};
        for (const auto* cols : {&c.gps, &c.glonass, &c.gps}) {
            std::string a = first, b = second;
            for (std::size_t k : *cols) {
                if (k < 5) a = blank(a, k);
                else b = blank(b, k - 5);
            }
            want.push_back(trimmed(a) + "\n");
            want.push_back(trimmed(b) + "\n");
        }
        EXPECT_EQ(filter_data_by_signals(body, 2.11, c.disabled, V2_MAP).to_strings(), want);
    }
}

TEST(SignalBlanking, Rinex2CopiesEpochListsAndEventBlocksAndRewritesEveryRecordLine) {
    const ObsTypeMap map = {{"*", {"C1", "L2"}}};
    std::string sats14;
    for (int k = 1; k <= 14; ++k) sats14 += (k < 10 ? "G0" : "G") + std::to_string(k);
    const std::string continuation = std::string(32, ' ') + sats14.substr(36) + "\n";
    const std::string rec = f16("20000000.100", " 5") + f16("105000000.200", " 5");
    const std::string rec_blanked = f16("20000000.100", " 5");
    Strings src = {v2_epoch(0, 14, sats14.substr(0, 36)), continuation};
    Strings want = src;
    for (int k = 0; k < 14; ++k) {
        src.push_back(rec + "\n");
        want.push_back(rec_blanked + "\n");
    }
    // Events copied as they are, dated or not, even where their records look like observations.
    for (const Strings& event : {Strings{v2_epoch(3, 2), rec + "\n", rec + "\n"},
                                 Strings{v2_undated_event(4, 2), rec + "\n", rec + "   \n"}}) {
        src.insert(src.end(), event.begin(), event.end());
        want.insert(want.end(), event.begin(), event.end());
    }
    // Once a column is blanked anywhere, record lines are cut to 80 columns and lose trailing blanks.
    const std::string r = f16("21000000.100", " 5") + f16("112000000.200", " 5");
    src.insert(src.end(), {v2_epoch(0, 2, "R01R02"), r + std::string(60, '9') + "\n", r + "   \r\n"});
    want.insert(want.end(), {v2_epoch(0, 2, "R01R02"), r + std::string(48, '9') + "\n", r + "\r\n"});
    src.push_back(rec);  // beyond the listed satellites: no system, nothing blanked; the last line gets "\n"
    want.push_back(rec + "\n");
    EXPECT_EQ(filter_data_by_signals(lines_of(src), 2.11, {{"G", "L2P"}}, map).to_strings(), want);
}

// ---------------------------------------------------------------------------------------------------
// Event-epoch removal

// A body and what a filter should make of it.
struct BodyCase {
    const char* name;
    double version;
    Strings body, want;
};

TEST(EventRemoval, DropsEveryEventBlockWholeAndKeepsObservationEpochs) {
    const std::string rec = "G01" + f16("20000000.000") + "\n";
    const BodyCase cases[] = {
        {"empty", 3.04, {}, {}},
        {"lines before the first epoch", 3.04, {"   \n", rec}, {"   \n", rec}},
        {"flag 4 with two comments", 3.04,
         {v3_epoch(0, 1), rec, v3_epoch(4, 2), "A COMMENT\n", "ANOTHER\n", v3_epoch(0, 1), rec},
         {v3_epoch(0, 1), rec, v3_epoch(0, 1), rec}},
        {"undated flag 5 marker", 3.04,
         {">" + std::string(28, ' ') + "  5  1\n", rec, "X\n", v3_epoch(1, 1), rec},
         {v3_epoch(1, 1), rec}},
        {"blank or unreadable flag counts as 0", 3.04,
         {"> 2024 01 01 00 00  0.0000000      1\n", rec, "> 2024 01 01 00 00  0.0000000  x  1\n", rec},
         {"> 2024 01 01 00 00  0.0000000      1\n", rec, "> 2024 01 01 00 00  0.0000000  x  1\n", rec}},
        {"declared counts play no part", 3.04,
         {v3_epoch(3, 1), "a\n", "b\n", "c\n", v3_epoch(2, 5), "d\n", "e\n", v3_epoch(0, 1), rec},
         {v3_epoch(0, 1), rec}},
        {"a special record beginning with > is judged by its own flag", 3.04,
         {v3_epoch(4, 2), "x\n", ">               not an epoch    0\n", rec}, {">               not an epoch    0\n", rec}},
        {"RINEX 2 dated and undated events", 2.11,
         {v2_epoch(0, 1, "G01"), rec, v2_undated_event(4, 1), "COMMENT\n", v2_epoch(0, 1, "G01"), rec,
          v2_epoch(3, 1), "MARKER\n", v2_epoch(6, 1, "G01"), rec, v2_epoch(1, 1, "G01"), rec},
         {v2_epoch(0, 1, "G01"), rec, v2_epoch(0, 1, "G01"), rec, v2_epoch(1, 1, "G01"), rec}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_static_file(lines_of(c.body), c.version).to_strings(), c.want);
    }
}

// ---------------------------------------------------------------------------------------------------
// Implausible-record removal

const ObsTypeMap PR_MAP = {{"G", {"C1C", "L1C", "C2W"}}, {"X", {"C1C"}}, {"R", {"L1C"}}};

TEST(ImplausibleRecords, JudgesEachRecordOnAllItsPseudoranges) {
    struct Case {
        std::string record;
        bool kept;
    } cases[] = {
        {"G01" + f16("0.000"), false},
        {"G01" + f16("18000000.000"), true},
        {"G01" + f16("33000000.000"), true},
        {"G01" + f16("33000000.001"), false},
        {"G01" + f16("-123.456") + f16("1.0") + f16("22000000.000"), true},
        {"G01" + f16("-123.456") + f16("1.0") + f16("-1.000"), false},
        {"G01" + f16("") + f16("-5.0") + f16(""), true},                 // no pseudorange at all
        {"R01" + f16("-5.0"), true},                                     // no C code declared
        {"E01" + f16("-5.0"), true},                                     // system absent from the map
        {"G01" + f16("**************"), true},                           // overflow mark: not a value
        {"G01" + f16("**************") + f16("1.0") + f16("-1.0"), false},
        {"G01" + f16("2.0D+07"), true},                                  // Fortran exponent does not read
        {"X01" + f16("16000000.000"), true},                             // default range 15000 to 50000 km
        {"X01" + f16("51000000.000"), false},
        {"G01" + f16("nan"), true},
        {"G01" + f16("inf"), false},
        {"G01" + f16("-500.0") + f16("1.0") + "    2200000", false},     // last field cut short: blank
        {"G01" + f16("2.2e7"), true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Lines out = filter_aberrant_lines(lines_of({c.record + "\n"}), 3.04, PR_MAP);
        EXPECT_EQ(out.size(), c.kept ? 1u : 0u);
    }
}

TEST(ImplausibleRecords, KeepsEventBlocksAndRewritesTheCountOfEpochsThatLostRecords) {
    const std::string good = "G01" + f16("20000000.000") + "\n";
    const std::string bad = "G02" + f16("-20000000.000") + "\n";
    const std::string clock = "       0.000012345678";
    Lines body = lines_of({
        bad,                                       // before any epoch: judged, dropped
        v3_epoch(0, 3, clock), good, bad, good,    // loses one: count 2, clock kept
        v3_epoch(6, 1), bad,                       // cycle slips: never judged
        "> 2024 01 01 00 00  0.0000000     2\n", good, bad,  // blank flag: examined
        v3_epoch(0, 1), good,                      // nothing lost: the line stays as it was
        "> 2024 01 01 00 00  0.0000000  0\r\n", bad,        // short line: filled to the count
    });
    EXPECT_EQ(filter_aberrant_lines(body, 3.04, PR_MAP).to_strings(),
              (Strings{
                  v3_epoch(0, 2, clock), good, good,
                  v3_epoch(6, 1), bad,
                  "> 2024 01 01 00 00  0.0000000     1\n", good,
                  v3_epoch(0, 1), good,
                  "> 2024 01 01 00 00  0.0000000  0  0\r\n",
              }));
    // RINEX 2 bodies come back as they are.
    Lines v2 = lines_of({v2_epoch(0, 1, "G01"), f16("-1.0") + "\n"});
    EXPECT_EQ(filter_aberrant_lines(v2, 2.11, {{"*", {"C1"}}}).to_strings(), v2.to_strings());
}

// ---------------------------------------------------------------------------------------------------
// Emptied-epoch removal

TEST(EmptyEpochs, DropsObservationEpochsLeftWithBlankLinesOnly) {
    const std::string rec = "G01" + f16("20000000.000") + "\n";
    const std::string marker = ">" + std::string(28, ' ') + "  5  0\n";
    const BodyCase cases[] = {
        {"empty", 3.04, {}, {}},
        {"two epochs in a row", 3.04, {v3_epoch(0, 1), v3_epoch(0, 1), rec}, {v3_epoch(0, 1), rec}},
        {"epoch on the last line", 3.04, {v3_epoch(0, 1), rec, v3_epoch(0, 0)}, {v3_epoch(0, 1), rec}},
        {"only blank lines follow", 3.04, {v3_epoch(1, 2), "  \n", "\t\x1c\r\n", v3_epoch(0, 1), rec},
         {v3_epoch(0, 1), rec}},
        {"event epochs stay, with or without special records", 3.04,
         {v3_epoch(5, 0), v3_epoch(2, 0), "\n", v3_epoch(4, 1), "COMMENT\n"},
         {v3_epoch(5, 0), v3_epoch(2, 0), "\n", v3_epoch(4, 1), "COMMENT\n"}},
        {"an undated marker is content", 3.04, {v3_epoch(0, 0), marker}, {v3_epoch(0, 0), marker}},
        {"blank lines before the first epoch", 3.04, {"\n", "  \n", v3_epoch(0, 0)}, {"\n", "  \n"}},
        {"RINEX 2 list continuation is content", 2.11,
         {v2_epoch(0, 13, "G01G02G03G04G05G06G07G08G09G10G11G12"), std::string(32, ' ') + "G13\n"},
         {v2_epoch(0, 13, "G01G02G03G04G05G06G07G08G09G10G11G12"), std::string(32, ' ') + "G13\n"}},
        {"RINEX 2 emptied epoch and undated event", 2.11,
         {v2_epoch(0, 0), "\n", v2_epoch(0, 0), v2_undated_event(4, 1), "C\n", v2_epoch(3, 0)},
         {v2_epoch(0, 0), v2_undated_event(4, 1), "C\n", v2_epoch(3, 0)}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_drop_empty_epochs(lines_of(c.body), c.version).to_strings(), c.want);
    }
}

// ---------------------------------------------------------------------------------------------------
// Real files with events: every kept line is the very line of the source, and every event block is kept
// or dropped whole.

struct Block {
    std::size_t first, end;
    bool event;
};

// Blocks of a body as the event removal sees them: from one head line to the next.
std::vector<Block> blocks_of(const Lines& lines, double version) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto fn = version >= 3.0 ? _epoch_flag_n_v3v4(lines[i]) : rinex2_block_head(lines[i]);
        if (fn) blocks.push_back({i, i + 1, !fn->is_observation()});
        else if (blocks.empty()) blocks.push_back({i, i + 1, false});
        else blocks.back().end = i + 1;
    }
    return blocks;
}

// Source index of each output line that is a line of the source (same bytes at the same address), or
// npos for a rewritten line; the indices of source lines must rise.
std::vector<std::size_t> source_indices(const Lines& src, const Lines& out) {
    std::map<const char*, std::size_t> at;
    for (std::size_t i = 0; i < src.size(); ++i) at.emplace(src[i].data(), i);
    std::vector<std::size_t> idx;
    std::size_t last = 0;
    for (std::string_view l : out) {
        auto it = at.find(l.data());
        bool same = it != at.end() && src[it->second].size() == l.size();
        idx.push_back(same ? it->second : std::string::npos);
        if (same) {
            EXPECT_TRUE(idx.size() == 1 || it->second >= last) << "line out of order: " << l;
            last = it->second;
        }
    }
    return idx;
}

// How many lines of each block reached the output, by source index.
std::vector<std::size_t> kept_per_block(const std::vector<Block>& blocks, const std::vector<std::size_t>& idx) {
    std::vector<std::size_t> kept(blocks.size(), 0);
    std::size_t b = 0;
    for (std::size_t i : idx) {
        if (i == std::string::npos) continue;
        while (blocks[b].end <= i) ++b;
        ++kept[b];
    }
    return kept;
}

TEST(CleaningRealFiles, KeptLinesAreSourceLinesAndEventBlocksStayWhole) {
    for (const char* name : {"mixed211.05o", "14601736.18o", "07590920.05o", "GEOP092I.24o"}) {
        SCOPED_TRACE(name);
        RinexFile f = load_rinex_file(kelvora::testing::shared_data(std::string("rinex/") + name));
        const Lines& src = f.data_lines;
        const ObsTypeMap map = declared_obs_type_map(f.header_lines.views(), f.version);
        const std::vector<Block> blocks = blocks_of(src, f.version);
        std::size_t events = 0;
        for (const Block& b : blocks) events += b.event;
        ASSERT_GT(events, 0u);

        auto check = [&](const char* what, const Lines& out, bool events_kept) {
            SCOPED_TRACE(what);
            auto idx = source_indices(src, out);
            auto kept = kept_per_block(blocks, idx);
            for (std::size_t k = 0; k < blocks.size(); ++k)
                if (blocks[k].event) {
                    EXPECT_EQ(kept[k], events_kept ? blocks[k].end - blocks[k].first : 0u) << k;
                }
            return idx;
        };

        // Event removal: only source lines; observation blocks whole, event blocks gone.
        Lines stat = to_static_file(src, f.version);
        auto idx = check("static", stat, false);
        std::size_t observation_lines = 0;
        for (const Block& b : blocks) observation_lines += b.event ? 0 : b.end - b.first;
        EXPECT_EQ(stat.size(), observation_lines);
        EXPECT_EQ(std::count(idx.begin(), idx.end(), std::string::npos), 0);

        // Emptied-epoch removal of an intact body keeps it all, events with no records included.
        EXPECT_EQ(_drop_empty_epochs(src, f.version).to_strings(), src.to_strings());
        // ... and of the static body, nothing but source lines.
        idx = source_indices(src, _drop_empty_epochs(stat, f.version));
        EXPECT_EQ(std::count(idx.begin(), idx.end(), std::string::npos), 0);

        // Implausible records: event blocks whole; a rewritten line is an epoch line whose count changed.
        Lines clean = filter_aberrant_lines(src, f.version, map);
        idx = check("implausible", clean, true);
        for (std::size_t k = 0; k < idx.size(); ++k) {
            if (idx[k] != std::string::npos) continue;
            EXPECT_EQ(clean[k].substr(0, 1), ">");
        }
        if (f.version < 3.0) {
            EXPECT_EQ(clean.to_strings(), src.to_strings());
        }

        // Blanking: line for line; epoch lines and event blocks untouched.
        Lines blanked = filter_data_by_signals(src, f.version, {{"G", "L1C"}, {"R", "L2P"}, {"E", "L1C"}}, map);
        ASSERT_EQ(blanked.size(), src.size());
        for (const Block& b : blocks) {
            if (!b.event) {
                if (f.version >= 3.0 || _epoch_flag_n_v2(src[b.first])) {
                    EXPECT_EQ(blanked[b.first], src[b.first]);
                }
                continue;
            }
            for (std::size_t i = b.first; i < b.end; ++i) EXPECT_EQ(blanked[i], src[i]) << i;
        }
    }
}

}  // namespace
}  // namespace kelvora::engine
