// Epoch header lines of both layouts: time, flag and count, and the carry of seconds that round up.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/epoch_lines.hpp"

namespace kelvora::engine {
namespace {

// A RINEX 2 epoch line: two-digit year, month, day, hour, minute, the 10-column seconds text, flag, count.
std::string v2(int yy, int mo, int d, int h, int mi, std::string_view sec, std::string_view flag = "  0",
               std::string_view n = " 12", std::string_view sats = "G01G02G03G04G05G06G07G08G09G10G11G12") {
    return fmt::format(" {:02d} {:2d} {:2d} {:2d} {:2d} {:>10}{}{}{}\n", yy, mo, d, h, mi, sec, flag, n, sats);
}

std::string first_char_x(std::string line) {
    line[0] = 'X';
    return line;
}

struct Case {
    std::string line;
    const char* time;  // expected DateTime::to_string, or nullptr for nothing
    std::optional<EpochFlagN> flag_n;
};

void check(const Case& c, bool rinex2) {
    SCOPED_TRACE(c.line);
    auto t = rinex2 ? parse_epoch_header_v2(c.line) : parse_epoch_header_v3v4(c.line);
    auto f = rinex2 ? _epoch_flag_n_v2(c.line) : _epoch_flag_n_v3v4(c.line);
    if (c.time) {
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->to_string(), c.time);
    } else {
        EXPECT_FALSE(t.has_value());
    }
    EXPECT_EQ(f, c.flag_n);
}

TEST(EpochLinesV2, TimeFlagAndCount) {
    using F = EpochFlagN;
    const Case cases[] = {
        {v2(21, 1, 1, 0, 0, "0.0000000"), "2021-01-01 00:00:00", F{0, 12}},
        {v2(79, 6, 1, 0, 0, "0.0000000"), "2079-06-01 00:00:00", F{0, 12}},
        {v2(80, 6, 1, 0, 0, "0.0000000"), "1980-06-01 00:00:00", F{0, 12}},
        {v2(0, 6, 1, 0, 0, "0.0000000"), "2000-06-01 00:00:00", F{0, 12}},
        {v2(21, 1, 1, 0, 0, "30.5000000"), "2021-01-01 00:00:30.500000", F{0, 12}},
        {v2(21, 1, 1, 0, 0, "15.1234567"), "2021-01-01 00:00:15.123457", F{0, 12}},
        {v2(21, 1, 1, 0, 0, "12.3456785"), "2021-01-01 00:00:12.345678", F{0, 12}},
        {v2(21, 1, 1, 0, 0, "0.0000005"), "2021-01-01 00:00:00", F{0, 12}},
        // Microseconds that round to a whole second carry into the next second, minute, day, year.
        {v2(21, 1, 1, 0, 0, "29.9999999"), "2021-01-01 00:00:30", F{0, 12}},
        {v2(20, 12, 31, 23, 59, "59.9999999"), "2021-01-01 00:00:00", F{0, 12}},
        // Not epoch lines.
        {first_char_x(v2(21, 1, 1, 0, 0, "0.0000000")), nullptr, std::nullopt},
        {v2(21, 1, 1, 0, 0, "0.0000000").substr(0, 25), nullptr, std::nullopt},
        {std::string(32, ' ') + "G13G14G15\n", nullptr, std::nullopt},
        {v2(21, 2, 31, 0, 0, "0.0000000"), nullptr, std::nullopt},
        {v2(21, 1, 1, 0, 0, "60.0000000"), nullptr, std::nullopt},
        {v2(21, 1, 1, 24, 0, "0.0000000"), nullptr, std::nullopt},
        {v2(21, 1, 1, 0, 0, "-0.5000000"), nullptr, std::nullopt},
        {v2(21, 1, 1, 0, 0, "1,5"), nullptr, std::nullopt},
        // Events: a readable date makes an epoch line; blank date fields do not.
        {v2(21, 1, 1, 0, 0, "0.0000000", "  4", "  3", ""), "2021-01-01 00:00:00", F{4, 3}},
        {std::string(26, ' ') + "  4  3\n", nullptr, std::nullopt},
        // Flag and count fields: blank, decimal or letters read 0; other integers as written.
        {v2(21, 1, 1, 0, 0, "0.0000000", "1.0", "  5"), "2021-01-01 00:00:00", F{0, 5}},
        {v2(21, 1, 1, 0, 0, "0.0000000", "  A", "   "), "2021-01-01 00:00:00", F{0, 0}},
        {v2(21, 1, 1, 0, 0, "0.0000000", "  9", " -2", ""), "2021-01-01 00:00:00", F{9, -2}},
        {" 21  1  1  0  0  0.0000000", "2021-01-01 00:00:00", F{0, 0}},  // 26 characters, no end
    };
    for (const Case& c : cases) check(c, true);
}

TEST(EpochLinesV3, TimeFlagAndCount) {
    using F = EpochFlagN;
    const Case cases[] = {
        {"> 2021 01 01 00 00  0.0000000  0 12\n", "2021-01-01 00:00:00", F{0, 12}},
        {"> 2021 01 01 00 00  0.0000000  4  2\n", "2021-01-01 00:00:00", F{4, 2}},
        {"> 2021 01 01 00 00 29.9999999  0 12\n", "2021-01-01 00:00:30", F{0, 12}},
        {"> 2021 1 1 0 0 0.5 0 5", "2021-01-01 00:00:00.500000", F{0, 0}},  // pieces by white space
        {">2021 01 01 00 00  0.0000000  0  1", "0021-01-01 00:00:00", F{0, 1}},  // column 2 is skipped
        {">                                  \n", nullptr, F{0, 0}},
        {"> 2021 01 01 00 00\n", nullptr, F{0, 0}},
        {"> 2021 02 29 00 00  0.0000000  0  3\n", nullptr, F{0, 3}},
        {"> 2021 01 01 00 00  0.00000001.0 12\n", nullptr, F{0, 12}},  // flag 1.0 glued to the seconds
        {"> 2021 01 01 00 00  0.0000000  X 12\n", "2021-01-01 00:00:00", F{0, 12}},
        {"G01  20000000.000\n", nullptr, std::nullopt},
        {"", nullptr, std::nullopt},
    };
    for (const Case& c : cases) check(c, false);
}

// The count is rewritten in columns 33-35 and what follows it is kept; a line that ends at column 35
// has nothing after the count (run under the sanitizers, this once copied from a null pointer).
TEST(EpochLinesV3, CountRewritten) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"> 2021 01 01 00 00  0.0000000  0 12\n", "> 2021 01 01 00 00  0.0000000  0  7\n"},
        {"> 2021 01 01 00 00  0.0000000  0 12", "> 2021 01 01 00 00  0.0000000  0  7"},
        {"> 2021 01 01 00 00  0.0000000  0 12\r\n", "> 2021 01 01 00 00  0.0000000  0  7\r\n"},
        {"> 2021 01 01 00 00  0.0000000  0 12       -0.123456789012\n",
         "> 2021 01 01 00 00  0.0000000  0  7       -0.123456789012\n"},
        {"> 2021 01 01\n", "> 2021 01 01                      7\n"},
    };
    LineArena arena;
    for (const auto& [line, want] : cases) EXPECT_EQ(rewrite_v3_epoch_count(arena, line, 7), want) << line;
}

TEST(EpochLines, ReadersFollowTheVersion) {
    EXPECT_EQ(epoch_readers_for(2.11).flag_n, &_epoch_flag_n_v2);
    EXPECT_EQ(epoch_readers_for(3.0).flag_n, &_epoch_flag_n_v3v4);
    EXPECT_EQ(epoch_readers_for(4.02).time, &parse_epoch_header_v3v4);
}

}  // namespace
}  // namespace kelvora::engine
