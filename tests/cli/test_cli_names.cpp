// Pure pieces of the command-line run: the DMS text, destination names with forbidden characters, the
// path pieces of the destination rule and the rounding of the conversion target.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "cli/destination.hpp"
#include "cli/dms_text.hpp"
#include "cli/source_checks.hpp"

namespace kelvora::cli {
namespace {

// The text drops the sign and pads minutes to two digits and seconds to four digits with five
// decimals. For 48.8566, 0.8566 × 60 = 51.396 minutes, and 0.396 × 60 = 23.76 seconds, written
// 51'0023.76000.
TEST(CliDms, TextOfAnAngle) {
    const std::pair<double, const char*> cases[] = {
        {48.8566, "48°51'0023.76000\""},
        {-2.3522, "2°21'0007.92000\""},
        {0.0, "0°00'0000.00000\""},
        {-0.0, "0°00'0000.00000\""},
        {45.5, "45°30'0000.00000\""},
        {90, "90°00'0000.00000\""},
        {7.123456789, "7°07'0024.44444\""},
        {0.000001, "0°00'0000.00360\""},
        // seconds that round to 60 carry into the minutes, and the minutes into the degrees
        {1.9999999999, "2°00'0000.00000\""},
        {-179.999999999, "180°00'0000.00000\""},
        {10.0 + 30.0 / 60.0 - 1e-10, "10°30'0000.00000\""},
    };
    for (const auto& [deg, text] : cases) EXPECT_EQ(_cli_dms_str(deg), text) << deg;
    // A NaN or infinite angle throws std::invalid_argument instead of giving text.
    EXPECT_THROW(_cli_dms_str(NAN), std::invalid_argument);
    EXPECT_THROW(_cli_dms_str(INFINITY), std::invalid_argument);
}

// A colon passes right after the leading drive letter of "C:\\" and in "é:x", but is refused in
// "a:b" and "1:x". The characters ?, *, |, < and a tab are refused, while forward and back slashes
// are not.
TEST(CliDestination, ForbiddenCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"out.rnx", false},        {"C:\\data\\out.rnx", false}, {"é:x", false},
        {"C:\\data\\a:b.rnx", true}, {"x?.rnx", true},           {"a*b", true},
        {"a|b", true},             {"a<b", true},                {"a\tb", true},
        {"1:x", true},             {"sub/dir\\x", false},
    };
    for (const auto& [text, refused] : cases) EXPECT_EQ(_cli_has_forbidden_chars(text), refused) << text;
}

// The suffix starts at the last dot of the name, unless that dot is the first or last character,
// which leaves the suffix empty and the stem whole. Doubled and trailing slashes vanish, so
// "sub//dir/out/" gives folder "sub/dir", and a bare name gets folder ".".
TEST(CliDestination, PathPieces) {
    struct Case {
        const char* raw;
        const char* name;
        const char* folder;
        const char* suffix;
        const char* stem;
    };
    const Case cases[] = {
        {"site0010.25o", "site0010.25o", ".", ".25o", "site0010"},
        {"./x.rnx", "x.rnx", ".", ".rnx", "x"},
        {"name.", "name.", ".", "", "name."},
        {".hidden", ".hidden", ".", "", ".hidden"},
        {"a.b.c", "a.b.c", ".", ".c", "a.b"},
        {"sub//dir/out/", "out", "sub/dir", "", "out"},
        {"/srv/out", "out", "/srv", "", "out"},
    };
    for (const auto& c : cases) {
        const PathText p = make_path(c.raw);
        EXPECT_EQ(p.name(), c.name) << c.raw;
        EXPECT_EQ(p.folder(), c.folder) << c.raw;
        EXPECT_EQ(p.suffix(), c.suffix) << c.raw;
        EXPECT_EQ(p.stem(), c.stem) << c.raw;
    }
}

// Rounding goes to two decimals, so 3.0399 becomes 3.04 and 2.114 becomes 2.11; no target stays no
// target.
TEST(CliTarget, RoundedToTwoDecimalsFirst) {
    EXPECT_EQ(*rounded_target(3.0399), 3.04);
    EXPECT_EQ(*rounded_target(2.1), 2.10);
    EXPECT_EQ(*rounded_target(2.114), 2.11);
    EXPECT_FALSE(rounded_target(std::nullopt));
}

}  // namespace
}  // namespace kelvora::cli
