// Body signal scan (both layouts), the RINEX 2 constellation finder and the RINEX2_TO_V3 table.
#include <gtest/gtest.h>

#include "base/text.hpp"
#include "engine/constellations_v2.hpp"
#include "engine/lines.hpp"
#include "engine/signal_scan.hpp"

namespace kelvora::engine {
namespace {

// A 16-column observation field: the value right-aligned in 14 columns, then the two digits.
std::string f(std::string_view value, char lli = ' ', char ssi = ' ') {
    // f("1.0") is eleven blanks, "1.0" and two blank digit columns. f("", '1', '5') fills only the
    // two digit columns, which the cases treat as no value.
    return rjust(value, 14) + lli + ssi;
}
// A field with neither value nor digits, used to leave a code's position empty so that a later
// field lines up with its code.
const std::string BLANK(16, ' ');

// The time, with "> ", is padded to 29 columns, so the flag falls in column 32 and the satellite
// count in columns 33-35; the default time already fills those 29 columns.
std::string v3_epoch(int flag, int n, std::string_view time = "2021 01 01 00 00  0.0000000") {
    std::string l = "> ";
    l += time;
    return ljust(l, 29) + rjust(std::to_string(flag), 3) + rjust(std::to_string(n), 3) + "\n";
}
// The satellite id takes three columns, so field k of the record starts at column 4 + 16 (k - 1).
std::string rec(std::string_view sat, std::initializer_list<std::string> fields) {
    std::string l(sat);
    for (const std::string& x : fields) l += x;
    return l + "\n";
}
// A RINEX 2 epoch line with its count field as given and the satellite list.
std::string v2_epoch(std::string_view count, std::string_view sats, int flag = 0, std::string_view minute = " 0") {
    // The fixed text and the two-column minute fill columns 1-15 and the seconds reach column 28,
    // so the flag is column 29, the count is columns 30-32 and the satellite list starts at column
    // 33. The minute argument lets a second epoch carry a different time.
    std::string l = " 21  1  1  0 ";
    l += minute;
    l += "  0.0000000  ";
    l += std::to_string(flag);
    l += rjust(count, 3);
    l += sats;
    return l + "\n";
}

// Twelve GPS satellite fields "G 1" ... "G12".
std::string twelve_gps() {
    std::string s;
    // Adding the char 'G' to the padded number yields a string, so "G 1" keeps its blank. Twelve
    // 3-column entries fill columns 33-68 of an epoch line.
    for (int k = 1; k <= 12; ++k) s += 'G' + rjust(std::to_string(k), 2);
    return s;
}

using Counts = std::map<SignalKey, std::int64_t>;

struct ScanCase {
    std::string name;
    std::vector<std::string> body;
    Counts counts;
    std::int64_t total;
};

void run_cases(const std::vector<ScanCase>& cases, double version, const ObsTypeMap& map) {
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines body = Lines::from_texts(c.body);
        const SignalCounts got = detect_signals_from_body(body, version, map);
        EXPECT_EQ(got.counts, c.counts);
        EXPECT_EQ(got.total_epochs, c.total);
        // The one-pass scan of the window gives the same counts.
        EXPECT_EQ(scan_body_signals(body, version, map).signals, got);
    }
}

TEST(SignalScan, Rinex3ValuesEpochsAndEvents) {
    // In RINEX 3 the keys are the listed codes themselves, so a value under G's second code counts
    // as {"G", "L1C"}.
    const ObsTypeMap map = {{"G", {"C1C", "L1C", "S1C", "L1C"}}, {"E", {"C1C", "L5Q"}}};
    std::vector<std::string> ten;
    ten.push_back(v3_epoch(0, 10));
    // Every satellite has a value under L1C, yet the expected count is 1, because a key goes up
    // once per epoch and not once per satellite.
    for (int s = 1; s <= 10; ++s) ten.push_back(rec('G' + rjust(std::to_string(s), 2), {BLANK, f("1.000")}));
    // In the event case, the flag 0 epoch counts G01's C1C. The flag 4 epoch declares two records,
    // E01 and G02, which are hidden, and G03's S1C value after them is not counted. The undated
    // ">" line hides E04, the flag 1 epoch counts E05's L5Q and the last epoch counts G06's C1C.
    // That gives G C1C 2, E L5Q 1 and 3 epochs.
    const std::vector<ScanCase> cases = {
        {"zero is a value; blank, digits alone and text are not",
         {v3_epoch(0, 1), rec("G01", {f("0.000"), f("", '1', '5'), f("abc")})}, {{{"G", "C1C"}, 1}}, 1},
        {"ten satellites count once", ten, {{{"G", "L1C"}, 1}}, 1},
        {"records before the first epoch, unknown systems and short lines add nothing; the last epoch counts",
         {rec("G01", {f("1.0")}), v3_epoch(0, 2), rec("X01", {f("1.0")}), "G02\n", rec("E03", {BLANK, f("2.0")})},
         {{{"E", "L5Q"}, 1}}, 1},
        {"a value only in the strength digits of the last field is absent", {v3_epoch(0, 1), rec("E01", {BLANK, f("", ' ', '7')})}, {}, 1},
        {"events close the epoch and hide their records, dated or not",
         {v3_epoch(0, 1), rec("G01", {f("1.0")}), v3_epoch(4, 2), rec("E01", {f("1.0")}), rec("G02", {BLANK, f("1")}),
          rec("G03", {BLANK, BLANK, f("9")}), ljust(">", 29) + "  3  1\n", rec("E04", {BLANK, f("5")}),
          v3_epoch(1, 1), rec("E05", {BLANK, f("-3.5")}), v3_epoch(0, 1), rec("G06", {f("1.0")})},
         {{{"G", "C1C"}, 2}, {{"E", "L5Q"}, 1}}, 3},
        {"nan and inf read as numbers", {v3_epoch(0, 1), rec("G01", {f("nan"), f("-INF")})},
         {{{"G", "C1C"}, 1}, {{"G", "L1C"}, 1}}, 1},
        {"a line end is not part of the field", {v3_epoch(0, 1), rec("G01", {f("1.0")}).insert(19, "   \r")}, {{{"G", "C1C"}, 1}}, 1},
    };
    run_cases(cases, 3.04, map);
    run_cases({{"empty map: epochs only", {v3_epoch(0, 1), rec("G01", {f("1")}), v3_epoch(0, 1)}, {}, 2}}, 3.04, {});
}

TEST(SignalScan, Rinex2RecordsSatelliteListsAndEvents) {
    // Five 16-column codes fill exactly 80 columns, so each satellite's record is one line, and
    // the "*" codes are read for every system.
    const ObsTypeMap five = {{"*", {"C1", "L1", "D1", "S1", "P2"}}};
    // Values for C1, L1, D1 and S1 only; the line ends before the fifth field, so P2 reads as
    // absent.
    const std::string values4 = f("1") + f("2") + f("3") + f("4") + "\n";
    const std::string twelve_g = twelve_gps();
    // In the first case, G05 counts G L1C, E11 has only P2, which maps to no E signal, and " 12"
    // counts G L2P. The flag 1 epoch one minute later adds R L1C, for 2 epochs. In the
    // 14-satellite case, the thirteen blank lines after the continuation are the records of G
    // 1-G12 and E01, so f("1") is E02's C1.
    const std::vector<ScanCase> cases = {
        {"one key per epoch and system; E has no P2 signal; blank letter is GPS",
         {v2_epoch("3", "G05E11 12"), values4, BLANK + BLANK + BLANK + BLANK + f("5") + "\n",
          BLANK + BLANK + BLANK + BLANK + f("5") + "\n", v2_epoch("1", "R07", 1, " 1"), f("9") + "\n"},
         {{{"G", "L1C"}, 1}, {{"G", "L2P"}, 1}, {{"R", "L1C"}, 1}}, 2},
        {"14 satellites: the list goes on in columns 33-68 of the next line",
         {v2_epoch("14", twelve_g), std::string(32, ' ') + "E01E02\n", "\n", "\n", "\n", "\n", "\n", "\n", "\n", "\n",
          "\n", "\n", "\n", "\n", "\n", f("1") + "\n"},
         {{{"E", "L1C"}, 1}}, 1},
        {"unreadable count: the epoch counts, its records are passed over one by one",
         {v2_epoch(" x", "G01"), values4, v2_epoch("1", "G01", 0, " 1"), BLANK + BLANK + BLANK + f("1") + "\n"},
         {{{"G", "L1C"}, 1}}, 2},
        {"a dated event hides its records, even one that reads as an epoch",
         {v2_epoch("3", "", 4), v2_epoch("1", "G01"), values4, "comment\n", v2_epoch("1", "R01", 0, " 1"), values4},
         {{{"R", "L1C"}, 1}}, 1},
        {"an undated event line is no epoch line: its records are read one by one",
         {std::string(28, ' ') + "4  2\n", v2_epoch("1", "G01"), values4}, {{{"G", "L1C"}, 1}}, 1},
        {"the body ends inside a satellite list: no records", {v2_epoch("14", twelve_g)}, {}, 1},
    };
    run_cases(cases, 2.11, five);
    run_cases({{"unknown codes stand for nothing", {v2_epoch("1", "G01"), f("1") + f("2") + "\n"}, {{{"G", "L1C"}, 1}}, 1}},
              2.11, {{"*", {"XX", "C1"}}});
    // Unlike RINEX 3 with an empty map, a "*" entry with no codes or a map without "*" reads
    // nothing, not even the epoch, so the total is 0.
    run_cases({{"no codes: nothing read", {v2_epoch("1", "G01"), values4}, {}, 0}}, 2.11, {{"*", {}}});
    run_cases({{"no * entry: nothing read", {v2_epoch("1", "G01"), values4}, {}, 0}}, 2.11, {{"G", {"C1"}}});
}

TEST(SignalScan, Rinex2RecordsOfTwoLines) {
    // Seven codes: two lines a satellite, the sixth code in columns 1-14 of the second line. Each line reads as
    // if filled with blanks to 80 columns; a longer first line shifts the fields of the second.
    const ObsTypeMap seven = {{"*", {"C1", "L1", "D1", "S1", "P1", "C2", "L2"}}};
    // After the 82-column first line the second line starts two columns late. "xx3.456" fills C2's
    // value columns and reads as no number, while the right-justified "7.5" lands exactly in L2's,
    // giving G L2P.
    const std::string second = ljust("3.456", 14) + rjust("7.5", 14) + "\n";
    const std::vector<ScanCase> cases = {
        {"sixth code on the second line", {v2_epoch("1", "G01"), "\n", f("3.456") + "\n"}, {{{"G", "L2C"}, 1}}, 1},
        {"a first line of 82 columns shifts the second by two",
         {v2_epoch("1", "G01"), std::string(80, ' ') + "xx\n", second}, {{{"G", "L2P"}, 1}}, 1},
        {"the body ends inside a record group: missing lines are blank",
         {v2_epoch("2", "G01R01"), f("1.0") + "\n", "\n", f("2.0") + "\n"}, {{{"G", "L1C"}, 1}, {{"R", "L1C"}, 1}}, 1},
    };
    run_cases(cases, 2.11, seven);
}

TEST(SignalScan, Rinex2ToV3Table) {
    ASSERT_EQ(RINEX2_TO_V3.size(), 26u);
    // Joins each mapped pair as "system:signal " in table order, so the expected strings also fix
    // that order; a code missing from the table, such as C3, gives "".
    auto text = [](std::string_view code) {
        std::string s;
        for (const SystemSignal& p : rinex2_to_v3(code)) {
            s += p.system;
            s += ':';
            s += p.signal;
            s += ' ';
        }
        return s;
    };
    EXPECT_EQ(text("C1"), "G:L1C R:L1C E:L1C C:L1I J:L1C S:L1C ");
    EXPECT_EQ(text("C2"), "G:L2C R:L2C ");
    EXPECT_EQ(text("L2"), "G:L2P R:L2P ");
    EXPECT_EQ(text("D5"), "G:L5I E:L5I J:L5I ");
    EXPECT_EQ(text("S6"), "E:L6C J:L6S C:L6I ");
    EXPECT_EQ(text("L8"), "E:L8I ");
    EXPECT_EQ(text("P1"), "G:L1P R:L1P ");
    EXPECT_EQ(text("C3"), "");
    for (const Rinex2Mapping& m : RINEX2_TO_V3) {  // at most one pair per system in every list
        std::set<char> systems;
        for (const SystemSignal& p : m.signals()) EXPECT_TRUE(systems.insert(p.system).second) << m.code;
    }
}

TEST(ConstellationsV2, LettersOfTheEpochLines) {
    const std::string twelve_g = twelve_gps();
    const std::string epoch_like_r = v2_epoch("1", "R01");
    struct Case {
        std::string name;
        std::vector<std::string> body;
        std::string systems;
    };
    // "any line of that shape" holds only the count "  1" in columns 30-32 and " 07" from column
    // 33, whose blank letter reads as G. "abE01" puts letters in the count field, so no entry is
    // read. Each flag 4 line declares 2 records and so hides both R lines.
    const Case cases[] = {
        {"empty body", {}, ""},
        {"three systems", {v2_epoch("3", "G05R12E11")}, "EGR"},
        {"blank letters are GPS", {v2_epoch("2", " 05 12")}, "G"},
        {"fewer entries than declared", {v2_epoch("3", "R01")}, "R"},
        {"entries past the twelfth are not read", {v2_epoch("14", twelve_g), std::string(32, ' ') + "E01E02\n"}, "G"},
        {"letters in the count field", {" 21  1  1  0  0  0.0000000  0 abE01\n"}, ""},
        {"an event and its records add nothing",
         {v2_epoch("2", "", 4), epoch_like_r, epoch_like_r, v2_epoch("1", "E01")}, "E"},
        {"an event line padded to 80 columns",
         {ljust(strip_eol(v2_epoch("2", "", 4)), 80) + "\n", epoch_like_r, epoch_like_r, v2_epoch("1", "E01")}, "E"},
        {"power failure epochs are read", {v2_epoch("1", "J01", 1)}, "J"},
        {"any line of that shape is read", {ljust(" 12", 29) + "  1 07\n"}, "G"},
        {"lower case kept", {v2_epoch("1", "g01")}, "g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is a std::set, so letters come back sorted and once each, hence "EGR".
        const std::set<char> got = detect_constellations_v2(Lines::from_texts(c.body));
        EXPECT_EQ(std::string(got.begin(), got.end()), c.systems);
    }
}

}  // namespace
}  // namespace kelvora::engine
