// Conversion of an observation file in memory to a strictly lower RINEX version.
//
// Between versions of one layout (4.0x to a lower 4.0x or 3.0x, 3.xx to a lower 3.0x) only the header is
// tidied: the version line rewritten and the labels the target does not know dropped. From 2.11 to 2.10
// the observation types and satellite systems that RINEX 2.11 added (C2, the bands 5 to 8, Galileo) are
// removed as well, from the header and the records, epochs left empty dropped, one warning per removed
// code or system. From 3.xx/4.xx to 2.10/2.11 the file is reduced to GPS and GLONASS and rewritten in the
// RINEX 2 layout through the conversion plan (engine/downgrade_plan.hpp); epochs the reduction empties
// are dropped and the header's times and epoch count then follow what is kept. Refusals are std::invalid_argument whose
// message (French, untranslated) is shown to the user unchanged; warnings are French texts too.
//
// A conversion runs in two steps: DowngradeJob::prepare reads the header and a census of the body (the
// refusals are thrown there, the warnings and the converted header are known then), and convert_body
// converts the body in chunks on all cores, handing them over in order, so that a writer can stream them
// out without the whole converted body in memory. downgrade_rinex runs both and collects the chunks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/body_chunks.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/lines.hpp"
#include "engine/ordered_parallel.hpp"
#include "engine/satellite_census.hpp"
#include "engine/satellite_ids.hpp"

namespace kelvora::engine {

// Accepted targets: 2.10, 2.11, 3.00-3.05, 4.00-4.02.
inline constexpr double RNX_VALID_TARGETS[] = {2.10, 2.11, 3.00, 3.01, 3.02, 3.03, 3.04, 3.05, 4.00, 4.01, 4.02};

// True when `target` rounded to two decimals (half to even on its exact value) is an accepted target.
bool is_valid_rnx_target(double target);
// "2.10, 2.11, 3.00, ..., 4.02".
std::string rnx_valid_targets_text();

struct DowngradeResult {
    Lines header;
    Lines data;
    std::vector<std::string> warnings;
};

class DowngradeJob {
public:
    // Throws std::invalid_argument with the refusal when the conversion cannot be made.
    static DowngradeJob prepare(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version, std::string_view channel_priority);
    // The same with the channel priority fetched by `channel_priority` (channel_priority_for): for a
    // conversion from RINEX 3/4 to 2 it runs while the body's census is taken, otherwise first.
    static DowngradeJob prepare(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version, const std::function<std::string()>& channel_priority);

    // The converted header: final unless the body conversion drops epochs (see convert_body).
    const Lines& header() const noexcept { return header_; }
    const std::vector<std::string>& warnings() const noexcept { return warnings_; }
    double target_version() const noexcept { return target_version_; }

    // The converted body of `data_lines` (the lines given to prepare), chunk by chunk: on worker threads
    // `on_worker(Lines&&)` turns each converted chunk into a result, which `consume` receives on the
    // calling thread in body order. Returns the number of observation epochs the conversion dropped
    // (emptied by the reduction to GPS and GLONASS); when it is not 0, the header's times and counts
    // must follow the converted body (finish_header). Throws std::invalid_argument for an observation
    // epoch whose date cannot be read, after the chunks before it were consumed.
    template <class OnWorker, class Consume>
    std::int64_t convert_body(const Lines& data_lines, OnWorker&& on_worker, Consume&& consume) const {
        if (!to_v2_) {
            consume(on_worker(data_ ? derive_lines(*data_) : derive_lines(data_lines)));
            return 0;
        }
        // Four times as many chunks as the other passes: a converted chunk is the longest result of any
        // pass and waits in memory for its turn to be written, and the first ones reach the file sooner
        // (the chunks of a file of hundreds of MB are 1 MB all the same).
        const std::vector<LineRange> chunks = body_chunks(data_lines.views(), src_version_, 0, 64);
        std::int64_t emptied = 0;
        const auto recycler = std::make_shared<TextRecycler>();
        for_each_in_order(
            chunks.size(),
            [&](std::size_t k) {
                std::int64_t dropped = 0;
                Lines out = convert_chunk(chunk_lines(data_lines, chunks[k]), &dropped, recycler.get());
                return std::make_pair(on_worker(std::move(out)), dropped);
            },
            [&](auto&& done) {
                emptied += done.second;
                consume(std::move(done.first));
            });
        return emptied;
    }

    // The header for a converted body that lost epochs: times and counts from that body.
    Lines finish_header(const Lines& converted_data) const;
    // The same without holding the converted body: `data_lines` (the lines given to prepare) are converted
    // once more and only the times and the epoch count of each converted chunk are kept.
    Lines finish_header_streamed(const Lines& data_lines) const;

private:
    // The RINEX 3/4 to 2 part of prepare, from the plan and the body's census.
    static DowngradeJob prepare_to_v2(const Lines& header_lines, double src_version, double target_version,
                                      DowngradePlan plan, const SatCounts& census);
    Lines convert_chunk(const Lines& chunk, std::int64_t* dropped, TextRecycler* recycler) const;

    Lines header_;
    std::vector<std::string> warnings_;
    double src_version_ = 0, target_version_ = 0;
    bool to_v2_ = false;              // RINEX 3/4 to 2: the body is converted chunk by chunk
    DowngradePlan plan_;              // to_v2_ only
    SystemSelection removed_;         // to_v2_ only: systems RINEX 2 cannot hold
    std::optional<Lines> data_;       // a body converted whole at prepare (2.11 to 2.10)
};

// `channel_priority` ranks competing codes in a conversion to RINEX 2 (best first).
DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version, std::string_view channel_priority);
// The channel priority a conversion uses: read afresh from the settings file when it goes from RINEX 3/4
// to 2, the default otherwise (the settings file is then not looked at).
std::string channel_priority_for(double src_version, double target_version);
// The same with the channel priority read afresh from the settings file.
DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version);

}  // namespace kelvora::engine
