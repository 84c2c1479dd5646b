// Bodies cut into chunks and worked on all cores: the cuts, the ordered hand-over of results, and the
// conversion to RINEX 2 chunk by chunk giving exactly what it gives on the whole body.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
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

// The worker threads are kept between passes: passes started inside a worker's work or inside a consumer,
// and passes run at once from several threads, all finish with their results in order.
TEST(OrderedParallel, NestedAndConcurrentPassesOnTheKeptWorkers) {
    auto squares_sum = [](std::size_t n) {
        std::size_t sum = 0, next = 0;
        bool in_order = true;
        for_each_in_order(
            n, [](std::size_t k) { return k * k; },
            [&](std::size_t v) {
                in_order = in_order && v == next * next;
                ++next;
                sum += v;
            });
        return in_order ? sum : 0;
    };
    const std::size_t want = 199 * 200 * 399 / 6;
    std::vector<std::size_t> seen;
    for_each_in_order(
        64, [&](std::size_t k) { return squares_sum(200) + k; },  // a pass inside the work
        [&](std::size_t v) { seen.push_back(v + squares_sum(200) - want); });  // and inside the consumer
    ASSERT_EQ(seen.size(), 64u);
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], want + k);

    std::vector<std::thread> callers;
    std::atomic<int> good{0};
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&] {
            for (int r = 0; r < 20; ++r)
                if (squares_sum(200) == want) ++good;
        });
    for (auto& t : callers) t.join();
    EXPECT_EQ(good.load(), 120);
}

// A converted chunk is one text, and its list keeps every line as it was made or copied: a record of an
// event ended by a form feed and a last line without its end stay lines of their own.
TEST(ChunkedConversion, ConvertedLinesAreOneTextKeepingTheirEnds) {
    auto hl = [](std::string value, std::string label) {
        value.resize(60, ' ');
        label.resize(20, ' ');
        return value + label + "\n";
    };
    const std::vector<std::string> header_texts{hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
                                                hl("G    2 C1C L1C", "SYS / # / OBS TYPES"), hl("", "END OF HEADER")};
    const Lines header = Lines::from_texts(header_texts);
    const DowngradePlan plan = _build_v2_downgrade_plan(header.views(), "CPWYMNSLXIQ");
    const Lines body = Lines::from_texts({"> 2024 03 01 00 00  0.0000000  0  1\n", "G01  20000000.123  105000000.123\n",
                                          "> 2024 03 01 00 00 30.0000000  4  2\n", "first record\f", "last record"});
    const auto recycler = std::make_shared<TextRecycler>();
    for (TextRecycler* r : {static_cast<TextRecycler*>(nullptr), recycler.get(), recycler.get()}) {
        const Lines out = convert_data_v3_to_v2(body, plan, nullptr, r);
        EXPECT_EQ(out.to_strings(), (std::vector<std::string>{" 24  3  1  0  0  0.0000000  0  1G01\n",
                                                              "  20000000.123  105000000.123\n",
                                                              " 24  3  1  0  0 30.0000000  4  2\n", "first record\f",
                                                              "last record"}));
        EXPECT_EQ(contiguous_text(out.views()), out.join());
    }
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

// Epochs emptied by the conversion: the header made from the times and counts of the chunks, without the
// converted body, is the header made from the whole converted body.
TEST(ChunkedConversion, HeaderAfterDroppedEpochsWithoutTheBody) {
    testing::TempDir dir;
    int files = 0;
    for (const auto& path : testing::shared_rinex_files(dir.path())) {
        const RinexFile src = load_rinex_file(path);
        if (src.version < 3.0) continue;
        // Every third epoch (and the last) keeps only what RINEX 2 cannot hold, so the conversion drops it.
        const auto epochs = body_chunks(src.data_lines.views(), src.version, 1);
        Lines body;
        for (std::size_t k = 0; k < epochs.size(); ++k) {
            Lines e = chunk_lines(src.data_lines, epochs[k]);
            if (k % 3 == 0 || k + 1 == epochs.size()) e = filter_data_by_constellation(e, src.version, SystemSelection{"G", "R"});
            body.share_storage_of(e);
            body.append(e.views());
        }
        DowngradeJob job;
        try {
            job = DowngradeJob::prepare(src.header_lines, body, src.version, 2.11, "CPWYMNSLXIQ");
        } catch (const std::invalid_argument&) {
            continue;  // neither GPS nor GLONASS declared
        }
        const DowngradeResult whole = downgrade_rinex(src.header_lines, body, src.version, 2.11, "CPWYMNSLXIQ");
        if (whole.header.to_strings() == job.header().to_strings()) continue;  // nothing was dropped
        EXPECT_EQ(job.finish_header_streamed(body).to_strings(), whole.header.to_strings()) << path;
        ++files;
    }
    EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace kelvora::engine
