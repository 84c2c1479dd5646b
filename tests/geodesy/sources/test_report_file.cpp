// Signature check, epoch formatting and the reading of text reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "geodesy/sources/report_file.hpp"
#include "test_support.hpp"

using namespace kelvora::geodesy::sources;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

// Every case rewrites the same r.txt, so each check sees only its own content. The cases show that
// the search looks at the first 20 lines only, counts a lone \r as a line end and matches
// case-sensitively. An empty signature list finds nothing, and a signature split by a line end is
// not joined.
TEST(ReportFile, SignatureCheck) {
    TempDir dir;
    std::string twenty, twenty_cr;
    for (int i = 0; i < 20; ++i) twenty += "line\n", twenty_cr += "line\r";
    struct Case {
        std::string content;
        std::vector<std::string> signatures;
        bool found;
    };
    const Case cases[] = {
        {"x\nCALCUL GNSS EN LIGNE\n", IGN_SIGNATURES, true},
        {twenty + "CALCUL GNSS EN LIGNE\n", IGN_SIGNATURES, false},     // line 21
        {twenty_cr + "PPP INITIALISATION\n", PPP_SIGNATURES, false},     // each \r ends a line
        {"calcul gnss en ligne\n", IGN_SIGNATURES, false},
        {"a\nHDR EMA x\n", SCRS_SIGNATURES, true},
        {"\xff\xfe bad bytes TRIMBLE_RTX_SOLUTION \xc3\n", RTX_SIGNATURES, true},
        {"HDR GRP\n", {}, false},
        {"", {""}, true},
        {"PPP INITIAL\r\nISATION\n", PPP_SIGNATURES, false},
    };
    for (const Case& c : cases) {
        write_file(dir / "r.txt", c.content);
        EXPECT_EQ(_check_file_plausibility(dir / "r.txt", c.signatures), c.found) << c.content;
    }
    // A missing path and a folder both give false rather than an exception, unlike
    // read_text_report below.
    EXPECT_FALSE(_check_file_plausibility(dir / "missing.txt", {""}));
    EXPECT_FALSE(_check_file_plausibility(dir.path(), {""}));
}

// A text that reads as a number is trimmed and rounded to three decimals: "2026.2329" becomes
// "2026.233", and "-0.0001" keeps its sign as "-0.000". A text that does not read as one number,
// such as "1.2.3", "0x10" or a date, comes back unchanged.
TEST(ReportFile, EpochFormatting) {
    const std::pair<std::string, std::string> cases[] = {
        {"2026.233", "2026.233"}, {"2026.2329", "2026.233"}, {"2026.25", "2026.250"}, {"2026", "2026.000"},
        {" 2026.5 ", "2026.500"}, {"-0.0001", "-0.000"},      {"", ""},                 {"1.2.3", "1.2.3"},
        {"NaN", "nan"},           {"Infinity", "inf"},        {"0x10", "0x10"},         {"2024-01-15", "2024-01-15"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(_fmt_epoch(std::string_view(in)), out) << in;
    EXPECT_EQ(_fmt_epoch(2026.0), "2026.000");
    // An absent epoch stays absent rather than becoming an empty string.
    EXPECT_EQ(_fmt_epoch(std::optional<std::string_view>{}), std::nullopt);
}

TEST(ReportFile, TextReportsAreUnicodeWithLfLineEnds) {
    TempDir dir;
    write_file(dir / "r.txt", "\xEF\xBB\xBF" "a\r\nb\rc\n\xE9t\xC3\xA9\n");
    // Both \r\n and a lone \r become \n, and the leading mark is kept; the expected string also
    // pins how the remaining bytes are rewritten.
    EXPECT_EQ(read_text_report(dir / "r.txt"), "\xEF\xBB\xBF" "a\nb\nc\n\xEF\xBF\xBDt\xC3\xA9\n");
    EXPECT_THROW(read_text_report(dir / "missing.txt"), std::filesystem::filesystem_error);
    EXPECT_THROW(read_text_report(dir.path()), std::filesystem::filesystem_error);
}
