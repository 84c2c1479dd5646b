/*
 * Tests the quality report text. format_qc_satellite_list turns a per-system count of epochs per
 * satellite into tagged pieces. format_qc_issues writes a tally line and then QualityIssue records
 * grouped by system. When a census is given, it puts the satellite list and a rule heading first.
 * plain_text joins the pieces, so tests compare the whole text and then check a few pieces' tags.
 * The last test feeds run_qc's result from a shared RINEX file through the same formatter.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/quality_report.hpp"
#include "engine/rinex_file.hpp"
#include "test_support.hpp"

using namespace kelvora::engine;

namespace {

const std::string LIST_HEAD =
    "\n\u2500\u2500 Satellites d\u00e9tect\u00e9s \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u2500\u2500\u2500\u2500\u2500\u2500\n";
const std::string RULE =
    "\n\u2500\u2500 Anomalies \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\n";
const std::string NONE = "  \u2714 Aucune anomalie d\u00e9tect\u00e9e.\n";

// Builds an issue whose system is the first letter of sat, or empty when sat is empty. The value
// for present goes last, after the detail, to match the field order.
QualityIssue rec(std::string level, std::string code, std::string sat, std::int64_t count, std::int64_t total,
                 std::int64_t present, std::string detail = "") {
    return {level, code, sat.substr(0, 1), sat, "", count, total, detail, present};
}

}  // namespace

TEST(QualityReport, SatelliteList) {
    SatCounts c;
    // G01 to G07 hold 2880 epochs except G03 with 120, and G07 is then set to 123456.
    for (int k = 1; k <= 7; ++k) c['G'][fmt::format("G{:02}", k)] = k == 3 ? 120 : 2880;
    c['G']["G07"] = 123456;
    c['X']["X01"] = 5;
    c['E'];  // an empty system writes nothing
    auto pieces = format_qc_satellite_list(c, 99);
    // Six satellites fit on a row, with counts right-aligned in five columns. A six-digit count
    // widens its cell instead of being cut. An unknown system letter is named by the letter
    // itself.
    EXPECT_EQ(plain_text(pieces),
              LIST_HEAD + "\n  G \u2013 GPS  (7 satellite(s))\n"
                          "    G01  2880ep  G02  2880ep  G03   120ep  G04  2880ep  G05  2880ep  G06  2880ep\n"
                          "    G07 123456ep\n"
                          "\n  X \u2013 X  (1 satellite(s))\n"
                          "    X01     5ep\n");
    EXPECT_EQ(pieces[1], (TaggedText{"\n  G \u2013 GPS  (7 satellite(s))\n", TAG_INFO}));
    EXPECT_EQ(pieces[2], (TaggedText{"    ", TAG_DIM}));
    // Counts and their "ep" suffix are separate pieces with their own tags.
    EXPECT_EQ(pieces[4], (TaggedText{" 2880", TAG_WARN}));
    EXPECT_EQ(pieces[5], (TaggedText{"ep  ", TAG_DIM}));
}

TEST(QualityReport, WholeReport) {
    SatCounts census;
    census['G']["G05"] = 2880;
    SatCounts empty_system;
    empty_system['G'];
    struct Case {
        const char* name;
        std::vector<QualityIssue> issues;
        const SatCounts* census;
        std::string want;
    };
    const std::vector<QualityIssue> mixed = {
        rec("error", "PR_NEGATIVE", "G05", 4, 2880, 2870, "Negative"),
        rec("warning", "EPOCH_GAP", "", 3, 0, 0, "Time gaps: x"),
        rec("warning", "SNR_LOW", "G05", 0, 2880, 0),
        rec("warning", "PR_ZERO", "X01", 1, 2880, 0),
        rec("odd", "SOMETHING", "", 0, 0, 0),
    };
    // With no census and no issue, only the no-anomaly line is written. A census system without
    // satellites writes no block. A count of 0 writes no parenthesis. A non-zero present value
    // writes "present in P of T" in place of count/total. Issues without a satellite print no name
    // and stay in input order. A level that is neither error nor warning is left out of the tally.
    const Case cases[] = {
        {"nothing at all", {}, nullptr, NONE},
        {"census but no issue", {}, &census,
         LIST_HEAD + "\n  G \u2013 GPS  (1 satellite(s))\n    G05  2880ep\n" + RULE + NONE},
        {"system without satellites", {}, &empty_system, LIST_HEAD + RULE + NONE},
        {"issues without census", mixed, nullptr,
         "  1 erreur(s)  \u00b7  3 avertissement(s)  \u00b7  0 info(s)\n"
         "\n  \u2500\u2500 G \u2013 GPS \u2500\u2500\n"
         "  \u2716  G05  PR_NEGATIVE  (présent dans 2870 époques sur 2880)\n"
         "      \u2192 Negative\n"
         "  \u26a0  EPOCH_GAP  (3/2500 époques)\n"  // total 0: the scan's total
         "      \u2192 Time gaps: x\n"
         "  \u26a0  G05  SNR_LOW\n"
         "\n  \u2500\u2500 X \u2500\u2500\n"
         "  \u26a0  X01  PR_ZERO  (1/2880 époques)\n"
         "  \u00b7  SOMETHING\n"},
    };
    for (const auto& c : cases) {
        auto pieces = format_qc_issues(c.issues, 2500, c.census, "fr");
        EXPECT_EQ(plain_text(pieces), c.want) << c.name;
    }
    auto pieces = format_qc_issues(mixed, 2500, nullptr, "en");
    EXPECT_EQ(pieces[2], (TaggedText{"  \u2716  G05  PR_NEGATIVE  (present in 2870 epochs out of 2880)\n", TAG_ERROR}));
    EXPECT_EQ(pieces[4].tag, TAG_WARN);
    // The unknown level "odd" gets the dot mark and TAG_DIM.
    EXPECT_EQ(pieces.back(), (TaggedText{"  \u00b7  SOMETHING\n", TAG_DIM}));
}

TEST(QualityReport, RealFileWithGapsListsThem) {
    // Each gap is listed as start→end with its length: 11:00:00 - 00:00:00 = 39600 s.
    RinexFile f = load_rinex_file(kelvora::testing::shared_data("rinex/KOSG0010.95O"));
    auto r = run_qc(f.header_lines, f.data_lines, f.version, "en");
    std::string text = plain_text(format_qc_issues(r.issues, r.total_epochs, &r.sat_counts, "en"));
    EXPECT_NE(text.find("  \u26a0  EPOCH_GAP  (2/3 epochs)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Time gaps: 00:00:00\u219211:00:00 (39600s), 11:00:00\u219220:44:30 (35070s)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  G \u2013 GPS  ("), std::string::npos);
}
