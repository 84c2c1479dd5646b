// Time window and interval thinning.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine/epoch_lines.hpp"
#include "engine/time_filter.hpp"

namespace kelvora::engine {
namespace {

const DateTime T0 = *DateTime::from_fields(2021, 1, 1, 10, 0, 0);

DateTime at(double seconds) { return *T0.plus_micros(std::llround(seconds * 1e6)); }

// A RINEX 3 epoch line at T0 + seconds, with a flag and one record line.
std::string v3_epoch(double seconds, int flag = 0) {
    DateTime t = at(seconds);
    return fmt::format("> {:04d} {:02d} {:02d} {:02d} {:02d}{:11.7f}  {}  1\n", t.year(), t.month(), t.day(),
                       t.hour(), t.minute(), t.second() + t.microsecond() / 1e6, flag);
}

std::vector<std::string> v3_body(const std::vector<double>& seconds, std::string lead = "") {
    std::vector<std::string> body;
    if (!lead.empty()) body.push_back(lead);
    for (double s : seconds) {
        body.push_back(v3_epoch(s));
        body.push_back("G01  20000000.000\n");
    }
    return body;
}

std::vector<double> every(double step, int n, double from = 0) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from + step * i);
    return v;
}

// The seconds after T0 of the kept epoch lines, and the other lines that are no records.
std::vector<double> kept_times(const Lines& out) {
    std::vector<double> v;
    for (std::string_view l : out)
        if (auto t = parse_epoch_header_v3v4(l)) v.push_back(t->seconds_since(T0));
    return v;
}

struct Request {
    std::optional<double> interval = std::nullopt;
    std::optional<DateTime> first = std::nullopt;
    std::optional<DateTime> last = std::nullopt;
};

Lines run(const std::vector<std::string>& body, const Request& r, double version = 3.04) {
    return filter_data(Lines::from_texts(body), version, r.interval, r.first, r.last);
}

TEST(FilterData, NothingRequestedOrNothingToCut) {
    std::vector<std::string> odd = {"not an epoch\n", "> garbage\n", "x"};
    EXPECT_EQ(run(odd, {}).to_strings(), odd);
    EXPECT_TRUE(run({}, {30.0, at(0), at(10)}).empty());
    EXPECT_EQ(run(odd, {30.0, at(0), at(10)}).to_strings(), odd);  // one leading block, kept whole
    // Leading lines stay even when the window holds no epoch.
    auto out = run(v3_body(every(1, 5), "LEAD\n"), {std::nullopt, at(100), at(200)});
    EXPECT_EQ(out.to_strings(), std::vector<std::string>{"LEAD\n"});
}

TEST(FilterData, WindowIsInclusiveToTheMicrosecond) {
    const auto body = v3_body(every(1, 10));
    struct Case {
        Request r;
        std::vector<double> want;
    } cases[] = {
        {{std::nullopt, at(3), at(5)}, {3, 4, 5}},
        {{std::nullopt, at(3.000001), at(4.999999)}, {4}},
        {{std::nullopt, at(7), std::nullopt}, {7, 8, 9}},
        {{std::nullopt, std::nullopt, at(1)}, {0, 1}},
    };
    for (const Case& c : cases) {
        Lines out = run(body, c.r);
        EXPECT_EQ(kept_times(out), c.want);
        EXPECT_EQ(out.size(), 2 * c.want.size());  // each epoch with its record
    }
}

TEST(FilterData, ThinningStep) {
    struct Case {
        std::vector<double> seconds;
        Request r;
        std::vector<double> want;
    } cases[] = {
        {every(10, 7), {15.0}, {0, 20, 40, 60}},   // ratio 1.5 -> 2
        {every(10, 7), {25.0}, {0, 20, 40, 60}},   // 2.5 -> 2
        {every(10, 9), {35.0}, {0, 40, 80}},       // 3.5 -> 4
        {every(10, 4), {10.0}, {0, 10, 20, 30}},   // not coarser: nothing thinned
        {every(10, 4), {5.0}, {0, 10, 20, 30}},
        {every(10, 4), {0.0}, {0, 10, 20, 30}},
        {every(10, 4), {NAN}, {0, 10, 20, 30}},
        {{0, 0, 10, 20}, {20.0}, {0, 0, 10, 20}},  // first two at the same time
        {{10, 0, 20, 30}, {20.0}, {10, 0, 20, 30}},  // second before the first
        {{0}, {30.0}, {0}},
        {every(1, 100), {INFINITY}, {0}},          // capped step: only the first survives
        {every(1, 100), {1e300}, {0}},
        // Thinning counts from the first epoch of the window.
        {every(1, 70), {30.0, at(5), std::nullopt}, {5, 35, 65}},
    };
    for (const Case& c : cases) EXPECT_EQ(kept_times(run(v3_body(c.seconds), c.r)), c.want);
}

// Thinning stays on the grid of the first observation epoch of the window: after a gap, on a receiver
// whose epochs drift by microseconds, and when a grid point has no epoch at all.
TEST(FilterData, ThinningKeepsTheTimeGrid) {
    std::vector<double> gap = every(1, 40);               // 0 .. 39
    for (double x : every(1, 40, 45)) gap.push_back(x);  // gap of 5 s, then 45 .. 84
    std::vector<double> drift;                            // 15 s epochs 0.275 ms late, drifting by 2 us
    for (int i = 0; i < 12; ++i) drift.push_back(at(15 * i + 0.000275 - 0.000002 * i).seconds_since(T0));
    std::vector<double> hole = every(15, 4);              // 0 .. 45, nothing from 46 to 104, then 105 .. 165
    for (double x : every(15, 5, 105)) hole.push_back(x);
    std::vector<double> shifted = every(15, 3);            // after the gap the epochs come 5 s off the grid
    for (double x : every(15, 4, 50)) shifted.push_back(x);
    struct Case {
        std::vector<double> seconds;
        double interval;
        std::vector<double> want;
    } cases[] = {
        {gap, 30.0, {0, 30, 60}},
        {drift, 30.0, {drift[0], drift[2], drift[4], drift[6], drift[8], drift[10]}},
        {hole, 30.0, {0, 30, 120, 150}},  // 60 and 90 have no epoch; 105 and 135 are off the grid
        {shifted, 30.0, {0, 30, 65, 95}},  // within half the observed interval (7.5 s) of 60 and 90
        {every(1.5, 9), 3.0, {0, 3, 6, 9, 12}},
    };
    for (const Case& c : cases) EXPECT_EQ(kept_times(run(v3_body(c.seconds), {c.interval})), c.want);
}

TEST(FilterData, EventBlocks) {
    const std::string ev_rec = "                                                            COMMENT\n";
    std::vector<std::string> body = v3_body(every(1, 4));  // 0 1 2 3
    // A dated event at 1.5 s with its record, and an undated one (invalid date) after the epoch at 3 s.
    body.insert(body.begin() + 4, {v3_epoch(1.5, 4), ev_rec});
    body.insert(body.end(), {"> 0000 00 00 00 00  0.0000000  4  1\n", ev_rec});

    // Inside the window: kept through the thinning and not counted (picks stay 0 and 2).
    Lines thinned = run(body, {2.0});
    EXPECT_EQ(kept_times(thinned), (std::vector<double>{0, 1.5, 2}));
    // Outside the window: dropped with its record; the undated event goes with the epoch before it.
    Lines windowed = run(body, {std::nullopt, at(2), at(3)});
    EXPECT_EQ(windowed.to_strings(),
              (std::vector<std::string>{v3_epoch(2), "G01  20000000.000\n", v3_epoch(3), "G01  20000000.000\n",
                                        "> 0000 00 00 00 00  0.0000000  4  1\n", ev_rec}));
    EXPECT_EQ(run(body, {std::nullopt, at(0), at(2)}).size(), 8u);  // 0, 1, the event, 2, with records

    // RINEX 2: an event line with blank date fields stays with the epoch before it.
    std::vector<std::string> v2 = {" 21  1  1 10  0  0.0000000  0  1G01\n", "  20000000.000\n",
                                   "                            4  1\n", ev_rec,
                                   " 21  1  1 10  0  1.0000000  0  1G01\n", "  20000000.000\n"};
    Lines out = run(v2, {std::nullopt, std::nullopt, at(0)}, 2.11);
    EXPECT_EQ(out.to_strings(), (std::vector<std::string>(v2.begin(), v2.begin() + 4)));
}

TEST(FilterData, WorkedExample) {
    Lines out = run(v3_body(every(1, 120)), {30.0, at(5), std::nullopt});
    EXPECT_EQ(kept_times(out), (std::vector<double>{5, 35, 65, 95}));
}

}  // namespace
}  // namespace kelvora::engine
