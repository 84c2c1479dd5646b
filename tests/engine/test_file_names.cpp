/*
 * Checks how names are built for files: the RINEX 2 short name and the cleaned file name, each
 * against a table of inputs and the exact name expected. The short name is four marker characters,
 * the day of year, the session, a dot, the two-digit year and the type. Marker characters are
 * folded to ASCII letters where the table shows it and replaced by "_" when they are controls,
 * blanks, combining marks or characters not allowed in file names. The cleaner maps the same
 * characters to "_" and falls back to a given name when nothing is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/file_names.hpp"

using namespace kelvora;
using namespace kelvora::engine;

TEST(FileNames, Rinex2ShortName) {
    struct Case {
        std::string marker, fallback;
        int year, month, day;
        std::string session, type;
        std::string want;
    };
    // 2024-12-31 is day 366 of a leap year. A blank marker uses the fallback, and a blank fallback
    // gives "____". Year 2100 is written "00".
    const Case cases[] = {
        {"\u00c9toile du Nord", "", 2024, 2, 5, "1", "O", "Etoi0361.24O"},
        {"AB", "", 2024, 12, 31, "1", "O", "AB__3661.24O"},
        {"   ", "site_x", 2005, 1, 1, "1", "O", "site0011.05O"},
        {"", "", 2005, 1, 1, "1", "O", "____0011.05O"},
        {"\u0301\u0308", " ", 2005, 1, 1, "1", "O", "____0011.05O"},  // combining marks only
        {"A/B:C", "", 2024, 3, 1, "1", "O", "A_B_0611.24O"},
        {"\ufb01le", "", 2024, 3, 1, "1", "O", "file0611.24O"},        // ligature
        {"\uff2b\uff45\uff4c", "", 2024, 3, 1, "1", "O", "Kel_0611.24O"},  // full-width letters
        {"\u00a0 \u00d8st\u00a0re ", "", 2024, 3, 1, "1", "O", "\u00d8st_0611.24O"},  // inner no-break space
        {"a\tb", "", 2024, 3, 1, "1", "O", "a_b_0611.24O"},               // control characters give "_"
        {"\x1b[\x01", "", 2024, 3, 1, "1", "O", "_[__0611.24O"},
        {std::string("A\0B", 3), "", 2024, 3, 1, "1", "O", "A_B_0611.24O"},
        {"a\u0085x", "", 2024, 3, 1, "1", "O", "a_x_0611.24O"},             // a C1 control
        {"\u00f4\u00e9 \u00df", "", 2024, 3, 1, "1", "O", "oe_\u00df0611.24O"},
        {"SITE", "", 2000, 1, 10, "a", "N", "SITE010a.00N"},
        {"SITE", "", 2100, 1, 10, "a", "N", "SITE010a.00N"},
        {"site", "", 2024, 3, 1, "12", "obs", "site06112.24obs"},        // inserted as given
    };
    for (const auto& c : cases) {
        auto dt = *DateTime::from_fields(c.year, c.month, c.day);
        EXPECT_EQ(rinex2_short_filename(c.marker, c.fallback, dt, c.session, c.type), c.want) << c.marker;
    }
    // Without session and type the name uses "1" and "O", and the time of day does not move the
    // day of year.
    EXPECT_EQ(rinex2_short_filename("MARS", "", *DateTime::from_fields(2024, 3, 1, 23, 59, 59)), "MARS0611.24O");
}

TEST(FileNames, SafeFileName) {
    struct Case {
        std::string name, want;
    };
    // Leading and trailing blanks and dots are cut: "  .My:Site?.  " keeps "My:Site?", then ":"
    // and "?" become "_". A name cut down to nothing gives the fallback.
    const Case cases[] = {
        {"  .My:Site?.  ", "My_Site_"},
        {"???", "___"},
        {"...", "fallback"},
        {"", "fallback"},
        {" . . ", "fallback"},
        {"a.b c", "a.b c"},
        {"\tx\t", "_x_"},  // control characters, NUL included, become "_" like forbidden ones
        {std::string("ab\0", 3), "ab_"},
        {"a\x1b[31mb\x7f", "a_[31mb_"},
        {"\u009b1m", "_1m"},
        {"A\xE9" "B", "A\uFFFDB"},  // a malformed byte is no file name character
        {"\\/:*?\"<>|", "_________"},
        {"\u00c9t\u00e9 2024", "\u00c9t\u00e9 2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(_safe_filename(c.name, "fallback"), c.want) << c.name;
}
