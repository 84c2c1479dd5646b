/*
 * Checks the text and number helpers against literal inputs and results: white-space trimming and
 * splitting, line splitting that keeps or drops the line ends, one-based column slices, strict
 * integer and float parsing, half-even rounding, and the text forms of doubles. A changed rule
 * shows up as a named failing case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/numbers.hpp"
#include "base/text.hpp"

namespace kelvora {
namespace {

TEST(Text, TrimUsesTheFullWhiteSpaceSet) {
    // Bytes 0x1C to 0x1F count as white space along with the six C ones; ESC, DEL and the byte
    // 0xA0 do not.
    for (char c : std::string(" \t\n\v\f\r\x1c\x1d\x1e\x1f")) EXPECT_TRUE(is_ws(c)) << int(c);
    for (char c : std::string("a0\x1b\x7f\xa0")) EXPECT_FALSE(is_ws(c)) << int(c);
    EXPECT_EQ(trim("\x1c\t abc d \r\n\x1f"), "abc d");
    EXPECT_EQ(trim(" \x1e "), "");
    EXPECT_EQ(trim("\xa0x\xa0"), "\xa0x\xa0");  // a byte 0xA0 is not white space in RINEX text
}

TEST(Text, SplitOnWhiteSpaceDropsEmptyPieces) {
    // Runs of mixed white space collapse into one separator, and leading or trailing runs give no
    // empty piece.
    auto parts = split_ws("  G01\t\tR02 \x1d E03\n");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "G01");
    EXPECT_EQ(parts[2], "E03");
    EXPECT_TRUE(split_ws(" \t ").empty());
}

TEST(Text, LineSplittingKeepsEndsAndBreaksAtEveryBreakCharacter) {
    // A CR LF pair stays together as one line end, while 0x1C, 0x1D and 0x1E each end a line on
    // their own; 0x1F is not a break, so the last piece keeps it inside.
    auto lines = split_lines_keep_ends("a\r\nb\rc\nd\ve\ff\x1cg\x1dh\x1ei\x1fj");
    std::vector<std::string_view> want{"a\r\n", "b\r", "c\n", "d\v", "e\f", "f\x1c", "g\x1d", "h\x1e", "i\x1fj"};
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(split_lines_keep_ends("").empty());
    // Dropping the ends keeps an empty line between two breaks, but a final break adds no empty
    // piece after it.
    EXPECT_EQ(split_lines("x\n\ny"), (std::vector<std::string_view>{"x", "", "y"}));
    EXPECT_EQ(split_lines("x\n"), (std::vector<std::string_view>{"x"}));
}

TEST(Text, ColumnsAreOneBasedAndNeverThrow) {
    std::string_view line = "ABCDEFGHIJ";
    // Columns are one-based and inclusive at both ends, so 1 to 3 yields "ABC".
    EXPECT_EQ(col(line, 1, 3), "ABC");
    // A range past the end is clipped; one starting past the end, or ending before it starts,
    // yields empty text.
    EXPECT_EQ(col(line, 8, 20), "HIJ");
    EXPECT_EQ(col(line, 11, 20), "");
    EXPECT_EQ(col(line, 5, 4), "");
    EXPECT_EQ(col_from(line, 9), "IJ");
    EXPECT_EQ(col_from(line, 40), "");
    EXPECT_EQ(strip_eol("abc\r\n"), "abc");
    EXPECT_EQ(ljust("ab", 4), "ab  ");
    EXPECT_EQ(ljust("abcdef", 4), "abcdef");
    EXPECT_EQ(rjust("ab", 4), "  ab");
}

TEST(Numbers, IntegerFieldsAreStrict) {
    struct Case { const char* text; std::optional<std::int64_t> want; };
    // Surrounding white space and leading zeros are allowed, and the full int64 range parses. One
    // past it is refused rather than wrapped, as are a sign alone, a doubled sign, separators, hex
    // and digits of other scripts.
    const Case cases[] = {
        {"42", 42}, {"  -7 ", -7}, {"+3", 3}, {"\t12\x1c", 12}, {"0005", 5},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"1.0", std::nullopt},
        {"1 2", std::nullopt}, {"0x10", std::nullopt}, {"1_000", std::nullopt}, {"-", std::nullopt},
        {"+-1", std::nullopt}, {"١٢", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_int(c.text), c.want) << '"' << c.text << '"';
}

TEST(Numbers, FloatFieldsAreStrict) {
    struct Case { const char* text; std::optional<double> want; };
    // An exponent needs digits, and a point needs a digit beside it. Underflow such as 1e-400
    // yields 0.0, while overflow, inf, nan and the D exponent letter are refused by default.
    const Case cases[] = {
        {"1.5", 1.5}, {" -0.25 ", -0.25}, {"+2", 2.0}, {".5", 0.5}, {"5.", 5.0}, {"1e3", 1000.0},
        {"1.5E-2", 0.015}, {"  24000000.123\n", 24000000.123}, {"1e-400", 0.0},
        {"1,5", std::nullopt}, {"1.2D+07", std::nullopt}, {"0x10", std::nullopt}, {"", std::nullopt},
        {".", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt}, {"1e+", std::nullopt},
        {"1.2.3", std::nullopt}, {"1_0", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1e400", std::nullopt}, {"- 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_float(c.text), c.want) << '"' << c.text << '"';
}

TEST(Numbers, NonFiniteOnlyWhenAccepted) {
    EXPECT_EQ(parse_float("1e400", NonFinite::accept), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_float("-1e400", NonFinite::accept), -std::numeric_limits<double>::infinity());
    // Accepting non-finite values turns overflow into an infinity with the text's sign, even when
    // the mantissa is below one, as in 0.001e400.
    EXPECT_EQ(parse_float("0.001e400", NonFinite::accept), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_float("1000e-330", NonFinite::accept), 0.0);
    EXPECT_EQ(parse_float("0.0e999", NonFinite::accept), 0.0);
    EXPECT_EQ(parse_float(" -Infinity ", NonFinite::accept), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(*parse_float("NaN", NonFinite::accept)));
    EXPECT_FALSE(parse_float("infx", NonFinite::accept));
    // The comma form takes exactly one comma as the decimal point; a second comma refuses the
    // field.
    EXPECT_EQ(parse_float_comma(" 1,5 "), 1.5);
    EXPECT_FALSE(parse_float_comma("1,5,0"));
}

TEST(Numbers, RoundingIsHalfEvenOnTheExactValue) {
    struct Case { double x; std::int64_t want; };
    // Ties go to the even integer, so 1.5 and 2.5 both give 2. 2.4999999999999996 lies below the
    // tie and rounds down, while 1e15 + 0.5 is an exact tie.
    for (const auto& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2},
                          Case{2.4999999999999996, 2}, Case{1e15 + 0.5, 1000000000000000}})
        EXPECT_EQ(round_half_even(c.x), c.want) << c.x;
    EXPECT_FALSE(round_half_even(std::nan("")));
    EXPECT_FALSE(round_half_even(1e300));
    EXPECT_FALSE(round_half_even(9223372036854775808.0));

    EXPECT_EQ(format_fixed(2.675, 2), "2.67");  // 2.675 is stored as 2.67499999...
    EXPECT_EQ(format_fixed(0.125, 2), "0.12");  // exact tie goes to even
    EXPECT_EQ(format_fixed(0.375, 2), "0.38");
    EXPECT_EQ(format_fixed(-1.5, 0), "-2");
    EXPECT_EQ(format_fixed(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(round_to(2.675, 2), 2.67);
    EXPECT_EQ(round_to(3.04, 2), 3.04);
    EXPECT_EQ(round_to(-3.0399, 2), -3.04);
}

TEST(Numbers, ShortestTextOfADouble) {
    struct Case { double x; const char* want; };
    // Each double gets the shortest digits that read back to it. Whole values keep ".0", and the
    // exponent form, with at least two exponent digits, is used below 1e-4 and from 1e16 up.
    const Case cases[] = {
        {30.0, "30.0"}, {0.025, "0.025"}, {1e-5, "1e-05"}, {1e-4, "0.0001"}, {1e16, "1e+16"},
        {1e15, "1000000000000000.0"}, {123456789.125, "123456789.125"}, {0.1 + 0.2, "0.30000000000000004"},
        {0.0, "0.0"}, {-2.5, "-2.5"}, {1.5e-7, "1.5e-07"}, {2.5e300, "2.5e+300"}, {41.0, "41.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_shortest(c.x), c.want);
    EXPECT_EQ(format_general(9999.0), "9999");
    EXPECT_EQ(format_general(1234567.0), "1.23457e+06");
    EXPECT_EQ(format_general(0.0001), "0.0001");
    EXPECT_EQ(format_general(0.00001), "1e-05");
}

TEST(Numbers, ThousandsUseNoBreakSpacesAndHalfEven) {
    const std::string nb = "\u00a0";
    struct Case { double x; int dec; std::string want; };
    // Groups of three digits are joined by U+00A0, and rounding is half even, so -999.5 becomes
    // -1000 and gains a group.
    const Case cases[] = {
        {4858846, 0, "4" + nb + "858" + nb + "846"}, {-6378137.4, 0, "-6" + nb + "378" + nb + "137"},
        {1234.5678, 2, "1" + nb + "234.57"}, {999, 0, "999"}, {1000, 0, "1" + nb + "000"},
        {2.5, 0, "2"}, {3.5, 0, "4"}, {0.5, 0, "0"}, {-999.5, 0, "-1" + nb + "000"},
    };
    for (const auto& c : cases) EXPECT_EQ(_fmt_thousands(c.x, c.dec), c.want) << c.x;
}

TEST(Numbers, FloorDivisionAndModulo) {
    struct Case { std::int64_t a, b, q, r; };
    for (const auto& c : {Case{7, 2, 3, 1}, Case{-7, 2, -4, 1}, Case{7, -2, -4, -1}, Case{-7, -2, 3, -1},
                          Case{-6, 3, -2, 0}, Case{0, 5, 0, 0}}) {
        EXPECT_EQ(floor_div(c.a, c.b), c.q) << c.a << " / " << c.b;
        EXPECT_EQ(floor_mod(c.a, c.b), c.r) << c.a << " % " << c.b;
    }
    // The floating modulo takes the divisor's sign, so -1 wraps to 359 in a 360 range.
    EXPECT_DOUBLE_EQ(floor_fmod(-1.0, 360.0), 359.0);
    EXPECT_DOUBLE_EQ(floor_fmod(361.0, 360.0), 1.0);
}

}  // namespace
}  // namespace kelvora
