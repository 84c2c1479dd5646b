/*
 * Tests read_observation_value, which turns the text of an observation field into an optional
 * double. It is checked against hand-picked texts and against the general parse_float on 20000
 * generated fixed-point texts. The file also tests the per-system pseudorange bounds. Those are
 * looked up through pr_range_for or PR_RANGE_TABLE, and out_of_range is checked at the exact
 * limits.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>

#include "base/numbers.hpp"
#include "engine/observation_value.hpp"
#include "engine/pr_bounds.hpp"

using namespace kelvora::engine;

TEST(ObservationValue, ReadsTheTextsOfABody) {
    struct Case {
        std::string text;
        std::optional<double> want;  // nullopt: does not read
    };
    // Accepted texts include signs, a bare leading or trailing point, E exponents, and single
    // underscores between digits. Blanks, asterisks, D exponents, a second point, and underscores
    // at the edges or doubled are refused.
    const Case cases[] = {
        {"  23456789.123", 23456789.123},
        {"     -0.000", -0.0},
        {"18000000.000", 18000000.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"+5", 5.0},
        {"1.5e3", 1500.0},
        {"2E-1", 0.2},
        {"1_000.25", 1000.25},
        {"123456789012.3456789", 123456789012.3456789},  // beyond the fast path
        {"", std::nullopt},
        {"              ", std::nullopt},
        {"**************", std::nullopt},
        {"1.2D+07", std::nullopt},
        {"1.2.3", std::nullopt},
        {"_1", std::nullopt},
        {"1__0", std::nullopt},
        {"1_", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = read_observation_value(c.text);
        // Presence is asserted first, so the dereference of got below is only reached when a value
        // exists.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
        if (c.want) {
            EXPECT_EQ(*got, *c.want) << c.text;
            // The sign bit is compared separately because -0.0 == 0.0 would pass EXPECT_EQ alone.
            EXPECT_EQ(std::signbit(*got), std::signbit(*c.want)) << c.text;
        }
    }
    EXPECT_TRUE(std::isnan(*read_observation_value("  NaN")));
    EXPECT_EQ(*read_observation_value("-Infinity"), -INFINITY);
    EXPECT_EQ(*read_observation_value("inf"), INFINITY);
    // read_whole_number_text trims blanks and accepts an underscore between digits, but refuses a
    // decimal point.
    EXPECT_EQ(read_whole_number_text(" 1_2 "), 12);
    EXPECT_EQ(read_whole_number_text("1.0"), std::nullopt);
}

TEST(ObservationValue, FastPathGivesTheGeneralReadersDouble) {
    // Fixed-point texts of every width a body holds, against the general reader.
    std::uint64_t seed = 12345;
    for (int k = 0; k < 20000; ++k) {
        // A 64-bit linear congruential step from a fixed seed. Unsigned overflow wraps, so every
        // run draws the same texts.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // m is below 10^15, so up to 15 digits.
        const std::uint64_t m = (seed >> 11) % 1000000000000000ULL;
        // frac is 0 to 7 decimal places. For example, m = 1234567 with frac = 3 gives scale 1000
        // and the text "1234.567". The fraction part is zero-padded to frac digits.
        const int frac = static_cast<int>((seed >> 5) % 8);
        std::uint64_t scale = 1;
        for (int f = 0; f < frac; ++f) scale *= 10;
        const std::string t = frac == 0 ? fmt::format("{}{}", seed & 1 ? "-" : "", m)
                                        : fmt::format("{}{}.{:0{}}", seed & 1 ? "-" : "", m / scale, m % scale, frac);
        EXPECT_EQ(*read_observation_value(t), *kelvora::parse_float(t)) << t;
    }
}

// The limits are strict: 33000000.0 is in range and 33000000.001 is not. Infinity is out of range,
// while NaN fails every comparison and is not flagged. Unknown letters, including '\0', fall back
// to PR_DEFAULT.
TEST(PrBounds, RangesAndStrictTests) {
    EXPECT_EQ(PR_BOUNDS.size(), 7u);
    EXPECT_EQ(PR_BOUNDS[3].system, 'C');
    const PrRange g = pr_range_for('G');
    EXPECT_FALSE(g.out_of_range(18000000.0));
    EXPECT_FALSE(g.out_of_range(33000000.0));
    EXPECT_TRUE(g.out_of_range(33000000.001));
    EXPECT_TRUE(g.out_of_range(INFINITY));
    EXPECT_FALSE(g.out_of_range(NAN));
    EXPECT_EQ(pr_range_for('J').min, 32000000.0);  // QZSS's inclined orbits come down to 32,600 km
    EXPECT_EQ(pr_range_for('X').min, PR_DEFAULT.min);
    EXPECT_EQ(pr_range_for('\0').max, 50000000.0);
    EXPECT_EQ(PR_RANGE_TABLE['E'].min, 17000000.0);  // E14 and E18 come down to 17,300 km
    EXPECT_EQ(PR_RANGE_TABLE['5'].max, PR_DEFAULT.max);
}
