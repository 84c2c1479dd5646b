// Header editor: program stamp, insertions and rewrites, removed constellations and signal comments.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "base/text.hpp"
#include "engine/header_editor.hpp"
#include "engine/rinex_file.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

// hl leaves the label unpadded, as lines in real files may be. built pads it to 20 as the editor
// does, so an expected line made with hl must have passed through unrebuilt.
std::string hl(std::string_view value, std::string_view label) { return ljust(value, 60) + std::string(label) + "\n"; }
// A line as the editor builds it: the label filled to 20 columns.
std::string built(std::string_view value, std::string_view label) { return ljust(value, 60) + ljust(label, 20) + "\n"; }

// A fixed clock makes the program stamp the same on every run.
const DateTime NOW = *DateTime::from_fields(2026, 3, 4, 5, 6, 7);
const std::string STAMP = built("File modified by Kelvora 2026-03-04 05:06:07", "COMMENT");
const std::string VERSION3 = hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
const std::string VERSION2 = hl("     2.11           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
const std::string PGM = hl("prog                agency              20210101 000000 UTC", "PGM / RUN BY / DATE");
const std::string NAME = hl("SITE", "MARKER NAME");
const std::string END = hl("", "END OF HEADER");
// A COMMENT with the stamp prefix but another date: the editor treats it as an earlier stamp.
const std::string OLD_STAMP = hl("File modified by Kelvora 2020-01-01 00:00:00", "COMMENT");
// A signal comment from an earlier edit. The editor drops these before writing its own.
const std::string OLD_SIG = hl("G-L2W Signal zeroed by Kelvora", "COMMENT");
std::string comment(std::string_view text) { return hl(text, "COMMENT"); }

// Runs edit_header with the fixed clock and returns plain strings for comparison.
std::vector<std::string> edit(const std::vector<std::string>& in, const EditSettings& cfg, double version = 3.04) {
    return edit_header(Lines::from_texts(in), cfg, version, [] { return NOW; }).to_strings();
}

// The output less the program stamps (their placement is tested on its own).
std::vector<std::string> edit_unstamped(const std::vector<std::string>& in, const EditSettings& cfg,
                                        double version = 3.04) {
    // Drops every line equal to the new stamp, so the other tests do not depend on where it goes.
    std::vector<std::string> out;
    for (std::string& l : edit(in, cfg, version))
        if (l != STAMP) out.push_back(std::move(l));
    return out;
}

TEST(HeaderEditor, ProgramStampPlacement) {
    struct Case {
        std::string name;
        std::vector<std::string> in, out;
    };
    const std::string c1 = comment("first"), c2 = comment("second");
    // The stamp goes before the fourth line unless an earlier stamp exists, in which case each
    // earlier stamp is replaced in place. A header of three lines gets none. Dropped signal
    // comments are removed before the fourth line is chosen, so in the fifth case the fourth line
    // becomes NAME yet no stamp is added.
    const Case cases[] = {
        {"inserted before the fourth line", {VERSION3, PGM, c1, NAME, END}, {VERSION3, PGM, c1, STAMP, NAME, END}},
        {"an earlier stamp is replaced where it stands, none added",
         {VERSION3, PGM, c1, NAME, OLD_STAMP, END}, {VERSION3, PGM, c1, NAME, STAMP, END}},
        {"two earlier stamps give two new ones",
         {VERSION3, OLD_STAMP, PGM, c1, OLD_STAMP, END}, {VERSION3, STAMP, PGM, c1, STAMP, END}},
        {"a header of three lines gets none", {VERSION3, PGM, END}, {VERSION3, PGM, END}},
        {"a fourth line that is an earlier signal comment: dropped, no stamp",
         {VERSION3, PGM, c1, OLD_SIG, NAME, END}, {VERSION3, PGM, c1, NAME, END}},
        {"earlier signal comments always go", {VERSION3, OLD_SIG, PGM, c1, OLD_SIG, c2, END},
         {VERSION3, PGM, STAMP, c1, c2, END}},
        {"the prefix counts only on a COMMENT line",
         {VERSION3, PGM, c1, hl("File modified by Kelvora", "MARKER NAME"), END},
         {VERSION3, PGM, c1, STAMP, hl("File modified by Kelvora", "MARKER NAME"), END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit(c.in, {}), c.out);
    }
    // 60 columns of value, 20 of label and the line feed.
    EXPECT_EQ(STAMP.size(), 81u);
    EXPECT_EQ(program_stamp_line(NOW), STAMP);
}

TEST(HeaderEditor, MarkerAntennaIntervalAndTimeInsertions) {
    const std::string number = hl("10001M001", "MARKER NUMBER"), type = hl("GEODETIC", "MARKER TYPE");
    const std::string ant = hl("A123                ANTTYPE         NONE", "ANT # / TYPE");
    const std::string delta = hl("        0.1000        0.0000        0.0000", "ANTENNA: DELTA H/E/N");
    const std::string interval = hl("    30.000", "INTERVAL");
    const std::string first = hl("  2021     1     1     0     0    0.0000000     GLO", "TIME OF FIRST OBS");
    const std::string last = hl("  2021     1     1    23    59   30.0000000     GPS", "TIME OF LAST OBS");
    const DateTime t1 = *DateTime::from_fields(2022, 2, 3, 4, 5, 6, 250000);
    const DateTime t2 = *DateTime::from_fields(2022, 2, 3, 5, 0, 0);
    // 250000 microseconds gives 6.2500000 seconds. An inserted time line has a blank time system,
    // while a rewritten one keeps its old one.
    const std::string new_first_blank = built("  2022     2     3     4     5    6.2500000        ", "TIME OF FIRST OBS");
    const std::string new_last_blank = built("  2022     2     3     5     0    0.0000000        ", "TIME OF LAST OBS");
    EditSettings numtype;
    numtype.marker_number = "N1";
    numtype.marker_type = "T1";
    EditSettings times;
    times.time_first = t1;
    times.time_last = t2;
    EditSettings only_last;
    only_last.time_last = t2;
    EditSettings only_first;
    only_first.time_first = t1;
    EditSettings zero_interval;
    zero_interval.interval = 0.0;
    EditSettings with_delta;
    // Delta values are written with four decimals in 14 columns: 1234567.00006 gives
    // "1234567.0001", -0.25 gives "-0.2500".
    with_delta.delta = Triple{1.5, -0.25, 1234567.00006};
    with_delta.xyz = Triple{1, 2, 3};
    EditSettings only_xyz;
    only_xyz.xyz = Triple{1, 2, 3};
    const std::string xyz_line = built("        1.0000        2.0000        3.0000", "APPROX POSITION XYZ");
    // Empty texts mean "leave as is", while a text of blanks is written as given.
    EditSettings empty_texts;
    empty_texts.marker_name = "";
    empty_texts.observer = "";
    empty_texts.ant_type = "";
    EditSettings blank_name;
    blank_name.marker_name = "   ";
    const std::string n1 = built("N1", "MARKER NUMBER"), t1_line = built("T1", "MARKER TYPE");
    struct Case {
        std::string name;
        EditSettings cfg;
        double version;
        std::vector<std::string> in, out;
    };
    // Marker number and type go after MARKER NAME, or rewrite lines already there. For 2.11 MARKER
    // TYPE is left alone. Position and delta go after the antenna line; without it the position
    // goes before the delta, and without both, before END. TIME OF LAST OBS is inserted only when
    // a TIME OF FIRST OBS line exists or is inserted.
    const Case cases[] = {
        {"number and type after the name", numtype, 3.04, {VERSION3, NAME, END}, {VERSION3, NAME, n1, t1_line, END}},
        {"type after an existing number, nothing after the name", numtype, 3.04, {VERSION3, NAME, number, END},
         {VERSION3, NAME, n1, t1_line, END}},
        {"existing type rewritten", numtype, 3.04, {VERSION3, NAME, number, type, END},
         {VERSION3, NAME, n1, t1_line, END}},
        {"no name, no number: nothing inserted", numtype, 3.04, {VERSION3, END}, {VERSION3, END}},
        {"marker type is RINEX 3 only", numtype, 2.11, {VERSION2, NAME, type, END}, {VERSION2, NAME, n1, type, END}},
        {"empty texts change nothing", empty_texts, 3.04, {VERSION3, NAME, ant, END}, {VERSION3, NAME, ant, END}},
        {"a text of blanks is given", blank_name, 3.04, {VERSION3, NAME, END}, {VERSION3, built("   ", "MARKER NAME"), END}},
        {"interval 0 rewrites", zero_interval, 3.04, {VERSION3, interval, END},
         {VERSION3, built("     0.000", "INTERVAL"), END}},
        {"interval 0 inserted before the end", zero_interval, 3.04, {VERSION3, NAME, END},
         {VERSION3, NAME, built("     0.000", "INTERVAL"), END}},
        {"position and delta inserted after the antenna, in this order", with_delta, 3.04, {VERSION3, ant, END},
         {VERSION3, ant, xyz_line, built("        1.5000       -0.2500  1234567.0001", "ANTENNA: DELTA H/E/N"), END}},
        {"no antenna line: the position goes before the delta", only_xyz, 3.04, {VERSION3, NAME, delta, END},
         {VERSION3, NAME, xyz_line, delta, END}},
        {"neither antenna nor delta: the position goes before the end", only_xyz, 3.04, {VERSION3, NAME, END},
         {VERSION3, NAME, xyz_line, END}},
        {"an existing position is rewritten, nothing inserted", only_xyz, 3.04,
         {VERSION3, ant, built("     0.0000        0.0000        0.0000", "APPROX POSITION XYZ"), END},
         {VERSION3, ant, xyz_line, END}},
        {"delta rewritten", with_delta, 3.04, {VERSION3, ant, delta, END},
         {VERSION3, ant, xyz_line, built("        1.5000       -0.2500  1234567.0001", "ANTENNA: DELTA H/E/N"), END}},
        {"first rewritten keeps its time system, last follows it with a blank one", times, 3.04,
         {VERSION3, first, END},
         {VERSION3, built("  2022     2     3     4     5    6.2500000     GLO", "TIME OF FIRST OBS"), new_last_blank, END}},
        {"only last given: first unchanged, last after it", only_last, 3.04, {VERSION3, first, END},
         {VERSION3, first, new_last_blank, END}},
        {"neither time line: both before the end, after an inserted interval", [&] {
             // Times with an interval too, showing that the inserted INTERVAL comes before both
             // inserted time lines.
             EditSettings c = times;
             c.interval = 30;
             return c;
         }(),
         3.04, {VERSION3, NAME, END}, {VERSION3, NAME, built("    30.000", "INTERVAL"), new_first_blank, new_last_blank, END}},
        {"neither time line, only last given: written nowhere", only_last, 3.04, {VERSION3, NAME, END},
         {VERSION3, NAME, END}},
        {"last exists, first missing: first just before the end", only_first, 3.04, {VERSION3, last, NAME, END},
         {VERSION3, last, NAME, new_first_blank, END}},
        {"last rewritten keeps its time system", times, 3.04, {VERSION3, first, last, END},
         {VERSION3, built("  2022     2     3     4     5    6.2500000     GLO", "TIME OF FIRST OBS"),
          built("  2022     2     3     5     0    0.0000000     GPS", "TIME OF LAST OBS"), END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit_unstamped(c.in, c.cfg, c.version), c.out);
    }
}

TEST(HeaderEditor, ObserverReceiverAntennaFields) {
    const std::string obs = hl("OLD OBSERVER        OLD AGENCY          EXTRA PART OF LINE", "OBSERVER / AGENCY");
    const std::string rec = hl("R1                  RTYPE               1.0", "REC # / TYPE / VERS");
    const std::string ant = hl("A1                  ATYPE               SERIAL-TAIL", "ANT # / TYPE");
    struct Case {
        std::string name;
        EditSettings cfg;
        std::string in, out;
    };
    // Builds settings from a callback that fills only the fields under test.
    auto cfg = [](auto fill) {
        EditSettings c;
        fill(c);
        return c;
    };
    const std::string a40(40, 'A'), a25(25, 'B');
    // Agency writes columns 21-60 in full, so any old agency text there is cleared. Observer
    // writes columns 1-20 and leaves 21-60 as they were. Each non-ASCII code point becomes one
    // "?", so 40 "é" (80 bytes) fill exactly 40 columns and the label stays at column 61.
    // Rewriting the antenna number blanks columns 41-60.
    const Case cases[] = {
        {"agency of 40 fills columns 21-60", cfg([&](EditSettings& c) { c.agency = a40; }), obs,
         built("OLD OBSERVER        " + a40, "OBSERVER / AGENCY")},
        {"agency of 25 replaces the whole old agency", cfg([&](EditSettings& c) { c.agency = a25; }), obs,
         built("OLD OBSERVER        " + a25, "OBSERVER / AGENCY")},
        {"a short agency keeps nothing of a long old one",
         cfg([&](EditSettings& c) { c.agency = "Audit Agency Ltd"; }),
         hl("SURVEYOR            Republicki Geodetski Zavod", "OBSERVER / AGENCY"),
         built("SURVEYOR            Audit Agency Ltd", "OBSERVER / AGENCY")},
        {"observer alone keeps the old columns 21-60 as they are", cfg([](EditSettings& c) { c.observer = "ME"; }),
         hl(ljust("  OLD OBS", 20) + ljust("   OLD AG", 20) + "  EXTRA", "OBSERVER / AGENCY"),
         built(ljust("ME", 20) + ljust("   OLD AG", 20) + "  EXTRA", "OBSERVER / AGENCY")},
        {"typed UTF-8 counts code points and becomes ?",
         cfg([](EditSettings& c) { c.observer = "J\xc3\xa9r\xc3\xb4me \xf0\x9f\x9b\xb0"; }), obs,
         built(ljust("J?r?me ?", 20) + ljust("OLD AGENCY", 20) + "EXTRA PART OF LINE", "OBSERVER / AGENCY")},
        {"a non-ASCII agency of 40 code points still leaves the label at column 61",
         cfg([](EditSettings& c) {
             c.agency.emplace();
             for (int k = 0; k < 40; ++k) *c.agency += "\xc3\xa9";
         }),
         obs, built("OLD OBSERVER        " + std::string(40, '?'), "OBSERVER / AGENCY")},
        {"receiver type only", cfg([](EditSettings& c) { c.rec_type = "NEW"; }), rec,
         built(ljust("R1", 20) + ljust("NEW", 20) + "1.0", "REC # / TYPE / VERS")},
        {"antenna rewrite blanks columns 41-60", cfg([](EditSettings& c) { c.ant_number = "A2"; }), ant,
         built(ljust("A2", 20) + "ATYPE", "ANT # / TYPE")},
        {"antenna untouched without a given text", cfg([](EditSettings& c) { c.ant_number = ""; }), ant, ant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit_unstamped({VERSION3, c.in, END}, c.cfg), (std::vector<std::string>{VERSION3, c.out, END}));
    }
}

// A RINEX 3 header with E before G, R blocks with continuation lines and the per-system lines.
std::vector<std::string> multi_gnss_header() {
    // Indices used below: 0 version, 1 PGM, 2 old stamp, 3 E types, 4-5 R types, 6-7 G types, 8-9
    // R phase shift, 10 G phase shift, 11-12 R scale factor, 13 G scale factor, 14 R DCBS, 15 G
    // PCVS, 16 R PCVS, 17 GLONASS slots, 18 GLONASS biases, 19 old signal comment, 20 END.
    return {
        VERSION3,
        PGM,
        OLD_STAMP,
        hl("E    4 C1C L1C C5Q L5Q", "SYS / # / OBS TYPES"),
        hl("R   14 C1C L1C D1C S1C C1P L1P D1P S1P C2C L2C D2C S2C C2P", "SYS / # / OBS TYPES"),
        hl("       L2P", "SYS / # / OBS TYPES"),
        hl("G   14 C1C L1C D1C S1C C2W L2W D2W S2W C5Q L5Q D5Q S5Q C1W", "SYS / # / OBS TYPES"),
        hl("       L1W", "SYS / # / OBS TYPES"),
        hl("R L1P  0.25000  2 R01 R02", "SYS / PHASE SHIFT"),
        hl("                  R03 R04", "SYS / PHASE SHIFT"),
        hl("G L2W  0.00000", "SYS / PHASE SHIFT"),
        hl("R     1    2 C1C L1C", "SYS / SCALE FACTOR"),
        hl("             R05", "SYS / SCALE FACTOR"),
        hl("G     1    2 C1C L1C", "SYS / SCALE FACTOR"),
        hl("R CC2NONCC            igs", "SYS / DCBS APPLIED"),
        hl("G PCV-PROG            igs14.atx", "SYS / PCVS APPLIED"),
        hl("R PCV-PROG            igs14.atx", "SYS / PCVS APPLIED"),
        hl(" 24 R01  1 R02 -4", "GLONASS SLOT / FRQ #"),
        hl(" C1C    0.000 C1P    0.000", "GLONASS COD/PHS/BIS"),
        OLD_SIG,
        END,
    };
}

TEST(HeaderEditor, RemovedConstellationsAndSignalComments) {
    const auto h = multi_gnss_header();
    EditSettings cfg;
    cfg.phase_disabled_sys = {"R"};
    // Filled in an order unlike the output order; C has no block, R is removed.
    cfg.phase_disabled_sigs = {{"G", "L2W"}, {"R", "L1C"}, {"E", "L5Q"}, {"C", "L1I"}, {"G", "C1C"}, {"G", "X9Z"}};
    // Every R line and its continuations goes, including both GLONASS lines. Signal comments
    // follow their system's types block, sorted by code within it, whatever order they were given
    // in. No comment is written for R (removed) or C (no block), while G-X9Z is written though G
    // lists no such code.
    const std::vector<std::string> expected = {
        h[0], h[1], STAMP, h[3],
        built("E-L5Q Signal zeroed by Kelvora", "COMMENT"),
        h[6], h[7],
        built("G-C1C Signal zeroed by Kelvora", "COMMENT"),
        built("G-L2W Signal zeroed by Kelvora", "COMMENT"),
        built("G-X9Z Signal zeroed by Kelvora", "COMMENT"),
        h[10], h[13], h[15], END,
    };
    EXPECT_EQ(edit(h, cfg), expected);

    // Nothing removed: every line stays, no comment, the earlier signal comment goes.
    std::vector<std::string> kept = h;
    // With no changes the old stamp is replaced in place, and the one line removed is the old
    // signal comment at index 19.
    kept[2] = STAMP;
    kept.erase(kept.end() - 2);
    EXPECT_EQ(edit(h, {}), kept);
}

// A signal comment goes after its system's block, and a block ends only when another system's line
// starts. A continuation line belongs to whichever block is open, so in the second header the E
// comment follows it.
TEST(HeaderEditor, BlockClosesOnNextSystemNotOnContinuation) {
    const std::string g1 = hl("G    2 C1C L1C", "SYS / # / OBS TYPES"), cont = hl("       L2W", "SYS / # / OBS TYPES");
    const std::string e1 = hl("E    1 C1C", "SYS / # / OBS TYPES");
    EditSettings cfg;
    cfg.phase_disabled_sigs = {{"G", "L1C"}, {"E", "C1C"}};
    const std::string cg = built("G-L1C Signal zeroed by Kelvora", "COMMENT");
    const std::string ce = built("E-C1C Signal zeroed by Kelvora", "COMMENT");
    EXPECT_EQ(edit_unstamped({VERSION3, g1, cont, e1, END}, cfg), (std::vector<std::string>{VERSION3, g1, cont, cg, e1, ce, END}));
    EXPECT_EQ(edit_unstamped({VERSION3, g1, e1, cont, END}, cfg), (std::vector<std::string>{VERSION3, g1, cg, e1, cont, ce, END}));
}

// Signal settings do not touch "# / TYPES OF OBSERV". Removing R drops the GLONASS slot line even
// in a 2.11 header.
TEST(HeaderEditor, Rinex2ObsTypesUntouchedByRemovals) {
    const std::vector<std::string> h = {
        VERSION2, PGM, NAME, hl("     5    L1    L2    C1    P2    S1", "# / TYPES OF OBSERV"),
        hl("  8 R01  1 R02 -4", "GLONASS SLOT / FRQ #"), END};
    EditSettings cfg;
    cfg.phase_disabled_sigs = {{"G", "L1C"}};
    EXPECT_EQ(edit_unstamped(h, cfg, 2.11), h);
    EditSettings no_r;
    no_r.phase_disabled_sys = {"R"};
    // The GLONASS lines go whatever the version; the RINEX 2 obs types stay.
    EXPECT_EQ(edit_unstamped(h, no_r, 2.11), (std::vector<std::string>{h[0], h[1], h[2], h[3], END}));
}

// A NaN position or an infinite interval throws std::invalid_argument, and the Lines passed in are
// left unchanged.
TEST(HeaderEditor, RefusesNonFiniteNumbersAndKeepsItsInput) {
    const std::vector<std::string> in = {VERSION3, PGM, NAME, END};
    const Lines lines = Lines::from_texts(in);
    EditSettings bad_xyz;
    bad_xyz.xyz = Triple{1.0, std::numeric_limits<double>::quiet_NaN(), 2.0};
    EditSettings bad_interval;
    bad_interval.interval = std::numeric_limits<double>::infinity();
    for (const EditSettings* c : {&bad_xyz, &bad_interval}) EXPECT_THROW(edit_header(lines, *c, 3.04, [] { return NOW; }), std::invalid_argument);
    EXPECT_EQ(lines.to_strings(), in);
}

TEST(HeaderEditor, UntouchedLinesKeepTheirOwnText) {
    // A line passed on is the same bytes (even one that is oddly laid out); only built lines are new.
    const std::string odd = "odd line without label\n";
    const std::string last_no_end = hl("", "END OF HEADER").substr(0, 73);
    // The odd line and the END line cut to 73 characters with no line end are both kept as they
    // are. The stamp still goes before the fourth line.
    EXPECT_EQ(edit({VERSION3, odd, PGM, NAME, last_no_end}, {}), (std::vector<std::string>{VERSION3, odd, PGM, STAMP, NAME, last_no_end}));
}

// A real header edited with no settings gains only the stamp at the fourth position. Editing the
// result again replaces that stamp in place, so the output does not change.
TEST(HeaderEditor, RealHeadersWithoutChangesGainOnlyTheStamp) {
    testing::TempDir tmp;
    for (const auto& path : testing::shared_rinex_files(tmp.path())) {
        SCOPED_TRACE(path.filename().string());
        const RinexFile f = load_rinex_file(path);
        std::vector<std::string> expected = f.header_lines.to_strings();
        expected.insert(expected.begin() + 3, STAMP);
        const Lines once = edit_header(f.header_lines, {}, f.version, [] { return NOW; });
        EXPECT_EQ(once.to_strings(), expected);
        // Edited again, the stamp is replaced where it stands.
        EXPECT_EQ(edit_header(once, {}, f.version, [] { return NOW; }).to_strings(), expected);
    }
}

}  // namespace
}  // namespace kelvora::engine
