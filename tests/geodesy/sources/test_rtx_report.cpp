// The Trimble RTX XML report reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "geodesy/sources/report_test_support.hpp"
#include "geodesy/sources/rtx_report.hpp"

using namespace kelvora::geodesy::sources;
using kelvora::testing::test_data;

namespace {

// Writes the bytes as r.xml in a fresh temporary folder, so no case sees another case's file.
ReportResult parse_xml(const std::string& bytes) { return report_testing::parse_content(_parse_rtx_report, bytes, "r.xml"); }

// Builds a POSITION with the given frame and X value, and a fixed Y of 2 and Z of 3. `more` goes
// between REF_FRAME and the coordinates, which is where the tests put EPOCH elements or a nested
// X.
std::string position(const std::string& ref, const std::string& x, const std::string& more = "") {
    return "<POSITION><REF_FRAME>" + ref + "</REF_FRAME>" + more + "<COORDINATE AXIS=\"X\">" + x +
           "</COORDINATE><COORDINATE AXIS=\"Y\">2</COORDINATE><COORDINATE AXIS=\"Z\">3</COORDINATE></POSITION>";
}

// UTF-16 little-endian with a byte order mark, for texts of ASCII and Latin-1 letters.
std::string utf16le(const std::string& latin1) {
    // Each input byte, taken as a Latin-1 character, is followed by a zero byte, so the result is
    // right only for characters below 256.
    std::string out = "\xFF\xFE";
    for (char c : latin1) out += c, out += '\0';
    return out;
}

}  // namespace

// A record with no epoch is named by its frame alone. A date epoch such as "2024-01-15" is kept as
// written, just as _fmt_epoch keeps it.
TEST(RtxReport, WellFormedReport) {
    const ReportResult r = _parse_rtx_report(test_data("sources/rtx_report.xml"));
    EXPECT_EQ(r.station, "SITE0010.24o");
    const std::vector<FrameRecord> expected{
        {"ITRF2014  (époque 2024.124)", "ITRF2014", "2024.124", 4201575.8512, 189861.3087, 4779065.1603},
        {"RGF93v2b & co", "RGF93v2b & co", "", 4201576.4410, 189860.8760, 4779064.7390},
        {"ETRF2000  (époque 2024-01-15)", "ETRF2000", "2024-01-15", 1.5, -2.5, 300.0},
    };
    EXPECT_EQ(r.frames, expected);  // NO_Z (lower-case axis) and the nested POSITION give no record
}

// The station is the first OBS_FILE in document order, even when it is nested deeper. It is
// trimmed and cut to its first line, and a lower-case UUID with its underscore is removed along
// with anything before it. An upper-case UUID is kept, and a blank first OBS_FILE gives "" rather
// than falling back to a later one.
TEST(RtxReport, Station) {
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::pair<std::string, std::string> cases[] = {
        {"<R><OBS_FILE>  " + uuid + "_SITE0010.24o  </OBS_FILE></R>", "SITE0010.24o"},
        {"<R><OBS_FILE>" + std::string("0F8FAD5B-D9CB-469F-A165-70867728950E") + "_S.24o</OBS_FILE></R>",
         "0F8FAD5B-D9CB-469F-A165-70867728950E_S.24o"},
        {"<R><OBS_FILE>path/x" + uuid + "_A b\nsecond line</OBS_FILE></R>", "A b"},
        {"<R><OBS_FILE> \n </OBS_FILE><OBS_FILE>later</OBS_FILE></R>", ""},
        {"<R><A><B><OBS_FILE>deep</OBS_FILE></B></A><OBS_FILE>top</OBS_FILE></R>", "deep"},
        {"<R/>", ""},
    };
    for (const auto& [xml, station] : cases) EXPECT_EQ(parse_xml(xml).station, station) << xml;
}

TEST(RtxReport, NamespacesEncodingsAndText) {
    // Elements in a namespace are not the report's elements.
    const ReportResult ns = parse_xml("<R xmlns=\"urn:x\"><OBS_FILE>S</OBS_FILE>" + position("A", "1") + "</R>");
    EXPECT_EQ(ns.station, "");
    EXPECT_TRUE(ns.frames.empty());
    // The prefixed POSITION is ignored, so only the unprefixed one makes a record.
    const ReportResult prefixed =
        parse_xml("<R xmlns:t=\"urn:x\">" + position("A", "1") + "<t:POSITION><REF_FRAME>B</REF_FRAME></t:POSITION></R>");
    ASSERT_EQ(prefixed.frames.size(), 1u);

    // The X value is wrapped in spaces, tabs and newlines, which the reader must trim before it
    // reads 1.25.
    const std::string body = "<R><OBS_FILE>Bes\xE7on.24o</OBS_FILE>" + position("R\xE9" "f", " \n 1.25\t\n") + "</R>";
    // The declared encoding, or UTF-16 with its mark, decides how the bytes become text. Entities,
    // character references and CDATA are expanded and comments are dropped, while text after a
    // child element ("tail") is not part of the station.
    const std::pair<std::string, const char*> encodings[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body, "Besçon.24o"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><R><OBS_FILE>\x80 \x9C</OBS_FILE></R>", "€ œ"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><R><OBS_FILE>\xA4</OBS_FILE></R>", "€"},
        {utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body), "Besçon.24o"},
        {"\xEF\xBB\xBF<R><OBS_FILE>caf\xC3\xA9 &amp; &#x263A;<![CDATA[<x>]]><!-- c -->!<i/>tail</OBS_FILE></R>",
         "café & ☺<x>!"},
    };
    for (const auto& [xml, station] : encodings) EXPECT_EQ(parse_xml(xml).station, station);
    const ReportResult latin = parse_xml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body);
    ASSERT_EQ(latin.frames.size(), 1u);
    EXPECT_EQ(latin.frames[0].ref, "Réf");
    EXPECT_EQ(latin.frames[0].x, 1.25);
    // An encoding the reader does not support is refused rather than guessed.
    EXPECT_THROW(parse_xml("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><R/>"), XmlReportError);
}

// Each malformed document must raise XmlReportError, and its message must name a line and a
// column.
TEST(RtxReport, Refusals) {
    const std::string good = position("A", "1");
    const std::string broken[] = {
        "", "<R>" + good,                          // breaks off after every POSITION
        "<R><POSITION></R>", "<R>&undefined;</R>", "<R><t:X/></R>", "<R/><R/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>\xC3(</R>",
    };
    for (const std::string& xml : broken) {
        try {
            parse_xml(xml);
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const XmlReportError& e) {
            EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("column "), std::string::npos) << e.what();
        }
    }
    // A bad coordinate raises std::invalid_argument with the offending text in single quotes.
    // Unlike in XYZ tables, "1,5" is refused here, and "1e999" is refused because it overflows.
    for (const char* bad : {"1,5", "", "nan", "inf", "-", "1e999"}) {
        try {
            parse_xml("<R>" + position("A", bad) + "</R>");
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const std::invalid_argument& e) {
            std::string quoted(1, '\'');
            quoted.append(bad).push_back('\'');
            EXPECT_NE(std::string(e.what()).find(quoted), std::string::npos) << e.what();
        }
    }
    // A POSITION missing an axis is skipped, and the one after it still counts; the first X wins.
    const ReportResult r = parse_xml(
        "<R><POSITION><COORDINATE AXIS=\"X\">1</COORDINATE><COORDINATE AXIS=\"Y\">2</COORDINATE></POSITION>" +
        position("B", "5", "<EPOCH>2024.1236</EPOCH><EPOCH>x</EPOCH><C><COORDINATE AXIS=\"X\">6</COORDINATE></C>") + "</R>");
    // The first POSITION lacks Z, so it gives no record. In the second, `more` places the nested X
    // of 6 before the direct X of 5, and the first X in document order wins even inside C. The
    // first EPOCH, 2024.1236, gives 2024.124, and the later "x" is ignored.
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0], (FrameRecord{"B  (époque 2024.124)", "B", "2024.124", 6.0, 2.0, 3.0}));
    // An unreadable path surfaces as a filesystem error, not as an XML error.
    EXPECT_THROW(_parse_rtx_report("/nonexistent/r.xml"), std::filesystem::filesystem_error);
}
