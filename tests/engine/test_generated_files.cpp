// The benchmark generator's files through the engine: what was written is what the engine reads back.
#include <gtest/gtest.h>

#include "bench/rinex_generator.hpp"
#include "engine/header_values.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

// Each case writes a file with the generator and checks that the engine reads back the epoch
// count, the first and last times, INTERVAL and TIME OF FIRST OBS the generator reports. The
// expected epochs are hours × 3600 / interval: 3 h at 30 s is 360, and 0.25 h at 1 s is 900. Every
// file has 3 event epochs.
TEST(GeneratedFiles, CountsBoundsAndRoundTrip) {
    struct Case {
        double version;
        int interval;
        double hours;
        std::string_view newline;
    } cases[] = {{3.04, 30, 3.0, "\n"}, {2.11, 30, 3.0, "\r\n"}, {3.04, 1, 0.25, "\r\n"}, {2.11, 1, 0.25, "\n"}};
    kelvora::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.version << " " << c.interval << " s");
        bench::RinexGenOptions opt;
        opt.version = c.version;
        opt.interval_s = c.interval;
        opt.hours = c.hours;
        opt.newline = c.newline;
        auto path = dir / "gen.rnx";
        bench::RinexGenSummary sum = bench::generate_rinex_obs(path, opt);
        EXPECT_EQ(sum.observation_epochs, static_cast<std::int64_t>(c.hours * 3600 / c.interval));
        EXPECT_EQ(sum.event_epochs, 3);

        RinexFile f = load_rinex_file(path);
        EXPECT_DOUBLE_EQ(f.version, c.version);
        EXPECT_EQ(f.src_newline, c.newline);
        EXPECT_EQ(count_epochs(f.data_lines, f.version), sum.observation_epochs);
        TimeBounds b = compute_time_bounds(f.data_lines, f.version);
        EXPECT_EQ(b.first, sum.first);
        EXPECT_EQ(b.last, sum.last);
        HeaderValues hv = read_header_values(f.content());
        EXPECT_EQ(hv.interval, c.interval);
        EXPECT_EQ(hv.time_first, sum.first);

        // A loaded file written back must give the same bytes, line ends included.
        auto copy = dir / "copy.rnx";
        write_rinex_file(copy, f);
        EXPECT_TRUE(kelvora::testing::read_file(copy) == kelvora::testing::read_file(path));
    }
}

}  // namespace
}  // namespace kelvora::engine
