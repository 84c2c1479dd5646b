// Signal presence from header and body, and the signal scan on the real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/text.hpp"
#include "engine/constellations_v2.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/rinex_file.hpp"
#include "engine/signal_presence.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

// Header line: the value left-aligned in 60 columns, then the label from column 61.
std::string hl(std::string_view value, std::string_view label) { return ljust(value, 60) + std::string(label) + "\n"; }
const std::string V3 = hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
const std::string V2 = hl("     2.11           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
const std::string END = hl("", "END OF HEADER");

// A presence map as text: "G{L1C,L2W} E{}" in map order.
std::string text(const SignalPresence& p) {
    // Systems print in the order the presence holds them and codes in set order, with braces even
    // for an empty set.
    std::string s;
    for (const SystemSignals& sys : p.systems) {
        s += (s.empty() ? "" : " ") + sys.system + "{";
        bool first = true;
        for (const std::string& code : sys.signals) s += (first ? "" : ",") + code, first = false;
        s += "}";
    }
    return s;
}

std::string presence(const std::vector<std::string>& header, const std::vector<std::string>& body) {
    return text(parse_phase_shifts(Lines::from_texts(header), Lines::from_texts(body)));
}

// Each observation takes 16 columns: the value right-aligned in 14, then two blank columns.
std::string field(std::string_view v) { return rjust(v, 14) + "  "; }
const std::string V3_EPOCH = "> 2021 01 01 00 00  0.0000000  0  2\n";
// Flag 0, count 2, and the fields G01 and R02 from column 33.
const std::string V2_EPOCH_GR = " 21  1  1  0  0  0.0000000  0  2G01R02\n";

TEST(SignalPresence, VersionLineDecidesTheLayout) {
    struct Case {
        std::string name;
        std::vector<std::string> header;
        double version;
    };
    // The version comes from the first RINEX VERSION / TYPE line. It is 2.0 when there is no such
    // line, when the number is blank or when that first line is unreadable. A bare "3" reads as
    // 3.0.
    const Case cases[] = {
        {"no version line", {END}, 2.0},
        {"blank number", {hl("                   OBSERVATION DATA", "RINEX VERSION / TYPE"), END}, 2.0},
        {"only the first version line is read", {hl("  x", "RINEX VERSION / TYPE"), V3, END}, 2.0},
        {"3.05", {hl("     3.05", "RINEX VERSION / TYPE"), END}, 3.05},
        {"4.02", {hl("4.02", "RINEX VERSION / TYPE"), END}, 4.02},
        {"plain 3", {hl("        3", "RINEX VERSION / TYPE"), END}, 3.0},
        {"2.11", {V2, END}, 2.11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signal_scan_plan(Lines::from_texts(c.header)).version, c.version);
    }
    // A 3.04 file without a readable version takes the RINEX 2 path: its RINEX 3 lines are not read.
    EXPECT_EQ(presence({hl("G L1C", "SYS / PHASE SHIFT"), END}, {}), "");
}

TEST(SignalPresence, Rinex3ObsTypeMap) {
    // A continuation before any system is dropped, the count 99 does not bound reading, and the G
    // continuation line extends G to sixteen codes.
    const std::vector<std::string> h = {
        V3, hl("       C9X", "SYS / # / OBS TYPES"),
        hl("G   99 C1C L1C D1C S1C C2W L2W D2W S2W C5Q L5Q D5Q S5Q C1W", "SYS / # / OBS TYPES"),
        hl("       L1W D1W S1W", "SYS / # / OBS TYPES"), hl("E    1 C1C", "SYS / # / OBS TYPES"),
        "       L5Q                                        SYS / # / OBS TYPES\n", END};
    const ObsTypeMap map = signal_scan_plan(Lines::from_texts(h)).obs_type_map;
    const std::vector<std::string> g = {"C1C", "L1C", "D1C", "S1C", "C2W", "L2W", "D2W", "S2W",
                                        "C5Q", "L5Q", "D5Q", "S5Q", "C1W", "L1W", "D1W", "S1W"};
    EXPECT_EQ(map, (ObsTypeMap{{"G", g}, {"E", {"C1C"}}}));  // a line of 60 columns or fewer has no label
}

// The presence joins the phase-shift systems, in header order, with the body-only systems after
// them. With no phase-shift lines, the body alone decides which obs-type codes hold values.
TEST(SignalPresence, Rinex3PhaseShiftsUnitedWithTheBody) {
    const std::string obs_g = hl("G    3 C1C L1C L2W", "SYS / # / OBS TYPES");
    const std::string obs_e = hl("E    1 L5Q", "SYS / # / OBS TYPES");
    const std::string ps_g1 = hl("G L1C  0.00000", "SYS / PHASE SHIFT"), ps_g2 = hl("G L2W -0.25000", "SYS / PHASE SHIFT");
    const std::vector<std::string> body = {V3_EPOCH, "G01" + field("1.0") + field("2.0") + "\n", "E01" + field("3.0") + "\n"};
    struct Case {
        std::string name;
        std::vector<std::string> header, body;
        std::string expected;
    };
    // In the obs-types-only case G01 fills only its first two fields, so L2W is left out and G
    // gets C1C and L1C.
    const Case cases[] = {
        {"a system named without a code", {V3, hl("G", "SYS / PHASE SHIFT"), END}, {}, "G{}"},
        {"obs types alone, empty body", {V3, obs_g, END}, {}, ""},
        {"obs types alone with a body: what the body holds", {V3, obs_g, obs_e, END}, body, "E{L5Q} G{C1C,L1C}"},
        {"union, body systems after the phase-shift ones",
         {V3, obs_g, obs_e, ps_g1, ps_g2, END}, {V3_EPOCH, "G01" + field("") + field("2.0") + "\n", "E01" + field("3.0") + "\n"},
         "G{L1C,L2W} E{L5Q}"},
        {"continuation with a code adds to the current system; one without adds nothing",
         {V3, hl("R", "SYS / PHASE SHIFT"), hl("  L1P", "SYS / PHASE SHIFT"), hl("           R01 R02", "SYS / PHASE SHIFT"), END},
         {}, "R{L1P}"},
        {"no obs types: the phase-shift codes drive the scan",
         {V3, hl("G L1C", "SYS / PHASE SHIFT"), hl("G L2W", "SYS / PHASE SHIFT"), END},
         {V3_EPOCH, "G01" + field("") + field("5") + "\n", "E01" + field("3.0") + "\n"}, "G{L1C,L2W}"},
        {"neither: nothing found", {V3, END}, body, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(presence(c.header, c.body), c.expected);
    }
}

// RINEX 2 codes are mapped per system to RINEX 3 signals, for example L1 to L1C and L2 to L2P for
// GPS. The header alone yields every system of the table. A body keeps only the systems its epoch
// lines name, narrowed to the codes that hold values wherever a record has any.
TEST(SignalPresence, Rinex2HeaderSignalsConfirmedByTheBody) {
    const std::string types = hl("     4    L1    L2    C1    P2", "# / TYPES OF OBSERV");
    const std::vector<std::string> h = {V2, types, END};
    struct Case {
        std::string name;
        std::vector<std::string> header, body;
        std::string expected;
    };
    const Case cases[] = {
        {"empty body: every system of the table", h, {},
         "G{L1C,L2P} R{L1C,L2P} E{L1C} C{L1I} J{L1C} S{L1C}"},
        {"body systems only; G narrowed to its values, R without values keeps its set",
         h, {V2_EPOCH_GR, field("1") + "\n", "\n"}, "G{L1C} R{L1C,L2P}"},
        {"a body whose epoch lines name no system", h, {"not an epoch\n"}, ""},
        {"no types line", {V2, END}, {V2_EPOCH_GR, field("1") + "\n", "\n"}, ""},
        {"nine codes a line, continuation lines read, count never read",
         {V2, hl("    99    L1", "# / TYPES OF OBSERV"), hl("                P1", "# / TYPES OF OBSERV"), END}, {},
         "G{L1C,L1P} R{L1C,L1P} E{L1C} C{L1I} J{L1C} S{L1C}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(presence(c.header, c.body), c.expected);
    }
}

TEST(SignalPresence, FromCounts) {
    // Signals with a count of zero are left out, and a system with none left is absent.
    EXPECT_EQ(text(signals_present_set({{{"G", "L1C"}, 5}, {{"G", "L2W"}, 0}, {{"R", "L1C"}, 0}})), "G{L1C}");
    EXPECT_EQ(text(signals_present_set({})), "");
}

// --- Real files ---------------------------------------------------------------------------------------

// An independent count of the signals that carry values: every record of every observation epoch read
// field by field from a copy padded to full width.
bool looks_numeric(std::string_view v) {
    // Accepts text made only of digits, '.', '+', '-', 'e' and 'E' with at least one digit. For
    // example, "-0.25" and "1e5" pass, while "." and blank text fail.
    v = trim(v);
    if (v.empty()) return false;
    bool digit = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return false;
    }
    return digit;
}

int digits_value(std::string_view s) {
    // Reads the trimmed text as decimal digits; blank text gives 0.
    int n = 0;
    for (char c : trim(s)) n = n * 10 + (c - '0');
    return n;
}

SignalCounts reference_counts(const RinexFile& f, double version, const ObsTypeMap& map) {
    // Counts, for each system and signal, the observation epochs in which at least one satellite
    // has a numeric value there. The epoch set holds each key once until close adds it, so a
    // signal seen by three satellites counts once.
    std::map<SignalKey, std::int64_t> counts;
    std::int64_t total = 0;
    std::set<SignalKey> epoch;
    auto close = [&] {
        for (const SignalKey& k : epoch) ++counts[k];
        epoch.clear();
    };
    const auto& lines = f.data_lines;
    if (version >= 3.0) {
        bool in_epoch = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line(strip_eol(lines[i]));
            if (line[0] == '>') {
                close();
                // The flag is column 32, with a blank read as 0. Flags 0 and 1 are observations
                // and count towards the total. Other flags skip their special records, whose
                // number is in columns 33 to 35, and the loop's ++i then moves onto the next line.
                int flag = line.size() > 31 && line[31] != ' ' ? line[31] - '0' : 0;
                in_epoch = flag < 2;
                if (in_epoch) ++total;
                else i += static_cast<std::size_t>(digits_value(col(line, 33, 35)));  // its special records
                continue;
            }
            // The system is the first column. Records of systems absent from the map, and lines
            // outside observation epochs, are skipped.
            auto it = map.find(line.substr(0, 1));
            if (!in_epoch || it == map.end()) continue;
            // Padding to 3 + 16 columns per code keeps every substr in range. For example, 4 codes
            // pad to 67 columns, with field k at 3 + 16k, 14 wide.
            line.resize(3 + 16 * it->second.size(), ' ');
            for (std::size_t k = 0; k < it->second.size(); ++k)
                if (looks_numeric(line.substr(3 + 16 * k, 14))) epoch.insert({line.substr(0, 1), it->second[k]});
        }
        close();
        return {counts, total};
    }
    // RINEX 2 keeps one code list for all systems, under "*".
    const std::vector<std::string>& codes = map.at("*");
    // There are five observations per line, so 8 codes need (8 + 4) / 5 = 2 lines per satellite.
    const std::size_t per_sat = (codes.size() + 4) / 5;
    for (std::size_t i = 0; i < lines.size();) {
        auto fn = _epoch_flag_n_v2(lines[i]);
        if (!fn) {
            ++i;
            continue;
        }
        // Flags 2 and up skip their n lines; a negative n skips only the epoch line.
        if (fn->flag >= 2) {
            i += 1 + static_cast<std::size_t>(std::max(0, fn->n));
            continue;
        }
        ++total;
        std::string sats;
        for (int s = 0; s < fn->n; ++s) {
            // Every twelfth satellite moves to the next continuation line.
            if (s > 0 && s % 12 == 0) ++i;
            std::string l = ljust(strip_eol(i < lines.size() ? lines[i] : ""), 80);
            // The letter sits at index 32 + 3(s % 12), from column 33 on. Padding to 80 makes a
            // letter past the line end a blank, and a blank is read as G.
            sats += l[32 + 3 * (s % 12)] == ' ' ? 'G' : l[32 + 3 * (s % 12)];
        }
        // Moves past the last list line onto the first record.
        ++i;
        for (char sys : sats) {
            std::string flat;
            // Padding each of the per_sat lines to 80 columns and joining them puts code k at
            // offset 16k, since five codes of 16 columns fill exactly one line.
            for (std::size_t j = 0; j < per_sat; ++j, ++i) flat += ljust(strip_eol(i < lines.size() ? lines[i] : ""), 80);
            // One RINEX 2 code can map to signals of several systems; only those of this
            // satellite's system count.
            for (std::size_t k = 0; k < codes.size(); ++k)
                if (looks_numeric(flat.substr(16 * k, 14)))
                    for (const SystemSignal& p : rinex2_to_v3(codes[k]))
                        if (p.system == sys) epoch.insert({std::string(1, sys), std::string(p.signal)});
        }
        close();
    }
    return {counts, total};
}

// For every shared file, the single scan must match three things: the reference count, the
// separate body detection and, for RINEX 2, the constellation detection. The presence built from
// the scan must also equal the one parsed from header and body.
TEST(SignalScanRealFiles, SignalsAreTheCodesThatCarryValues) {
    testing::TempDir tmp;
    const auto files = testing::shared_rinex_files(tmp.path());
    ASSERT_GE(files.size(), 20u);
    std::map<std::string, BodySignalScan> scans;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const RinexFile f = load_rinex_file(path);
        const SignalScanPlan plan = signal_scan_plan(f.header_lines);
        const BodySignalScan scan = scan_body_signals(f.data_lines, plan.version, plan.obs_type_map);
        EXPECT_EQ(scan.signals, reference_counts(f, plan.version, plan.obs_type_map));
        EXPECT_EQ(scan.signals, detect_signals_from_body(f.data_lines, plan.version, plan.obs_type_map));
        if (plan.version < 3.0) {
            EXPECT_EQ(scan.constellations_v2, detect_constellations_v2(f.data_lines));
        }
        EXPECT_EQ(signal_presence(f.header_lines, scan), parse_phase_shifts(f.header_lines, f.data_lines));
        scans[path.filename().string()] = scan;
    }
    // Checked by hand against the files.
    auto signals_of = [&](const std::string& file, const std::string& sys) {
        std::string s;
        for (const auto& [key, n] : scans.at(file).signals.counts)
            if (key.first == sys) s += key.second + "=" + std::to_string(n) + " ";
        return s;
    };
    // A phone: code, Doppler and strength, no phase; QZSS declared but never observed.
    EXPECT_EQ(scans.at("GEOP092I.24o").signals.total_epochs, 599);
    EXPECT_EQ(signals_of("GEOP092I.24o", "G"), "C1C=599 C5Q=599 D1C=599 D5Q=599 S1C=599 S5Q=599 ");
    EXPECT_EQ(signals_of("GEOP092I.24o", "J"), "");
    EXPECT_EQ(signals_of("GEOP092I.24o", "C"), "C2I=599 D2I=599 S2I=599 ");
    // RINEX 2 with GLONASS seen in one epoch and Galileo in two of six.
    EXPECT_EQ(scans.at("mixed211.05o").signals.total_epochs, 6);
    EXPECT_EQ(signals_of("mixed211.05o", "R"), "L1C=1 L1P=1 ");
    EXPECT_EQ(signals_of("mixed211.05o", "E"), "L1C=2 L5I=2 ");
    EXPECT_EQ(signals_of("delf0010.21o", "G"), "L1C=105 L1P=105 L2P=105 ");
    // The header says SBAS, the satellites are GPS; the epoch of flag 9 is passed over.
    EXPECT_EQ(scans.at("BadEpochFlag.06o").signals.total_epochs, 5);
    const RinexFile bad = load_rinex_file(testing::shared_data("rinex/BadEpochFlag.06o"));
    EXPECT_EQ(text(parse_phase_shifts(bad.header_lines, bad.data_lines)), "G{L1C,L1P,L2C,L2P}");
}

}  // namespace
}  // namespace kelvora::engine
