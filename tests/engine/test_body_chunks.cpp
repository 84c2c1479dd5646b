// Bodies cut into chunks and worked on all cores: the cuts, the ordered hand-over of results, and the
// conversion to RINEX 2 chunk by chunk giving exactly what it gives on the whole body.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/body_chunks.hpp"
#include "engine/downgrade.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/ordered_parallel.hpp"
#include "engine/rinex2_body_conversion.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_removal.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

TEST(BodyChunks, CutOnlyBeforeEpochMarkersAndCoverTheBody) {
    const Lines body = Lines::from_texts({"loose line\n", "> 2024 03 01 00 00  0.0000000  0  1\n", "G01 1\n",
                                          "> 2024 03 01 00 00 30.0000000  0  2\n", "G01 2\n", "G02 2\n",
                                          "> 2024 03 01 00 01  0.0000000  4  1\n", "COMMENT\n"});
    for (std::size_t target : {std::size_t{1}, std::size_t{20}, std::size_t{0}, std::size_t{1} << 30}) {
        const auto chunks = body_chunks(body.views(), 3.04, target);
        ASSERT_FALSE(chunks.empty());
        std::size_t at = 0;
        for (const auto& c : chunks) {
            EXPECT_EQ(c.first, at);
            EXPECT_LT(c.first, c.end);
            if (c.first > 0) {
                EXPECT_EQ(body[c.first][0], '>') << "target " << target;
            }
            at = c.end;
        }
        EXPECT_EQ(at, body.size());
        if (target == 1) {
            EXPECT_EQ(chunks.size(), 4u);  // the loose line stays with the first epoch
        }
        if (target == std::size_t{1} << 30) {
            EXPECT_EQ(chunks.size(), 1u);
        }
    }
    // A RINEX 2 body is never cut; an empty one has no chunk.
    EXPECT_EQ(body_chunks(body.views(), 2.11, 1).size(), 1u);
    EXPECT_TRUE(body_chunks(Lines().views(), 3.04, 1).empty());
    EXPECT_EQ(chunk_lines(body, {3, 6}).to_strings(),
              (std::vector<std::string>{"> 2024 03 01 00 00 30.0000000  0  2\n", "G01 2\n", "G02 2\n"}));
}

TEST(OrderedParallel, ResultsArriveInOrderAndAFailureAfterTheResultsBeforeIt) {
    std::vector<std::size_t> seen;
    for_each_in_order(500, [](std::size_t k) { return k * k; }, [&](std::size_t v) { seen.push_back(v); });
    ASSERT_EQ(seen.size(), 500u);
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], k * k);

    seen.clear();
    std::atomic<std::size_t> started{0};
    EXPECT_THROW(for_each_in_order(
                     10'000,
                     [&](std::size_t k) {
                         ++started;
                         if (k == 57 || k == 300) throw std::invalid_argument("bad " + std::to_string(k));
                         return k;
                     },
                     [&](std::size_t v) { seen.push_back(v); }),
                 std::invalid_argument);
    ASSERT_EQ(seen.size(), 57u);  // everything before the first failure, nothing after it
    EXPECT_EQ(seen.back(), 56u);
    EXPECT_LT(started.load(), 10'000u);  // the work stops soon after

    // A failure of the consumer stops the workers too.
    EXPECT_THROW(for_each_in_order(
                     10'000, [](std::size_t k) { return k; },
                     [](std::size_t v) {
                         if (v == 3) throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
}

// Every shared RINEX 3/4 file converted one epoch a chunk, in small chunks and in the chunks the engine
// picks gives the body the whole-body conversion gives, with the same count of dropped epochs.
TEST(ChunkedConversion, EqualsTheWholeBodyConversion) {
    testing::TempDir dir;
    int files = 0;
    for (const auto& path : testing::shared_rinex_files(dir.path())) {
        const RinexFile src = load_rinex_file(path);
        if (src.version < 3.0) continue;
        const DowngradePlan plan = _build_v2_downgrade_plan(src.header_lines.views(), "CPWYMNSLXIQ");
        if (plan.refused) continue;
        // What RINEX 2 cannot hold removed; then everything but QZSS, which empties most epochs.
        for (const SystemSelection& removed :
             {SystemSelection{"E", "C", "J", "S", "I"}, SystemSelection{"G", "R", "E", "C", "S", "I"}}) {
            std::int64_t whole_dropped = 0;
            const std::string whole =
                convert_data_v3_to_v2(filter_data_by_constellation(src.data_lines, src.version, removed), plan,
                                      &whole_dropped)
                    .join();
            for (std::size_t target : {std::size_t{1}, std::size_t{5000}, std::size_t{0}}) {
                std::string chunked;
                std::int64_t dropped = 0;
                for (const auto& c : body_chunks(src.data_lines.views(), src.version, target))
                    chunked += convert_data_v3_to_v2(
                                   filter_data_by_constellation(chunk_lines(src.data_lines, c), src.version, removed),
                                   plan, &dropped)
                                   .join();
                EXPECT_EQ(dropped, whole_dropped) << path << " target " << target;
                EXPECT_TRUE(chunked == whole) << path << " target " << target;
            }
        }
        // The conversion entry streams the same chunks.
        const DowngradeJob job =
            DowngradeJob::prepare(src.header_lines, src.data_lines, src.version, 2.11, "CPWYMNSLXIQ");
        std::string streamed;
        job.convert_body(
            src.data_lines, [](Lines&& chunk) { return encode_lines(chunk.views(), "\n"); },
            [&](std::string&& bytes) { streamed += bytes; });
        EXPECT_TRUE(streamed ==
                    downgrade_rinex(src.header_lines, src.data_lines, src.version, 2.11, "CPWYMNSLXIQ").data.join())
            << path;
        ++files;
    }
    EXPECT_GE(files, 5);
}

}  // namespace
}  // namespace kelvora::engine
