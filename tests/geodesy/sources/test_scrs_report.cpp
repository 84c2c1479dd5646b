// The CSRS-PPP summary reader.
#include <gtest/gtest.h>

#include <stdexcept>

#include "geodesy/sources/report_test_support.hpp"
#include "geodesy/sources/scrs_report.hpp"

using namespace kelvora::geodesy::sources;
using kelvora::testing::test_data;

namespace {

// Writes the text as r.sum in a fresh temporary folder and reads it with the CSRS-PPP reader.
ReportResult parse_sum(const std::string& text) { return report_testing::parse_content(_parse_scrs_report, text, "r.sum"); }
// Returns the message of the std::invalid_argument that the reader raises, or "(no error)" when
// the text is read.
std::string error_of(const std::string& text) { return report_testing::invalid_value_message(_parse_scrs_report, text); }

// The coordinate is the value between 1.0 and 0.002. The epoch is given as year:day of year:second
// of day, so 23:100:43200 gives 2023 + (99 + 0.5) / 365 ≈ 2023.273.
std::string pos(char axis, const std::string& frame, const std::string& value, const std::string& epoch = "23:100:43200") {
    return std::string("POS ") + axis + " " + frame + " " + epoch + "  1.0  " + value + "  0.002\n";
}

std::string xyz(const std::string& frame, const std::string& epoch = "23:100:43200") {
    return pos('X', frame, "1", epoch) + pos('Y', frame, "2", epoch) + pos('Z', frame, "3", epoch);
}

}  // namespace

TEST(ScrsReport, WellFormedSummary) {
    const ReportResult r = _parse_scrs_report(test_data("sources/scrs_report.sum"));
    EXPECT_EQ(r.station, "SITE");
    ASSERT_EQ(r.frames.size(), 1u);
    // The last X line is ITRF20's, and so are Y and Z; the mean epoch of BEG and END gives the epoch.
    EXPECT_EQ(r.frames[0], (FrameRecord{"ITRF20  (époque moy. 2023.273)", "ITRF20", "2023.273", 4201575.0001,
                                        189861.0002, 4779065.0003}));
}

// The mode line is found even when indented and in lower case, and it refuses the report even
// though a full set of coordinates follows.
TEST(ScrsReport, KinematicSolutionsAreRefused) {
    EXPECT_EQ(error_of("MKR S\n   mod   kinematic\n" + xyz("F")), SCRS_KINEMATIC);
    EXPECT_EQ(error_of("MOD KINEMATIC\n"), SCRS_KINEMATIC);
    EXPECT_EQ(parse_sum("MOD STATIC\n" + xyz("F")).frames.size(), 1u);
}

// An MKR line at the start of a line wins over RNX. An indented MKR is ignored, so RNX gives the
// station, and a lower-case mkr gives none. With only two axes there is no record, but the station
// is still read.
TEST(ScrsReport, StationAndAxes) {
    EXPECT_EQ(parse_sum("RNX site1000.23o\nMKR ABCD\n").station, "ABCD");
    EXPECT_EQ(parse_sum("RNX site1000.23o\n MKR ABCD\n").station, "site1000.23o");
    EXPECT_EQ(parse_sum("mkr abcd\n").station, "");
    const ReportResult two_axes = parse_sum("MKR S\n" + pos('X', "F", "1") + pos('Y', "F", "2") + "POS LAT F 23:100:0 1 3\n");
    EXPECT_TRUE(two_axes.frames.empty());
    EXPECT_EQ(two_axes.station, "S");
}

TEST(ScrsReport, OneRecordNeverMixesFrames) {
    // X and Y of frame B, Z only of frame A: no record, rather than B's X and Y with A's Z.
    EXPECT_TRUE(parse_sum(xyz("A") + pos('X', "B", "7") + pos('Y', "B", "8")).frames.empty());
    // A lone later Z of another frame does not replace the Z of the retained X's frame.
    const ReportResult r = parse_sum(xyz("A") + pos('Z', "B", "9"));
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].ref, "A");
    EXPECT_EQ(r.frames[0].z, 3.0);
    // Within a frame the last line of each axis wins.
    const ReportResult last = parse_sum(xyz("A") + pos('Y', "A", "20") + pos('X', "A", "10", "24:060:0"));
    ASSERT_EQ(last.frames.size(), 1u);
    EXPECT_EQ(last.frames[0], (FrameRecord{"A  (époque 2024.161)", "A", "2024.161", 10.0, 20.0, 3.0}));
}

// Without a valid BEG and END, the X line's epoch is used, and two-digit years mean 20xx: 99:001:0
// gives 2099.000, and 00:366:0 gives 2000 + 365/366 ≈ 2000.997. A valid BEG and END, in either
// order, give their midpoint and the "moy." label. For example, 2023-04-10 00:00:00 and 23:59:30
// meet at 11:59:45 of day 100, which is ≈ 2023.273. Month 13, February 30, hour 24 or a missing
// END all fall back to 01:001:0, which is 2001.000.
TEST(ScrsReport, Epochs) {
    struct Case {
        std::string extra, x_epoch, name;
    };
    const Case cases[] = {
        {"", "23:100:43200", "F  (époque 2023.273)"},
        {"", "23:060:0", "F  (époque 2023.162)"},
        {"", "24:060:0", "F  (époque 2024.161)"},
        {"", "00:366:0", "F  (époque 2000.997)"},
        {"", "24:366:86399", "F  (époque 2025.000)"},
        {"", "99:001:0", "F  (époque 2099.000)"},
        {"BEG 2023-04-10 00:00:00\nEND 2023-04-10 23:59:30\n", "01:001:0", "F  (époque moy. 2023.273)"},
        {"BEG 2023-04-10 00:00:00\nEND 2023-04-10 23:59:31\n", "01:001:0", "F  (époque moy. 2023.273)"},
        {"BEG 2023-12-31 12:00:00\nEND   2024-01-01\t12:00:00\n", "01:001:0", "F  (époque moy. 2024.000)"},
        {"BEG 2024-01-01 12:00:00\nEND 2023-12-31 12:00:00\n", "01:001:0", "F  (époque moy. 2024.000)"},
        {"BEG 2023-13-10 00:00:00\nEND 2023-04-10 23:59:30\n", "01:001:0", "F  (époque 2001.000)"},
        {"BEG 2023-02-30 00:00:00\nEND 2023-04-10 24:00:00\n", "01:001:0", "F  (époque 2001.000)"},
        {"BEG 2023-04-10 00:00:00\n", "01:001:0", "F  (époque 2001.000)"},
    };
    for (const Case& c : cases) {
        const ReportResult r = parse_sum(c.extra + xyz("F", c.x_epoch));
        ASSERT_EQ(r.frames.size(), 1u) << c.extra << c.x_epoch;
        EXPECT_EQ(r.frames[0].name, c.name) << c.extra << c.x_epoch;
        // The epoch field must equal the eight characters before the closing parenthesis of the
        // name.
        EXPECT_EQ(r.frames[0].epoch, c.name.substr(c.name.size() - 9, 8)) << c.extra << c.x_epoch;
    }
}

// A bad value fails the reading even when a later line of the same axis replaces it, and even when
// it belongs to a frame that no record uses.
TEST(ScrsReport, BadValuesFailWhereverTheyStand) {
    EXPECT_EQ(error_of(pos('X', "F", "-") + xyz("F")), "Not a valid number: '-'");  // even when replaced later
    EXPECT_NE(error_of(xyz("F") + pos('Z', "G", "1.2.3")).find("'1.2.3'"), std::string::npos);
}
