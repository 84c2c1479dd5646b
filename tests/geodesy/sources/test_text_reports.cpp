// The IGN online computation and IGN PPP report readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "geodesy/sources/ign_report.hpp"
#include "geodesy/sources/ppp_report.hpp"
#include "geodesy/sources/report_test_support.hpp"

using namespace kelvora::geodesy::sources;
using kelvora::testing::test_data;
using report_testing::field_of;

namespace {

template <class Reader>
ReportResult parse_text(Reader reader, const std::string& content) {
    return report_testing::parse_content(reader, content);
}

template <class Reader>
std::string failure(Reader reader, const std::string& content) {
    return report_testing::invalid_value_message(reader, content);
}

const std::string kXyz = "  X: 1.5  Y: -2.25  Z: 3\n";

}  // namespace

TEST(IgnReport, WellFormedReport) {
    const ReportResult r = _parse_ign_report(test_data("sources/ign_report.txt"));
    EXPECT_EQ(r.station, "SITE00FRA");
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0], (FrameRecord{"ITRF2014  (époque 2024.500)", "ITRF2014", "2024.500", 4201575.8512,
                                        189861.3087, 4779065.1603}));
    EXPECT_EQ(r.frames[1], (FrameRecord{"RGF93v2b  (époque 2009.000)", "RGF93v2b", "2009.000", 4201576.4410,
                                        189860.8760, 4779064.7390}));
}

TEST(IgnReport, BlocksAndWindows) {
    struct Case {
        std::string text;
        std::vector<std::string> refs;  // refs of the records, in order
        std::string station;
    };
    const std::string far(200, '.');
    const Case cases[] = {
        {"POSITION A EPOQUE 1 (d)\n" + kXyz + "posItion B epoque 2 (d)\n" + kXyz, {"A", "B"}, ""},
        {"POSITION A EPOQUE 1\n" + kXyz, {}, ""},                                   // no date: no block
        {"POSITION A EPOQUE 1 (d)\n  x: 1 y: 2 z: 3\n", {}, ""},                      // labels are case-sensitive
        {"POSITION A EPOQUE 1 (d)" + far + kXyz, {}, ""},                             // beyond 200 characters
        {"POSITION A EPOQUE 1 (d)" + std::string(185, 'e') + kXyz, {}, ""},           // "Z:" past the window
        {"POSITION A EPOQUE 1 (d)\n DX: 1\nY: 2 Z: 3\n", {"A"}, ""},  // a label may end a longer word
        // A block without coordinates of its own gives no record: the next block's are not its own.
        {"POSITION A EPOQUE 1 (d)\nnothing\nPOSITION B EPOQUE 2 (d)\n" + kXyz, {"B"}, ""},
        // The block's own "X: Y: Z:" line cannot be read (units after each value): the sigma line that
        // follows is not taken for the coordinates.
        {"POSITION A EPOQUE 1 (d)\n   X: 4201575.85 m  Y: 189861.30 m  Z: 4779065.16 m\n"
         "   sigma X: 0.002 Y: 0.001 Z: 0.002\n",
         {}, ""},
        {"EN-TETE NOM STATION :\n  NEXT word\nPOSITION A EPOQUE 1 (d)" + kXyz, {"A"}, "NEXT"},
        {"en-tete nom station : low\n", {}, ""},
        {"EN-TETE NOM STATION :\x1F" "S3\x1E", {}, "S3"},  // U+001F and U+001E are white space too
        {"POSITION A EPOQUE 1 (d)\xE2\x80\x83" + kXyz + "EN-TETE NOM STATION:S1\nEN-TETE NOM STATION : S2", {"A"}, "S1"},
    };
    for (const Case& c : cases) {
        const ReportResult r = parse_text(_parse_ign_report, c.text);
        EXPECT_EQ(field_of(r, &FrameRecord::ref), c.refs) << c.text;
        EXPECT_EQ(r.station, c.station) << c.text;
    }
    // A number cut by the window's end is read up to it.
    const std::string cut = "POSITION A EPOQUE 1.2.3 (d)" + std::string(189, ' ') + "X:1 Y:2 Z:345678";
    const ReportResult r = parse_text(_parse_ign_report, cut);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].z, 3.0);
    EXPECT_EQ(r.frames[0].name, "A  (époque 1.2.3)");
}

TEST(IgnReport, BadCoordinateFailsTheWholeReading) {
    const std::string text = "POSITION A EPOQUE 1 (d)\n" + kXyz + "POSITION B EPOQUE 1 (d)\n X: - Y: 1 Z: 2\n";
    EXPECT_NE(failure(_parse_ign_report, text).find("'-'"), std::string::npos);
    EXPECT_NE(failure(_parse_ign_report, "POSITION A EPOQUE 1 (d) X: 1.2.3 Y: 1 Z: 2").find("'1.2.3'"),
              std::string::npos);
    EXPECT_THROW(_parse_ign_report("/nonexistent/report.txt"), std::filesystem::filesystem_error);
}

TEST(PppReport, CompleteReport) {
    const ReportResult r = _parse_ppp_report(test_data("sources/ppp_report.txt"));
    EXPECT_EQ(r.station, "SITE");
    const std::vector<FrameRecord> expected{
        {"RGF93v2b  (époque 2009.000)", "RGF93v2b", "2009.000", 4201576.4402, 189860.8755, 4779064.7396},
        {"ITRF2020 + marées + surch. océan.  (époque 2024.500)", "ITRF2020", "2024.500", 4201575.8511, 189861.3089,
         4779065.1608},
        {"ITRF2020 + marées, sans surch. océan.  (époque 2024.500)", "ITRF2020", "2024.500", 4201575.8530,
         189861.3080, 4779065.1620},
        {"ITRF2020 brut, sans correction de marée  (époque 2024.500)", "ITRF2020", "2024.500", 4201575.8600,
         189861.3000, 4779065.1700},
    };
    EXPECT_EQ(r.frames, expected);
}

TEST(PppReport, MissingAndMisplacedLines) {
    const std::string ocean = "MEAN XYZ with O_LOAD applied 1 2 3\n";
    const std::string tides = "MEAN XYZ with E_TIDES applied 4 5 6\n";
    const std::string raw = "MEAN XYZ COORD (ITRF EPOCH) 7 8 9\n";
    const std::string final_lines = "REF RGF93\nMEAN XYZ RGF93 10 11 12\n";
    struct Case {
        std::string text;
        std::vector<std::string> names;
        std::string station;
    };
    const Case cases[] = {
        {"STATION NAME: ST1\n" + final_lines + tides + raw, {"RGF93  (époque )", "ITRF + marées, sans surch. océan.  (époque )",
                                                              "ITRF brut, sans correction de marée  (époque )"}, "ST1"},
        {"PPP COMPUTATION (ITRF EP=2024.5)\n" + raw, {"ITRF brut, sans correction de marée  (époque )"}, ""},
        {"PPP COMPUTATION (ITRF2014[b] EP=2024.5)\nEPOCH 2020.1\n" + raw, {"ITRF2014[b] brut, sans correction de marée  (époque 2024.500)"}, ""},
        {"REF RGF93\nEPOCH 2020.1\n", {}, ""},                                         // no MEAN XYZ line
        {"MEAN XYZ RGF93 10 11 12\n", {}, ""},                                         // no REF line
        {"REFERENCE X\n REF Y\nMEAN XYZ RGF93 10 11 12\n", {}, ""},
        {"x\nEPOCH 2021.0\nREF R\n" + ocean + "MEAN XYZ R 1 2 3\n", {"R  (époque 2021.000)", "ITRF + marées + surch. océan.  (époque )"}, ""},
        {ocean + tides + "REF R\n", {"ITRF + marées + surch. océan.  (époque )", "ITRF + marées, sans surch. océan.  (époque )"}, ""},
        {"station name : low\nSTATION NAME : A\nSTATION NAME : B\n", {}, "A"},
        // A byte order mark stays in the text, so a first line after it does not start a line.
        {"\xEF\xBB\xBFREF R\r\nMEAN XYZ R 1 2 3\r\n", {}, ""},
        {"STATION NAME : B\xE9s\xC3\xA9\rREF R\rMEAN XYZ R 1 2 3\r", {"R  (époque )"}, "B\xEF\xBF\xBDs\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const ReportResult r = parse_text(_parse_ppp_report, c.text);
        EXPECT_EQ(field_of(r, &FrameRecord::name), c.names) << c.text;
        EXPECT_EQ(r.station, c.station) << c.text;
    }
    // Only the first ocean loading line counts; a bad number fails the reading, naming the first bad text.
    const ReportResult r = parse_text(_parse_ppp_report, ocean + "MEAN XYZ with O_LOAD applied 9 9 9\n");
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].x, 1.0);
    EXPECT_NE(failure(_parse_ppp_report, "REF R\nMEAN XYZ R 1 2.2.2 -\n" + ocean).find("'2.2.2'"), std::string::npos);
}
