// Conversion to RINEX 2: the plan and its code mapping, the header and the body conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.hpp"
#include "engine/channel_labels.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/rinex2_body_conversion.hpp"
#include "engine/rinex2_header_conversion.hpp"

namespace kelvora::engine {
namespace {

// Tracking letters in order of preference for a RINEX 2 slot: when several codes map to one slot,
// the code whose letter comes first wins, so L1C beats L1W here, while a rank starting with W
// makes L1W win; letters missing from the string rank last.
const std::string DEFAULT_PRIORITY = "CPWYMNSLXIQ";

// A header line: value in 60 columns, label after it, "\n".
std::string hl(std::string_view value, std::string_view label) { return ljust(value, 60) + ljust(label, 20) + "\n"; }

// Builds a SYS / # / OBS TYPES line: system letter, two blanks, the count right-aligned in three
// columns, then each code after one space; for example 'G', {"C1C", "L1C"} gives "G    2 C1C L1C",
// padded to 60 columns before the label.
std::string obs_types(char sys, const std::vector<std::string>& codes) {
    std::string v = std::string(1, sys) + "  " + rjust(std::to_string(codes.size()), 3);
    for (const auto& c : codes) v += " " + c;
    return hl(v, "SYS / # / OBS TYPES");
}

Lines header_of(const std::vector<std::string>& lines) { return Lines::from_texts(lines); }

// C and L codes keep their band and type; a P, W, Y or N pseudorange on band 1 or 2 becomes P1/P2,
// but C5W has no slot. Lowercase, two- or four-character codes and unknown type letters give
// nothing. Canonical order groups by band, then C, P, L, D, S, dropping unknown codes such as X9.
TEST(V2CodeMapping, CodesAndCanonicalOrder) {
    struct Case { const char* v3; const char* v2; };
    const Case cases[] = {{"C1P", "P1"}, {"C1W", "P1"}, {"C2Y", "P2"}, {"C2N", "P2"}, {"C5W", nullptr}, {"C1C", "C1"},
                          {"C2L", "C2"}, {"C5X", "C5"}, {"L1W", "L1"}, {"D5Q", "D5"}, {"S2X", "S2"}, {"L6B", nullptr},
                          {"C3Q", nullptr}, {"X1", nullptr}, {"W1C", nullptr}, {"c1c", nullptr}, {"L1CX", nullptr}};
    for (const auto& c : cases) {
        auto got = _v3_obs_code_to_v2(c.v3);
        if (c.v2) EXPECT_EQ(got, std::string(c.v2)) << c.v3;
        else EXPECT_FALSE(got) << c.v3;
    }
    std::vector<std::string> set{"S5", "L2", "C1", "P1", "D1", "X9"};
    EXPECT_EQ(_v2_canonical_order(set), (std::vector<std::string>{"C1", "P1", "D1", "L2", "S5"}));
}

// index_of gives the position of the chosen code in the system's declared list: L1 is L1C at 1, L2
// is L2W at 7 because W precedes L in the rank, and C2 is C2L at 8 because C2W goes to P2.
TEST(V2Plan, DefaultPriorityContest) {
    auto h = header_of({obs_types('G', {"C1C", "L1C", "D1C", "S1C", "C1W", "L1W", "C2W", "L2W", "C2L", "L2L", "C5Q", "L5Q"}),
                        hl("", "END OF HEADER")});
    auto plan = _build_v2_downgrade_plan(h.views(), DEFAULT_PRIORITY);
    ASSERT_FALSE(plan.refused);
    EXPECT_EQ(plan.v2_codes, (std::vector<std::string>{"C1", "P1", "L1", "D1", "S1", "C2", "P2", "L2", "C5", "L5"}));
    const auto* g = plan.system('G');
    ASSERT_TRUE(g);
    EXPECT_EQ(g->index_of("L1"), 1);
    EXPECT_EQ(g->index_of("L2"), 7);
    EXPECT_EQ(g->index_of("C2"), 8);
    EXPECT_EQ(plan.warnings, (std::vector<std::string>{"G : L1W ignoré(s) (doublon avec L1C pour la case L1)",
                                                       "G : L2L ignoré(s) (doublon avec L2W pour la case L2)"}));
    // W first: L1W wins L1, C1 still from C1C.
    auto plan_w = _build_v2_downgrade_plan(h.views(), "WCPYMNSLXIQ");
    // C1 stays with C1C at 0 even with W first, because C1W maps to P1 and never competes for C1.
    EXPECT_EQ(plan_w.system('G')->index_of("L1"), 5);
    EXPECT_EQ(plan_w.system('G')->index_of("C1"), 0);
    EXPECT_EQ(plan_w.warnings[0], "G : L1C ignoré(s) (doublon avec L1W pour la case L1)");
}

// L1C wins L1 and the losers are listed in rank order, L then X, with A last as it is absent from
// the rank. For C1C declared twice, the first declaration (index 3) wins and the second is
// reported against itself.
TEST(V2Plan, LosersDuplicatesNoEquivalentAndRefusal) {
    // Three candidates, a code declared twice, letters missing from the priority rank last.
    auto h = header_of({obs_types('G', {"L1X", "L1L", "L1C", "C1C", "C1C", "L1A"}), hl("", "END OF HEADER")});
    auto plan = _build_v2_downgrade_plan(h.views(), DEFAULT_PRIORITY);
    EXPECT_EQ(plan.warnings, (std::vector<std::string>{"G : L1L, L1X, L1A ignoré(s) (doublon avec L1C pour la case L1)",
                                                       "G : C1C ignoré(s) (doublon avec C1C pour la case C1)"}));
    EXPECT_EQ(plan.system('G')->index_of("C1"), 3);

    // GLONASS codes without RINEX 2 slot: the plan stands with no codes; a system without codes stays.
    auto r = header_of({obs_types('R', {"C3Q", "C4A", "L6B"}), hl("G    0", "SYS / # / OBS TYPES")});
    // Each unmappable GLONASS code yields its own warning, three in all. The plan is not refused,
    // and the GPS entry with a zero count still appears as the second system.
    auto pr = _build_v2_downgrade_plan(r.views(), DEFAULT_PRIORITY);
    ASSERT_FALSE(pr.refused);
    EXPECT_TRUE(pr.v2_codes.empty());
    ASSERT_EQ(pr.systems.size(), 2u);
    EXPECT_EQ(pr.systems[1].letter, 'G');
    EXPECT_EQ(pr.warnings.size(), 3u);
    EXPECT_EQ(pr.warnings[0], "R : signal C3Q sans équivalent RINEX 2 \u2014 supprimé");

    // Only Galileo and BeiDou declared: the plan is refused and the single warning is
    // V2_NO_GPS_GLONASS_MESSAGE.
    auto ec = header_of({obs_types('E', {"C1C"}), obs_types('C', {"C2I"})});
    auto pe = _build_v2_downgrade_plan(ec.views(), DEFAULT_PRIORITY);
    EXPECT_TRUE(pe.refused);
    EXPECT_EQ(pe.warnings, (std::vector<std::string>{std::string(V2_NO_GPS_GLONASS_MESSAGE)}));
}

TEST(V2Plan, ContinuationLinesAndCarriageReturns) {
    // A blank-system line continues the latest system across other labels; one before any system is ignored.
    std::vector<std::string> lines{hl("       L9Z", "SYS / # / OBS TYPES"), obs_types('G', {"C1C"}),
                                   hl("R", "COMMENT"), obs_types('R', {"L1C"}), hl("x", "COMMENT"),
                                   hl("       L2P", "SYS / # / OBS TYPES"), obs_types('G', {"L5Q"})};
    // The first L9Z line is ignored because no system precedes it. L2P joins R, the latest system,
    // even with COMMENT lines in between. The second G line extends the existing G entry, so there
    // are two systems, not three.
    auto plan = _build_v2_downgrade_plan(header_of(lines).views(), DEFAULT_PRIORITY);
    ASSERT_EQ(plan.systems.size(), 2u);
    EXPECT_EQ(plan.systems[0].codes, (std::vector<std::string>{"C1C", "L5Q"}));
    EXPECT_EQ(plan.systems[1].codes, (std::vector<std::string>{"L1C", "L2P"}));
    EXPECT_EQ(plan.system('R')->index_of("L5"), -1);  // only GPS fills L5
    // Putting '\r' before every '\n' must leave the codes and systems of the plan unchanged.
    for (auto& l : lines) l.insert(l.end() - 1, '\r');
    auto plan_cr = _build_v2_downgrade_plan(header_of(lines).views(), DEFAULT_PRIORITY);
    EXPECT_EQ(plan_cr.v2_codes, plan.v2_codes);
    EXPECT_EQ(plan_cr.systems[1].codes, plan.systems[1].codes);
}

TEST(V2Header, VersionLineAndTypesLines) {
    // An empty source line is rebuilt from scratch: version 2.1 prints as 2.10, and the system
    // letter gets its name in parentheses.
    std::string v = _rewrite_version_line_v2("", 2.1, "M");
    EXPECT_EQ(v, hl("     2.10           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE"));
    EXPECT_EQ(_rewrite_version_line_v2("", 2.11, "R").substr(0, 51), "     2.11           OBSERVATION DATA    R (GLONASS)");

    // The count takes six columns and each code six more, nine codes a line, so ten codes fill 60
    // columns and spill S2 onto a second line whose count field is blank; no codes still gives one
    // line with 0.
    EXPECT_EQ(_rinex2_obs_types_lines({}), (std::vector<std::string>{hl("     0", "# / TYPES OF OBSERV")}));
    std::vector<std::string> ten{"C1", "P1", "L1", "D1", "S1", "C2", "P2", "L2", "D2", "S2"};
    auto lines = _rinex2_obs_types_lines(ten);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "    10    C1    P1    L1    D1    S1    C2    P2    L2    D2# / TYPES OF OBSERV \n");
    EXPECT_EQ(lines[1], hl("          S2", "# / TYPES OF OBSERV"));
}

TEST(V2Header, LinesReplacedDroppedAndKept) {
    std::vector<std::string> in{
        hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE"), hl("a comment", "COMMENT\r"),
        hl("GEODETIC", "MARKER TYPE"), obs_types('G', {"C1C", "L1C"}), hl("       L2W", "SYS / # / OBS TYPES"),
        obs_types('R', {"C1C"}), hl("G L1C", "SYS / PHASE SHIFT"), hl(" 24 R01  1", "GLONASS SLOT / FRQ #"),
        hl("doi", "DOI"), hl("    12", "# OF SATELLITES"), hl("   G01  100", "PRN / # OF OBS"),
        std::string(40, ' ') + "TIME OF FIRST OBS\n", hl("", "END OF HEADER")};
    std::vector<std::string> codes{"C1", "L1", "L2"};
    // Of the input, only the COMMENT (even with '\r' in its label), TIME OF FIRST OBS and END OF
    // HEADER survive. The version line is rewritten with "GR" as mixed, one types line replaces
    // the system lines, and the rest is dropped; an empty systems string throws.
    auto out = downgrade_header_to_v2(Lines::from_texts(in), codes, "GR", 2.11).to_strings();
    std::vector<std::string> want{hl("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE"), in[1],
                                  hl("     3    C1    L1    L2", "# / TYPES OF OBSERV"), in[11], in[12]};
    EXPECT_EQ(out, want);
    EXPECT_THROW(downgrade_header_to_v2(Lines::from_texts(in), codes, "", 2.11), std::invalid_argument);
}

TEST(V2Body, EpochLines) {
    // 500000 microseconds give 30.5 seconds printed with seven decimals, and the year takes two
    // digits. Twelve satellites fill the first line, a thirteenth goes to a continuation line
    // after 32 blanks, and 25 take three lines (12 + 12 + 1).
    auto dt = DateTime::from_fields(2005, 1, 2, 3, 4, 30, 500'000);
    std::vector<std::string_view> twelve{"G01", "G02", "G03", "G04", "G05", "G06",
                                         "G07", "G08", "G09", "G10", "G11", "G12"};
    std::string one = _format_v2_epoch_lines(dt, 0, twelve);
    EXPECT_EQ(one, " 05  1  2  3  4 30.5000000  0 12G01G02G03G04G05G06G07G08G09G10G11G12\n");
    auto thirteen = twelve;
    thirteen.push_back("R07");
    EXPECT_EQ(_format_v2_epoch_lines(dt, 1, thirteen),
              " 05  1  2  3  4 30.5000000  1 13G01G02G03G04G05G06G07G08G09G10G11G12\n" + std::string(32, ' ') + "R07\n");
    std::vector<std::string_view> many(25, "E01");
    std::string three = _format_v2_epoch_lines(dt, 0, many);
    EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 3);
    // The receiver clock offset goes to columns 69-80, the list padded to column 68.
    std::vector<std::string_view> two{"G01", "R02"};
    // The list is padded to column 68 and the clock is printed with nine decimals in 12 columns,
    // so 0.000123456789 rounds to 0.000123457 and the line is 81 characters with its "\n".
    std::string with_clock = _format_v2_epoch_lines(dt, 0, two, 0.000123456789);
    EXPECT_EQ(with_clock.size(), 81u);
    EXPECT_EQ(with_clock.substr(68), " 0.000123457\n");
    // An event without a date: blank date columns, the flag and the record count.
    EXPECT_EQ(_format_v2_epoch_lines(std::nullopt, 4, {}, std::nullopt, 3), std::string(26, ' ') + "  4  3\n");
    EXPECT_EQ(_format_v2_epoch_lines(DateTime::from_fields(2009, 1, 1), 0, {}).substr(0, 6), " 09  1");
}

TEST(V2Body, ObservationLines) {
    // Five 16-column fields make a line, blank fields in between become 16 blanks, trailing blank
    // fields are left off and short fields stay unpadded, so the sixth field starts a second line;
    // nothing, or only blanks, gives a lone "\n".
    std::vector<std::string_view> six{"  20000000.123 7", "", "       1.5", "", "", "      42.000 8"};
    EXPECT_EQ(_format_v2_obs_lines(six), "  20000000.123 7" + std::string(16, ' ') + "       1.5\n      42.000 8\n");
    EXPECT_EQ(_format_v2_obs_lines({}), "\n");
    std::vector<std::string_view> blanks(5, "");
    EXPECT_EQ(_format_v2_obs_lines(blanks), "\n");
    // After the three-character satellite, 16-column slices are taken up to the requested count,
    // without the "\n"; a short line gives a partial "  1.5" and then "" for the missing field.
    auto fields = _extract_v3_obs_values("G01  20000000.123 7  1.5\n", 3);
    EXPECT_EQ(fields, (std::vector<std::string_view>{"  20000000.123 7", "  1.5", ""}));
}

TEST(V2Body, ConversionOfEpochsEventsAndRecords) {
    auto h = header_of({obs_types('G', {"C1C", "L1C", "L2W"}), obs_types('R', {"C1C"}), hl("", "END OF HEADER")});
    auto plan = _build_v2_downgrade_plan(h.views(), DEFAULT_PRIORITY);
    ASSERT_EQ(plan.v2_codes, (std::vector<std::string>{"C1", "L1", "L2"}));
    // G01 holds C1C, L1C and L2W, which map to C1, L1 and L2 in that same order, so its fields
    // pass through unchanged.
    std::string g01 = "G01  20000000.123 7 105000000.12345   81000000.5  5\n";
    std::vector<std::string> body{
        "stray line before the first epoch\n",
        "> 2005 01 02 03 04 30.0000000  0 10       0.000000123456\n",  // states 10, holds 2 (+ a blank line)
        g01, "\n", "R02  21000000.250\n",
        ">                              4  2\n",  // an event with blank date fields
        "     header record looking like G05  1.0\n", "G05  1.000\n",
        "> 2005 01 02 03 05 00.0000000  0  0\n",   // emptied by the reduction: dropped
        "> 2005 01 02 03 05 15.0002755  0  1\n",   // a receiver whose epochs drift: its own seven decimals
        "R02  21000000.250\n",
    };
    std::int64_t emptied = 0;
    auto out = convert_data_v3_to_v2(Lines::from_texts(body), plan, &emptied).to_strings();
    // The stray line and the blank record go. The epoch states 10 but lists the two satellites
    // actually found, and its clock is cut to nine decimals. The blank-dated event becomes an
    // undated RINEX 2 event with its records copied. The zero-record epoch is dropped and counted,
    // and 15.0002755 s keeps its own decimals.
    std::vector<std::string> want{
        " 05  1  2  3  4 30.0000000  0  2G01R02" + std::string(30, ' ') + " 0.000000123\n",
        "  20000000.123 7 105000000.12345   81000000.5  5\n",
        "  21000000.250\n",
        std::string(26, ' ') + "  4  2\n", body[6], body[7],
        " 05  1  2  3  5 15.0002755  0  1R02\n", "  21000000.250\n",
    };
    EXPECT_EQ(out, want);
    EXPECT_EQ(emptied, 1);
    // An observation epoch whose date cannot be read stops the conversion.
    EXPECT_THROW(convert_data_v3_to_v2(Lines::from_texts({">                              0  1\n", g01}), plan),
                 std::invalid_argument);
    EXPECT_TRUE(convert_data_v3_to_v2(Lines{}, plan).empty());
}

TEST(ChannelLabels, LanguagesAndUnknownLetters) {
    // Letters are matched without regard to case; "pt_br" falls back to "pt" and an unknown
    // language to English, while an unknown letter comes back uppercased as its own label.
    EXPECT_EQ(_v2_channel_label('w', "en"), "Semi-codeless tracking of encrypted L2 \u2014 most common case");
    EXPECT_EQ(_v2_channel_label('W', "pt_br"), _v2_channel_label('W', "pt"));
    EXPECT_EQ(_v2_channel_label('C', "xx"), _v2_channel_label('C', "en"));
    EXPECT_EQ(_v2_channel_label('z', "fr"), "Z");
    EXPECT_EQ(_v2_channel_label('Q', "es"), "Vía Q del L5 / G3");
}

}  // namespace
}  // namespace kelvora::engine
