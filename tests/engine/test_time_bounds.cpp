// Time bounds, epoch count and the header lines that state them.
#include <gtest/gtest.h>

#include "base/text.hpp"
#include "engine/time_bounds.hpp"

namespace kelvora::engine {
namespace {

// A header line: the value padded to 60 columns, then the label exactly as given.
std::string hl(std::string_view value, std::string_view label) { return ljust(value, 60) + std::string(label) + "\n"; }

// With a 16-character time the flag falls in column 32 and the count in columns 33-35.
std::string v3(std::string_view time, int flag, int n) {
    return "> " + std::string(time) + "  0.0000000  " + std::to_string(flag) + rjust(std::to_string(n), 3) + "\n";
}

TEST(TimeBounds, OnlyObservationEpochsCount) {
    struct Case {
        std::string name;
        std::vector<std::string> body;
        double version;
        const char* first;  // nullptr: no bound
        const char* last;
        std::int64_t count;
    };
    const std::string g01 = "G01  20000000.000\n";
    const std::string event = "                            COMMENT\n";
    // Flag 0 and 1 epochs count and set bounds; the flag 3 and 4 events do neither, even when
    // dated before the first epoch. The bounds are the earliest and latest times, not those of the
    // first and last lines, as "backwards" shows. An epoch with an unreadable time still adds to
    // the count but not to the bounds.
    const Case cases[] = {
        {"empty", {}, 3.04, nullptr, nullptr, 0},
        {"event only", {v3("2021 01 01 00 00", 4, 1), event}, 3.04, nullptr, nullptr, 0},
        {"event before the first epoch",
         {v3("2020 12 31 23 00", 3, 1), event, v3("2021 01 01 00 00", 0, 1), g01, v3("2021 01 01 00 01", 0, 1), g01},
         3.04, "2021-01-01 00:00:00", "2021-01-01 00:01:00", 2},
        {"backwards",
         {v3("2021 01 01 02 00", 0, 1), g01, v3("2021 01 01 00 00", 0, 1), g01, v3("2021 01 01 01 00", 0, 1), g01},
         3.04, "2021-01-01 00:00:00", "2021-01-01 02:00:00", 3},
        {"power failure counts", {v3("2021 01 01 00 00", 1, 1), g01}, 3.04, "2021-01-01 00:00:00",
         "2021-01-01 00:00:00", 1},
        {"unreadable v3 time still counts", {"> garbage  0  1\n", g01, v3("2021 01 01 00 00", 0, 1), g01}, 3.04,
         "2021-01-01 00:00:00", "2021-01-01 00:00:00", 2},
        {"rinex 2 with event",
         {" 21  1  1  0  0  0.0000000  0  1G01\n", "  20000000.000\n", " 21  1  1  0  0 30.0000000  4  1\n",
          event, " 21  1  1  0  1  0.0000000  0  1G01\n", "  20000000.000"},
         2.11, "2021-01-01 00:00:00", "2021-01-01 00:01:00", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines body = Lines::from_texts(c.body);
        TimeBounds b = compute_time_bounds(body, c.version);
        EXPECT_EQ(b.first.has_value(), c.first != nullptr);
        EXPECT_EQ(b.last.has_value(), c.last != nullptr);
        // Contents are compared only when both sides hold a time, so a missing bound fails once
        // above instead of dereferencing an empty optional.
        if (c.first && b.first) {
            EXPECT_EQ(b.first->to_string(), c.first);
        }
        if (c.last && b.last) {
            EXPECT_EQ(b.last->to_string(), c.last);
        }
        EXPECT_EQ(count_epochs(body, c.version), c.count);
    }
}

Lines sample_header() {
    return Lines::from_texts({hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
                              hl("  2020     1     1     0     0    0.0000000     GLO", "TIME OF FIRST OBS"),
                              ljust("  2020     1     1     0     0    0.0000000     GPS", 60) +
                                  "TIME OF LAST OBS    \r\n",
                              hl("    99", "# OF EPOCHS"), hl("", "END OF HEADER")});
}

TEST(UpdateTimeObs, ReplacesOnlyWhatIsGiven) {
    const Lines header = sample_header();
    const std::vector<std::string> before = header.to_strings();
    // The 250000 microseconds show as "7.2500000" in the seconds field below.
    auto first = DateTime::from_fields(2021, 3, 4, 5, 6, 7, 250000);
    auto last = DateTime::from_fields(2021, 3, 4, 6, 0, 0);

    EXPECT_EQ(update_time_obs_in_header(header, std::nullopt, std::nullopt).to_strings(), before);

    auto only_first = update_time_obs_in_header(header, first, std::nullopt).to_strings();
    // The rewritten line keeps the old GLO time system, pads the label to 20 columns and ends in
    // "\n".
    EXPECT_EQ(only_first[1], "  2021     3     4     5     6    7.2500000     GLO         TIME OF FIRST OBS   \n");
    EXPECT_EQ(only_first[2], before[2]);  // untouched, its "\r\n" kept

    auto both = update_time_obs_in_header(header, first, last).to_strings();
    // Once rewritten, the last-obs line trades its "\r\n" for "\n" and keeps GPS.
    EXPECT_EQ(both[2], "  2021     3     4     6     0    0.0000000     GPS         TIME OF LAST OBS    \n");
    EXPECT_EQ(header.to_strings(), before);  // input unchanged

    Lines no_last = Lines::from_texts({hl("  2020     1     1     0     0    0.0000000     GPS", "TIME OF FIRST OBS"),
                                       hl("", "END OF HEADER")});
    // No TIME OF LAST OBS line is added when the header lacks one: the size stays two.
    EXPECT_EQ(update_time_obs_in_header(no_last, first, last).size(), 2u);
}

TEST(UpdateEpochCount, SixColumnsOrMore) {
    const Lines header = sample_header();
    struct Case {
        std::int64_t count;
        std::string value;
    } cases[] = {{0, "     0"}, {2880, "  2880"}, {1234567, "1234567"}};
    for (const Case& c : cases) {
        auto out = update_epoch_count_in_header(header, c.count).to_strings();
        // Even with seven digits the value is padded to 60 columns, so the label still starts at
        // column 61.
        EXPECT_EQ(out[3], hl(c.value, "# OF EPOCHS").substr(0, 60) + "# OF EPOCHS         \n");
        EXPECT_EQ(out[0], header[0]);
    }
    Lines none = Lines::from_texts({hl("", "END OF HEADER")});
    // Without a "# OF EPOCHS" line the header comes back unchanged.
    EXPECT_EQ(update_epoch_count_in_header(none, 5).to_strings(), none.to_strings());
}

}  // namespace
}  // namespace kelvora::engine
