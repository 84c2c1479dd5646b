/*
 * Checks integer floor division and modulo, the set of white-space bytes and day counts from civil
 * dates, each against fixed expected values.
 */
#include <gtest/gtest.h>

#include "base/datetime.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"

namespace kelvora {
namespace {

TEST(FloorDivision, RoundsTowardMinusInfinity) {
    struct Case { std::int64_t a, b, q, r; };
    // -7 / 2 is -3.5, so the quotient floors to -4, and the remainder -7 - (-4 * 2) = 1 takes the
    // divisor's sign.
    for (const auto& c : {Case{7, 2, 3, 1}, Case{-7, 2, -4, 1}, Case{7, -2, -4, -1}, Case{-7, -2, 3, -1},
                          Case{-6, 3, -2, 0}, Case{0, 5, 0, 0}}) {
        EXPECT_EQ(floor_div(c.a, c.b), c.q) << c.a << " / " << c.b;
        EXPECT_EQ(floor_mod(c.a, c.b), c.r) << c.a << " % " << c.b;
    }
}

TEST(WhiteSpace, IncludesFileSeparators) {
    for (char c : std::string(" \t\n\v\f\r\x1c\x1d\x1e\x1f")) EXPECT_TRUE(is_ws(c)) << int(c);
    for (char c : std::string("a0\x1b\x7f\xa0")) EXPECT_FALSE(is_ws(c)) << int(c);
}

TEST(Civil, DaysFromCivil) {
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
    EXPECT_EQ(days_from_civil(1, 1, 1), -719162);
}

}  // namespace
}  // namespace kelvora
