// Header line layout (_fmt60, _format_time_obs) and the header values reader.
#include <gtest/gtest.h>

#include <cmath>

#include "base/text.hpp"
#include "engine/header_format.hpp"
#include "engine/header_values.hpp"

namespace kelvora::engine {
namespace {

// A header line: value in columns 1-60, label from 61.
std::string hl(std::string_view value, std::string_view label) { return ljust(value, 60) + std::string(label) + "\n"; }

// Dereferences the result of DateTime::from_fields without a check, so every call in this file
// must pass a valid date and time; microseconds default to 0.
DateTime dt(int y, int mo, int d, int h, int mi, int s, int us = 0) { return *DateTime::from_fields(y, mo, d, h, mi, s, us); }

// _fmt60 pads the value to 60 columns and the label to 20, then ends the line. An empty value
// gives 60 + 7 + 13 + 1 = 81 characters. A longer value or label is kept whole and moves the rest
// to the right, so a 37-character label makes a line of 98 characters.
TEST(Fmt60, PadsAndNeverCuts) {
    std::string empty = _fmt60("", "COMMENT");
    EXPECT_EQ(empty, std::string(60, ' ') + "COMMENT" + std::string(13, ' ') + "\n");
    EXPECT_EQ(empty.size(), 81u);
    std::string long_value = _fmt60(std::string(65, 'v'), "COMMENT");
    EXPECT_EQ(long_value.find("COMMENT"), 65u);  // label starts at column 66
    EXPECT_EQ(_fmt60("x", "A VERY LONG LABEL OF MORE THAN TWENTY").size(), 60u + 37u + 1u);
}

// _format_time_obs writes the new time into the date fields. It takes the time system in columns
// 49-51 from the original line, which may be a different label.
TEST(FormatTimeObs, LayoutAndTimeSystem) {
    std::string glo_line = hl("  2020     1     1     0     0    0.0000000     GLO", "TIME OF FIRST OBS");
    // 250000 microseconds print as 7.2500000 in a seconds field with seven decimals.
    std::string line = _format_time_obs(dt(2021, 3, 4, 5, 6, 7, 250000), glo_line, "TIME OF FIRST OBS");
    EXPECT_EQ(line, "  2021     3     4     5     6    7.2500000     GLO         TIME OF FIRST OBS   \n");
    // Each case pairs an original line with the expected columns 49-51. An empty line or a
    // 50-character line is too short to hold them and gives "GPS". An 80-character blank line
    // keeps its three blanks. A one-letter system is copied as it stands, with its trailing
    // blanks.
    struct Case {
        std::string original, system;
    } cases[] = {
        {"", "GPS"},
        {std::string(50, ' '), "GPS"},
        {std::string(80, ' '), "   "},
        {hl("  2020     1     1     0     0    0.0000000     GAL", "TIME OF LAST OBS"), "GAL"},
        {std::string(48, ' ') + " E " + std::string(29, ' '), "E  "},
    };
    for (const Case& c : cases) {
        std::string l = _format_time_obs(dt(2021, 1, 1, 0, 0, 0), c.original, "TIME OF LAST OBS");
        // substr(48, 3) is columns 49-51 counted from one.
        EXPECT_EQ(l.substr(48, 3), c.system) << c.original;
        EXPECT_EQ(l.substr(60), "TIME OF LAST OBS    \n");
    }
    // 59.999999 s prints as 59.9999990 and is not rounded into the next minute. The seconds field
    // is at zero-based index 30, 13 characters wide.
    EXPECT_EQ(_format_time_obs(dt(2021, 1, 1, 0, 0, 59, 999999), "", "TIME OF LAST OBS").substr(30, 13),
              "   59.9999990");
}

// Each field is cut from its own 20-column block and trimmed, so words past column 20 of MARKER
// TYPE are dropped. Inner blanks inside a block, as in the antenna type, are kept. The MARKER NAME
// after END OF HEADER is not read, so reading stops at that label.
TEST(HeaderValues, ReadsEveryKey) {
    std::string text = hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE") +
                       hl("  SITE A  ", "MARKER NAME") + hl("10003M001", "MARKER NUMBER") +
                       hl("GEODETIC            ignored", "MARKER TYPE") +
                       hl("Jane Observer       An Agency Name Of Thirty Chars", "OBSERVER / AGENCY") +
                       hl("1234                RECEIVER TYPE       5.10", "REC # / TYPE / VERS") +
                       hl("A-77                ANTENNA TYPE    NONE", "ANT # / TYPE") +
                       hl("  4201234.1234  -123456.5000  4777777.0001", "APPROX POSITION XYZ") +
                       hl("        1.5000        0.0000        0.0000", "ANTENNA: DELTA H/E/N") +
                       hl("    30.000", "INTERVAL") +
                       hl("  2021     1     1     0     0   30.1234567     GPS", "TIME OF FIRST OBS") +
                       hl("  2021     1     1    23    59   30.0000000     GLO", "TIME OF LAST OBS") +
                       hl("", "END OF HEADER") + hl("ignored", "MARKER NAME");
    HeaderValues v = read_header_values(text);
    EXPECT_EQ(v.marker_name, "SITE A");
    EXPECT_EQ(v.marker_number, "10003M001");
    EXPECT_EQ(v.marker_type, "GEODETIC");
    EXPECT_EQ(v.observer, "Jane Observer");
    EXPECT_EQ(v.agency, "An Agency Name Of Th");  // columns 21-40 only
    EXPECT_EQ(v.rec_number, "1234");
    EXPECT_EQ(v.rec_type, "RECEIVER TYPE");
    EXPECT_EQ(v.rec_vers, "5.10");
    EXPECT_EQ(v.ant_number, "A-77");
    EXPECT_EQ(v.ant_type, "ANTENNA TYPE    NONE");
    EXPECT_EQ(v.xyz, (Triple{4201234.1234, -123456.5, 4777777.0001}));
    EXPECT_EQ(v.delta, (Triple{1.5, 0.0, 0.0}));
    EXPECT_EQ(v.interval, 30.0);
    ASSERT_TRUE(v.time_first && v.time_last);
    // 30.1234567 s is kept at microsecond precision and rounds to .123457. A zero fraction is left
    // out of to_string, as the last-time check shows.
    EXPECT_EQ(v.time_first->to_string(), "2021-01-01 00:00:30.123457");
    EXPECT_EQ(v.time_last->to_string(), "2021-01-01 23:59:30");

    // The same text with other line ends reads the same.
    std::string cr = text, crlf;
    // The text is rewritten with bare CR line ends and with CRLF line ends; both must give a
    // HeaderValues equal to the LF result.
    for (char& c : cr)
        if (c == '\n') c = '\r';
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(read_header_values(cr), v);
    EXPECT_EQ(read_header_values(crlf), v);
}

// A default HeaderValues marks every key absent. This makes a present empty marker name a
// different value from a missing one.
TEST(HeaderValues, PresenceRules) {
    struct Case {
        std::string text;
        HeaderValues want;
    };
    const std::string interval30 = hl("    30.000", "INTERVAL");
    HeaderValues empty_name;
    empty_name.marker_name = "";
    HeaderValues later_name;
    later_name.marker_name = "LATER";
    HeaderValues i30;
    i30.interval = 30.0;
    HeaderValues i15;
    i15.interval = 15.0;
    HeaderValues inf_interval;
    inf_interval.interval = INFINITY;
    // A blank MARKER NAME is stored as empty, but a blank INTERVAL is not stored. A later readable
    // INTERVAL replaces an earlier one, while a blank one or one with a D exponent leaves the
    // earlier value. An XYZ line with two numbers or with a D exponent sets nothing. END OF HEADER
    // counts only in the label columns. A data record line does not stop reading.
    const Case cases[] = {
        {hl("", "MARKER NAME"), empty_name},
        {hl("", "INTERVAL"), {}},
        {interval30 + hl("    15", "INTERVAL"), i15},
        {interval30 + hl("", "INTERVAL"), i30},
        {interval30 + hl("   1.0D+01", "INTERVAL"), i30},
        {hl("       inf", "INTERVAL"), inf_interval},
        {std::string("SITE") + std::string(40, ' ') + "MARKER\n", {}},  // 60 characters or fewer: no label
        {hl("  4201234.1234  -123456.5000", "APPROX POSITION XYZ"), {}},
        {hl("  4201234.1234D+00  -123456.5000  4777777.0001", "APPROX POSITION XYZ"), {}},
        {hl("SITE", "marker name"), {}},  // labels are case-sensitive
        {hl("in a comment: END OF HEADER", "COMMENT") + hl("SITE", "MARKER NAME"), {}},
        {hl("FIRST", "MARKER NAME") + "> 2021 01 01 00 00  0.0000000  0  1\n" + hl("LATER", "MARKER NAME"),
         later_name},  // no END OF HEADER: read to the end
    };
    // The whole struct is compared, so any field set by mistake fails the case.
    for (const Case& c : cases) EXPECT_EQ(read_header_values(c.text), c.want) << c.text;
}

// Only TIME OF LAST OBS is given here, so time_first must stay absent in every case.
TEST(HeaderValues, TimeLines) {
    struct Case {
        std::string value;
        const char* want;  // nullptr: key absent
    } cases[] = {
        {"  2021     1     1     0     0   30.1234567     GPS", "2021-01-01 00:00:30.123457"},
        {"    24     1     1     0     0    0.0000000     GPS", "0024-01-01 00:00:00"},  // year as written
        {"  2021     1     1     0     0   59.9999999     GPS", nullptr},  // no carry in the header
        {"  2021     1     1     0     0   60.0000000     GPS", nullptr},
        {"  2021    13     1     0     0    0.0000000     GPS", nullptr},
        {"  2021     4    31     0     0    0.0000000     GPS", nullptr},
        {"  2021.0   1     1     0     0    0.0000000     GPS", nullptr},
        {"  2021     1     1     0     0              GPS", nullptr},
    };
    // The year is kept as written, so 24 stays year 0024. Seconds that would round to 60 are
    // rejected rather than carried into the next minute. A thirteenth month, April 31, a decimal
    // year or missing seconds each leave the key absent.
    for (const Case& c : cases) {
        HeaderValues v = read_header_values(hl(c.value, "TIME OF LAST OBS"));
        EXPECT_FALSE(v.time_first);
        if (c.want) {
            ASSERT_TRUE(v.time_last) << c.value;
            EXPECT_EQ(v.time_last->to_string(), c.want);
        } else {
            EXPECT_FALSE(v.time_last) << c.value;
        }
    }
}

}  // namespace
}  // namespace kelvora::engine
