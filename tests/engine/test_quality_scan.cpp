/*
 * Checks the quality scan of RINEX observation text: qc_collect turns header and data lines into
 * observation-type maps, a declared interval, epoch times and one tally array per satellite;
 * qc_issues turns such tallies into ordered, localized issue records; run_qc chains both. The
 * helpers build fixed-column header, epoch and record lines, so each parsing case feeds text
 * through qc_collect and compares one satellite's tally array. The issue tests instead fill
 * QcTallies by hand with timed epoch lists, so gap, duplicate and percentage rules are checked
 * without parsing. The last test scans shared real files loaded by load_rinex_file.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "base/text.hpp"
#include "engine/lines.hpp"
#include "engine/quality_scan.hpp"
#include "engine/rinex_file.hpp"
#include "settings/i18n.hpp"
#include "test_support.hpp"

using namespace kelvora;
using namespace kelvora::engine;

namespace {

// A header line: value in 60 columns, then the label.
std::string hl(std::string_view value, std::string_view label) { return fmt::format("{:<60}{:<20}\n", value, label); }

// A RINEX 3/4 observation line: the id, then each value right-aligned in 14 columns and two blank indicators.
std::string obs(std::string_view id, std::initializer_list<std::string_view> values) {
    // Each value takes 14 right-aligned columns plus two blank indicator columns, so value k
    // starts at column 3 + 16k; an empty string leaves its field blank.
    std::string s(id);
    for (auto v : values) s += fmt::format("{:>14}  ", v);
    return s + "\n";
}

std::string epoch3(int sec, int flag = 0, int n = 1) {
    // The minute is sec / 60 and the second sec % 60, so epoch3(90) reads 10:01:30; the flag and
    // the satellite count (width 3) follow the seconds.
    return fmt::format("> 2024 03 01 10 {:02} {:10.7f}  {}{:3}\n", sec / 60, double(sec % 60), flag, n);
}

// Owns the line strings; collect builds string_view vectors over them only for the duration of the
// qc_collect call. The default version selects the RINEX 3 reading; the version 2 tests set 2.11.
struct Scan {
    std::vector<std::string> header, data;
    double version = 3.04;
    QcTallies collect() const {
        std::vector<std::string_view> h(header.begin(), header.end()), d(data.begin(), data.end());
        return qc_collect(h, d, version);
    }
};

// An absent satellite yields an all-zero array, so a case expecting no tallies compares equal to
// Counts{}.
std::array<std::int64_t, QC_TALLY_COUNT> tallies_of(const QcTallies& t, std::string_view sat) {
    const SatTallies* s = t.find(sat);
    return s ? s->n : std::array<std::int64_t, QC_TALLY_COUNT>{};
}

using Counts = std::array<std::int64_t, QC_TALLY_COUNT>;  // present, overflow, neg, oor, zero, phase, snr, doppler

}  // namespace

TEST(QualityScanHeader, ObservationTypesAndInterval) {
    Scan s;
    // The first G line holds 13 codes and its continuation the other 4 of the 17; the later "G 1"
    // line appends C7Q to the same list, giving 18.
    s.header = {hl("G   17 C1C L1C D1C S1C C1W L1W D1W S1W C2W L2W D2W S2W C2L", "SYS / # / OBS TYPES"),
                hl("       L2L D2L S2L C5Q", "SYS / # / OBS TYPES"),
                hl("R    2 C1C L1C", "SYS / # / OBS TYPES"),
                hl("G    1 C7Q", "SYS / # / OBS TYPES"),
                hl("    11    L1    L2          C1    P1    P2    S1    S2    L5", "# / TYPES OF OBSERV"),
                hl("          C5    D1    D2", "# / TYPES OF OBSERV"),
                hl("    30.000", "INTERVAL"),
                hl("          ", "INTERVAL"),                       // blank: keeps 30
                std::string(60, 'x') + "\n"};                        // exactly 60 columns: no label
    QcTallies t = s.collect();
    // The map keeps systems in first-seen order: G, R, then the version 2 list under "*".
    ASSERT_EQ(t.obs_type_map.size(), 3u);
    EXPECT_EQ(t.obs_type_map[0].first, "G");
    const auto& g = t.obs_type_map[0].second;
    ASSERT_EQ(g.size(), 18u);
    EXPECT_EQ(g[12], "C2L");
    EXPECT_EQ(g[16], "C5Q");
    EXPECT_EQ(g[17], "C7Q");  // a second block of the same system follows the first
    EXPECT_EQ(t.obs_type_map[2].first, "*");
    EXPECT_EQ(t.obs_type_map[2].second,
              (std::vector<std::string>{"L1", "L2", "C1", "P1", "P2", "S1", "S2", "L5", "C5", "D1", "D2"}));
    // Only the first INTERVAL line sets the value; the blank one and the 60-column line without a
    // label leave it at 30.
    EXPECT_EQ(t.declared_interval, 30.0);

    // With no lines at all every result stays empty or zero and the interval stays unset.
    Scan none;
    QcTallies e = none.collect();
    EXPECT_TRUE(e.obs_type_map.empty());
    EXPECT_FALSE(e.declared_interval);
    EXPECT_EQ(e.total_epochs, 0);
    EXPECT_TRUE(e.sats.empty());
}

TEST(QualityScanV3, ObservationChecks) {
    const std::string gps = hl("G    4 C1C L1C D1C S1C", "SYS / # / OBS TYPES");
    struct Case {
        const char* name;
        std::string header;
        std::string line;
        Counts want;
    };
    // Four signal-strength codes, so one record can carry several weak values while the SNR tally
    // still counts that record once.
    const std::string snr = hl("G    4 S1C S1W S2P S1X", "SYS / # / OBS TYPES");
    const Case cases[] = {
        {"phase after positive pr", gps, obs("G05", {"23456789.123", "-1234567.891", "-16000.000", "18.000"}),
         {1, 0, 0, 0, 0, 1, 1, 1}},
        {"phase before the pr of its band", hl("G    4 L1C C1C D1C S1C", "SYS / # / OBS TYPES"),
         obs("G05", {"-1234567.891", "23456789.123", "-16000.000", "18.000"}), {1, 0, 0, 0, 0, 0, 1, 1}},
        {"phase after a zero pr", gps, obs("G05", {"0.000", "-5.000"}), {1, 0, 0, 0, 1, 0, 0, 0}},
        {"negative zero is zero", gps, obs("G05", {"-0.000"}), {1, 0, 0, 0, 1, 0, 0, 0}},
        {"negative pr", gps, obs("G05", {"-5.000"}), {1, 0, 1, 0, 0, 0, 0, 0}},
        {"gps lower bound", gps, obs("G05", {"18000000.000"}), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"gps upper bound", gps, obs("G05", {"33000000.000"}), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"above gps", gps, obs("G05", {"33000000.001"}), {1, 0, 0, 1, 0, 0, 0, 0}},
        {"infinite pr", gps, obs("G05", {"inf"}), {1, 0, 0, 1, 0, 0, 0, 0}},
        {"nan and fortran exponent", gps, obs("G05", {"nan", "1.2D+07"}), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"doppler at the limit", gps, obs("G05", {"", "", "-15000.000"}), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"doppler beyond", gps, obs("G05", {"", "", "-15000.001"}), {1, 0, 0, 0, 0, 0, 0, 1}},
        // two weak signals in one record are one epoch with an anomaly
        {"snr 19.999 / 20 / W / P / X", snr, obs("G05", {"19.999", "10.000", "10.000", "10.000"}),
         {1, 0, 0, 0, 0, 0, 1, 0}},
        {"two negative pseudoranges, one epoch", hl("G    2 C1C C2W", "SYS / # / OBS TYPES"),
         obs("G05", {"-5.000", "-6.000"}), {1, 0, 1, 0, 0, 0, 0, 0}},
        // the eccentric Galileo satellites come down to 17,300 km, QZSS's inclined orbits to 32,600 km
        {"galileo in an eccentric orbit", hl("E    1 C1C", "SYS / # / OBS TYPES"), obs("E14", {"17400000.000"}),
         {1, 0, 0, 0, 0, 0, 0, 0}},
        {"below galileo's perigee", hl("E    1 C1C", "SYS / # / OBS TYPES"), obs("E14", {"16900000.000"}),
         {1, 0, 0, 1, 0, 0, 0, 0}},
        {"qzss on its inclined orbit", hl("J    1 C1C", "SYS / # / OBS TYPES"), obs("J01", {"32700000.000"}),
         {1, 0, 0, 0, 0, 0, 0, 0}},
        {"snr 20, 0 and negative", snr, obs("G05", {"20.000", "", "", "0.000"}), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"digit in column 4", gps, "G0512345678.123\n", {1, 1, 0, 1, 0, 0, 0, 0}},
        {"id only", gps, "G05\n", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"field cut by the line end", gps, "G05  2345\n", {1, 0, 0, 1, 0, 0, 0, 0}},
        {"undeclared system", gps, "X05    -5.000\n", {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Each case is one epoch of one record, so every nonzero tally in want is 0 or 1.
    for (const auto& c : cases) {
        Scan s;
        s.header = {c.header};
        s.data = {epoch3(0), c.line};
        QcTallies t = s.collect();
        // The id is the record's first three columns, trimmed; "G0512345678.123" still yields
        // "G05", its digits past column 3 giving an overflow and an out-of-range value.
        std::string id = std::string(trim(std::string_view(c.line).substr(0, 3)));
        EXPECT_EQ(tallies_of(t, id), c.want) << c.name;
    }

    // A system declared but without bounds of its own is judged against 15000-50000 km; an empty line
    // counts its presence under the empty id.
    Scan s;
    // X has no bounds of its own: X01 at 16,000 km lies inside 15,000–50,000 km, X02 at 14,999.999
    // km just below it.
    s.header = {hl("X    1 C1C", "SYS / # / OBS TYPES")};
    s.data = {epoch3(0), obs("X01", {"16000000.000"}), obs("X02", {"14999999.999"}), "\n"};
    QcTallies t = s.collect();
    EXPECT_EQ(tallies_of(t, "X01")[QC_PR_OUT_OF_RANGE], 0);
    EXPECT_EQ(tallies_of(t, "X02")[QC_PR_OUT_OF_RANGE], 1);
    EXPECT_EQ(tallies_of(t, "")[QC_PRESENT], 1);
}

TEST(QualityScanV3, EpochWalkAndEventBlocks) {
    Scan s;
    s.header = {hl("G    1 C1C", "SYS / # / OBS TYPES")};
    // Flag 4 with count 2 skips its next two lines, flag 1 reads its record, flag 3 skips one
    // line; the three -1.000 values read are those after the first epoch, the flag 1 epoch and the
    // epoch at 90 s.
    s.data = {
        "> 2024 03 01 10 00 00.0000000\n",         // six pieces: flag 0
        obs("G01", {"-1.000"}),
        ">                              4  2\n",   // undated comment block
        obs("G01", {"-1.000"}),                    // special records, passed over
        "G0112345678 COMMENT\n",
        epoch3(30, 1, 1),                          // power failure: counted, flagged, records read
        obs("G01", {"-1.000"}),
        epoch3(60, 3, 1),                          // dated event, its record passed over
        hl("NEWSITE", "MARKER NAME"),
        epoch3(90),
        obs("G01", {"-1.000"}),
    };
    QcTallies t = s.collect();
    EXPECT_EQ(t.total_epochs, 3);  // observation epochs only: the dated event is not in the total
    // Of the three lines with a nonzero flag, two count as special epochs.
    EXPECT_EQ(t.special_epochs, 2);
    EXPECT_EQ(t.epoch_times.size(), 3u);  // the event at 10:01:00 is not an observation epoch
    EXPECT_EQ(tallies_of(t, "G01"), (Counts{3, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.sats.size(), 1u);  // nothing of the blocks, nor "NEWSITE"
}

TEST(QualityScanV2, RecordPass) {
    const std::string types7 = hl("     7    C1    L1    P1    D1    S1    C2    S2", "# / TYPES OF OBSERV");
    // Version 2 epoch line: two-digit date fields, the flag in column 28, the count in columns
    // 29–31, then 3-character ids.
    auto v2epoch = [](int n, std::string_view ids, int flag = 0) {
        return fmt::format(" 24  3  1 10  0  0.0000000  {}{:3}{}\n", flag, n, ids);
    };
    // Same 16-column layout as obs but without an id, so value k starts at column 16k and five
    // values fill one line.
    auto rec = [](std::initializer_list<std::string_view> values) {
        std::string s;
        for (auto v : values) s += fmt::format("{:>14}  ", v);
        return s + "\n";
    };
    {
        // Seven codes: two record lines; the seventh value comes from the second line.
        Scan s;
        s.version = 2.11;
        s.header = {types7};
        // Each of the two satellites takes two record lines. The first gives C1 -1 (negative), S1
        // 10 and S2 19 (weak), C2 0 (zero); the second gives C1 20,000 km and C2 40,000 km, above
        // the GPS bound of 33,000 km.
        s.data = {v2epoch(2, "G05 05"), rec({"-1.000", "-1.000", "-1.000", "99999.000", "10.000"}),
                  rec({"0.000", "19.000"}), rec({"20000000.000"}), rec({"40000000.000"})};
        QcTallies t = s.collect();
        // " 05" is a GPS satellite: counted and judged with G05 (its second record is out of range); its
        // two weak signals of the first record count one epoch.
        EXPECT_EQ(tallies_of(t, "G05"), (Counts{2, 0, 1, 1, 1, 0, 1, 0}));
        EXPECT_EQ(t.sats.size(), 1u);
        // Two satellites in one epoch still count one epoch.
        EXPECT_EQ(t.total_epochs, 1);
    }
    {
        // Fourteen satellites: twelve ids on the epoch line and two on the next.
        Scan s;
        s.version = 2.11;
        s.header = {hl("     1    C1", "# / TYPES OF OBSERV")};
        std::string ids;
        // Twelve 3-character ids fill the epoch line, so ids 13 and 14 come from the continuation
        // line.
        for (int k = 1; k <= 12; ++k) ids += fmt::format("R{:02}", k);
        // The continuation's ids start at column 32; the second field is blank.
        s.data = {v2epoch(14, ids), std::string(32, ' ') + "E01   \n"};
        for (int k = 0; k < 14; ++k) s.data.push_back(rec({"-1.000"}));
        QcTallies t = s.collect();
        EXPECT_EQ(tallies_of(t, "R12"), (Counts{1, 0, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(tallies_of(t, "E01"), (Counts{1, 0, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(tallies_of(t, "G??"), (Counts{1, 0, 1, 0, 0, 0, 0, 0}));  // blank id field
    }
    {
        // Event epochs pass over their records, also with a count that reads negative; a blank satellite
        // count passes over the line only; an 85-character record line shifts the next line's fields.
        Scan s;
        s.version = 2.11;
        s.header = {types7};
        // The first event (count 3) skips three record lines; the next event's count reads -1 and
        // skips none; the line after it has a blank count field, so only that line is passed over
        // and G01 is never counted.
        s.data = {v2epoch(3, "", 4),
                  rec({"-1.000"}), rec({"-1.000"}), rec({"-1.000"}),
                  " 24  3  1 10  0 30.0000000  4 -1\n",
                  " 24  3  1 10  1  0.0000000  0   G01\n",
                  v2epoch(1, "G02"),
                  std::string(85, ' ') + "\n",
                  rec({"", "", "", "", "", "-1.000"}),
                  v2epoch(2, "G03")};  // its second id field is blank, and the body ends inside its records
        QcTallies t = s.collect();
        // The observation epochs are the blank-count line, G02's and G03's.
        EXPECT_EQ(t.total_epochs, 3);  // the two event epochs are not observation epochs
        EXPECT_EQ(t.special_epochs, 2);
        EXPECT_FALSE(t.find("G01"));
        EXPECT_EQ(tallies_of(t, "G02")[QC_PR_NEGATIVE], 0);  // the -1 moved 5 columns right, into S2
        EXPECT_EQ(tallies_of(t, "G02")[QC_PRESENT], 1);
        EXPECT_EQ(tallies_of(t, "G03")[QC_PRESENT], 1);
        EXPECT_EQ(tallies_of(t, "G??")[QC_PRESENT], 1);

        // A body that ends inside an id list reads the missing ids again from the last id line.
        Scan cut;
        cut.version = 2.11;
        cut.header = {types7};
        // Fourteen satellites are announced but only twelve ids are given, so ids 13 and 14 are
        // read again from that line: G01 and G02 are counted twice, G03 once, though no record
        // follows.
        cut.data = {v2epoch(14, "G01G02G03G04G05G06G07G08G09G10G11G12")};
        QcTallies c = cut.collect();
        EXPECT_EQ(tallies_of(c, "G01")[QC_PRESENT], 2);
        EXPECT_EQ(tallies_of(c, "G03")[QC_PRESENT], 1);
    }
}

namespace {

// Epoch times are whole-second offsets from 10:00:00; total_epochs matches the number of times.
QcTallies timed(std::vector<int> seconds, std::optional<double> interval = std::nullopt) {
    QcTallies t;
    const DateTime base = *DateTime::from_fields(2024, 3, 1, 10, 0, 0);
    for (int s : seconds) t.epoch_times.push_back(*base.plus_micros(std::int64_t(s) * 1000000));
    t.total_epochs = static_cast<std::int64_t>(seconds.size());
    t.declared_interval = interval;
    return t;
}

// Returns the first issue with the code, or null when the scan reported none.
const QualityIssue* issue(const std::vector<QualityIssue>& v, std::string_view code) {
    for (const auto& i : v)
        if (i.code == code) return &i;
    return nullptr;
}

}  // namespace

TEST(QualityScanIssues, GapsAndDuplicates) {
    struct Case {
        const char* name;
        QcTallies t;
        std::int64_t gaps, dups;
        std::string gap_text;
    };
    // Ten epochs one second apart, then five 30-second steps (39, 69, … 159 s); with a reference
    // step taken from the start, each 30 s step is reported as a gap.
    std::vector<int> first_ten_fast;
    for (int k = 0; k < 10; ++k) first_ten_fast.push_back(k);
    for (int k = 1; k <= 5; ++k) first_ten_fast.push_back(9 + 30 * k);
    // With 30 s declared, 45 s is not a gap but 45.5 s is (shown rounded to 46 s); without an
    // interval, the steps 30, 30, 0, 60, 30 give one 60 s gap and one duplicate. For 10, 20, 20,
    // 10, 20, a 10 s reference would make the 20 s steps gaps, so no gap means a larger reference.
    // Ten equal times give nine duplicates and no gap for the 495 s step; a declared 0 reports no
    // gap either. A time going back (0, 30, 0) is neither gap nor duplicate.
    const Case cases[] = {
        {"45 s at 30 s is no gap", timed({0, 45}, 30.0), 0, 0, ""},
        {"45.5 s is", [] { auto t = timed({0}, 30.0); t.epoch_times.push_back(*t.epoch_times[0].plus_micros(45500000)); return t; }(),
         1, 0, "Time gaps: 10:00:00\u219210:00:45 (46s)"},
        {"observed reference", timed({0, 30, 60, 60, 120, 150}), 1, 1, "Time gaps: 10:01:00\u219210:02:00 (60s)"},
        {"upper middle step", timed({0, 10, 30, 50, 60, 80}), 0, 0, ""},
        {"first ten at 1 s", timed(first_ten_fast), 5, 0,
         "Time gaps: 10:00:09\u219210:00:39 (30s), 10:00:39\u219210:01:09 (30s), 10:01:09\u219210:01:39 (30s) + 2 more"},
        {"first ten equal", timed({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 500}), 0, 9, ""},
        {"declared 0", timed({0, 30, 900, 900}, 0.0), 0, 1, ""},
        {"repeat further down", timed({0, 30, 0}), 0, 0, ""},
        {"one epoch", timed({0}), 0, 0, ""},
        {"across midnight", [] {
             QcTallies t;
             t.epoch_times = {*DateTime::from_fields(2024, 3, 1, 23, 58, 30), *DateTime::from_fields(2024, 3, 1, 23, 59, 0),
                              *DateTime::from_fields(2024, 3, 1, 23, 59, 30),
                              *DateTime::from_fields(2024, 3, 2, 0, 5, 0)};
             t.total_epochs = 4;
             return t;
         }(), 1, 0, "Time gaps: 23:59:30\u219200:05:00 (330s)"},
    };
    for (const auto& c : cases) {
        auto v = qc_issues(c.t, "en");
        const QualityIssue* g = issue(v, "EPOCH_GAP");
        const QualityIssue* d = issue(v, "EPOCH_DUPLICATE");
        // A missing issue counts as 0, so cases expecting nothing pass only when no record is
        // made.
        EXPECT_EQ(g ? g->count : 0, c.gaps) << c.name;
        EXPECT_EQ(d ? d->count : 0, c.dups) << c.name;
        if (g) {
            EXPECT_EQ(g->detail, c.gap_text) << c.name;
            EXPECT_EQ(g->level, "warning");
            // The gap record is "out of" all epochs, not out of the steps.
            EXPECT_EQ(g->total, c.t.total_epochs);
        }
        if (d) {
            EXPECT_EQ(d->detail, "Duplicate epochs (same timestamp)");
        }
    }
}

TEST(QualityScanIssues, SatelliteRecordsTextsAndOrder) {
    QcTallies t;
    t.total_epochs = 20;
    t.special_epochs = 1;
    // Steps 30, 30, 0, 90: the repeated 60 is a duplicate and the 90 s step a gap.
    t.epoch_times = timed({0, 30, 60, 60, 150}).epoch_times;  // one duplicate, one gap
    // E11 has 2 weak epochs of 20 (10.0 %, reported); G07 has 1 of 20 (5.0 %, not reported).
    t.sats = {{"E11", {20, 0, 0, 0, 0, 0, 2, 0}},
              {"G05", {20, 1, 0, 0, 1, 0, 0, 0}},
              {"G07", {20, 0, 0, 0, 0, 0, 1, 0}},   // 5.0 %: not reported
              {"X01", {3, 0, 0, 2, 0, 0, 0, 0}},
              {"Z01", {4, 0, 0, 0, 0, 0, 0, 0}}};   // present only: nothing
    auto v = qc_issues(t, "en");
    std::vector<std::string> order;
    // Epoch-wide records have an empty sat, hence the double space; the order runs errors,
    // warnings, info, and within a level epoch-wide records before satellite records sorted by id.
    for (const auto& i : v) order.push_back(i.level + " " + i.sat + " " + i.code);
    EXPECT_EQ(order, (std::vector<std::string>{"error  EPOCH_DUPLICATE", "error G05 FIELD_OVERFLOW",
                                               "error X01 PR_OUT_OF_RANGE", "warning  EPOCH_GAP",
                                               "warning E11 SNR_LOW", "warning G05 PR_ZERO", "info  EPOCH_FLAG"}));
    EXPECT_EQ(v[4].detail, "SNR < 20 dBHz (10.0% of epochs) \u2014 weak signal \u2014 2 epoch(s) with anomaly");
    // The system is the satellite id's first letter; epoch-wide records leave it empty.
    EXPECT_EQ(v[4].sys, "E");
    EXPECT_EQ(v[4].sat_present, 20);
    EXPECT_EQ(v[2].detail,
              "Pseudo-range outside physical range [15000 \u2013 50000 km] \u2014 2 epoch(s) with anomaly");
    EXPECT_EQ(v[6].detail, "Epochs with flag \u2260 0 (kinematic or special event)");
    EXPECT_EQ(v[6].count, 1);
    EXPECT_EQ(v[0].sys, "");

    // The language is the one given when the scan starts, whatever the interface uses meanwhile.
    const std::string before = settings::current_lang();
    // The interface language is set to English while French is requested, proving qc_issues uses
    // its argument.
    settings::set_lang("en");
    auto fr = qc_issues(t, "fr");
    settings::set_lang(before);
    EXPECT_EQ(fr[4].detail,
              "SNR < 20 dBHz (10.0% des \u00e9poques) \u2014 signal faible \u2014 2 \u00e9poque(s) en anomalie");

    // A satellite with every tally gives seven records, errors first.
    QcTallies all;
    all.total_epochs = 10;
    // Every tally but presence is 1, giving seven records; DOPPLER_LARGE at index 3 shows four
    // error codes precede the warnings.
    all.sats = {{"G01", {10, 1, 1, 1, 1, 1, 1, 1}}};
    auto seven = qc_issues(all, "en");
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_EQ(seven[0].code, "FIELD_OVERFLOW");
    EXPECT_EQ(seven[3].code, "DOPPLER_LARGE");
    EXPECT_EQ(seven[6].code, "SNR_LOW");

    // With no epoch at all no signal-strength record is made.
    QcTallies zero;
    // With zero present epochs no percentage can be formed, so even 50 weak-signal epochs give no
    // record.
    zero.sats = {{"G01", {0, 0, 0, 0, 0, 0, 50, 0}}};
    EXPECT_TRUE(qc_issues(zero, "en").empty());
}

TEST(QualityScanIssues, EventEpochsTakeNoPartInGapsAndDuplicates) {
    Scan s;
    s.header = {hl("G    1 C1C", "SYS / # / OBS TYPES"), hl("    30.000", "INTERVAL")};
    // The flag 4 event shares the first epoch's time and its COMMENT line is skipped; were the
    // event included, it would make a duplicate.
    s.data = {epoch3(0), obs("G01", {"20000000.000"}), epoch3(0, 4, 1), "COMMENT\n", epoch3(30),
              obs("G01", {"20000000.000"})};
    std::vector<std::string_view> h(s.header.begin(), s.header.end()), d(s.data.begin(), s.data.end());
    QualityScanResult r = run_qc(h, d, 3.04, "en");
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].code, "EPOCH_FLAG");
    EXPECT_EQ(r.issues[0].total, 2);  // "out of" the observation epochs
    EXPECT_EQ(r.total_epochs, 2);
    // sat_counts is keyed by system letter, then by satellite id.
    EXPECT_EQ(r.sat_counts.at('G').at("G01"), 2);
}

namespace {

// Loads the whole file into memory, then scans it with English texts.
QualityScanResult scan_file(const std::filesystem::path& p) {
    RinexFile f = load_rinex_file(p);
    return run_qc(f.header_lines, f.data_lines, f.version, "en");
}

}  // namespace

TEST(QualityScanRealFiles, LargeGapsFlagsAndCleanFiles) {
    // Both files hold long pauses between epochs, so each must report a gap with the usual text.
    for (const char* name : {"KOSG0010.95O", "rovn0010.21o"}) {
        auto r = scan_file(kelvora::testing::shared_data(std::string("rinex/") + name));
        const QualityIssue* g = issue(r.issues, "EPOCH_GAP");
        ASSERT_TRUE(g) << name;
        EXPECT_GT(g->count, 0) << name;
        EXPECT_EQ(g->detail.rfind("Time gaps: ", 0), 0u) << name;
        EXPECT_GT(r.total_epochs, 0) << name;
    }
    auto bad = scan_file(kelvora::testing::shared_data("rinex/BadEpochFlag.06o"));
    const QualityIssue* f = issue(bad.issues, "EPOCH_FLAG");
    ASSERT_TRUE(f);
    EXPECT_GT(f->count, 0);

    // Files expected to produce no issue at all but still list satellites.
    for (const char* name : {"GRAS00FRA_R_20223151700_15M_01S_MO.rnx", "pdel0010.21o", "07590920.05o"}) {
        auto r = scan_file(kelvora::testing::shared_data(std::string("rinex/") + name));
        // The streamed message, and front() with it, is only evaluated when the expectation fails,
        // that is when issues is non-empty.
        EXPECT_TRUE(r.issues.empty()) << name << ": " << r.issues.front().code;
        EXPECT_FALSE(r.sat_counts.empty()) << name;
    }
}
