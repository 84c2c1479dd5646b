// One walk over the epochs of a body, shared by the body filters and scanners. The walker cuts the lines
// into blocks and says what each block is; each caller picks, through the policy, the rule by which its
// blocks end:
//
// - EpochGrouping::by_time (time window and thinning): a block runs from a line that the layout's time
//   reader dates to the next such line; lines before the first one form a leading loose block. A dated
//   block is an event when the flag reader gives a flag other than 0 and 1.
// - EpochGrouping::by_layout (census, satellite and constellation removal): an epoch begins at a line the
//   layout's flag reader accepts. RINEX 3/4: every epoch, event or not, runs to the next line beginning
//   with ">". RINEX 2: an event is its epoch line and the next n lines; an observation epoch is its epoch
//   line and continuation lines (n satellite fields, twelve a line), followed, when `record_length` is set,
//   by its n x R record lines. Lines outside epochs come as loose blocks, one run at a time.
//
// Blocks cover the body exactly, in order, and are never empty. The walker allocates nothing.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/datetime.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/satellite_ids.hpp"

namespace kelvora::engine {

enum class EpochGrouping { by_time, by_layout };

struct EpochWalkPolicy {
    double version = 3.0;
    EpochGrouping grouping = EpochGrouping::by_layout;
    // RINEX 2, by_layout: lines of one satellite's record. 0 leaves the records out of the epoch (they
    // then come as loose lines, or as epochs should one of them read as an epoch line).
    int record_length = 0;
};

struct EpochBlock {
    enum class Kind { loose, observation, event };
    Kind kind = Kind::loose;
    std::size_t first = 0;  // lines [first, end)
    std::size_t end = 0;
    EpochFlagN flag_n;           // by_layout epochs (by_time: the flag reader's pair, 0/0 when none)
    std::optional<DateTime> dt;  // by_time dated blocks
    // RINEX 2 observation epochs (by_layout): the satellite list is on lines [first, list_end); the
    // records, when included, on [list_end, end). `list_complete` is false when the body ended inside
    // the list.
    std::size_t list_end = 0;
    bool list_complete = true;
};

class EpochWalker {
public:
    EpochWalker(std::span<const std::string_view> lines, const EpochWalkPolicy& policy) noexcept;
    // The next block; false at the end of the body.
    bool next(EpochBlock& block) noexcept;

private:
    bool next_by_time(EpochBlock& b) noexcept;
    bool next_v3(EpochBlock& b) noexcept;
    bool next_v2(EpochBlock& b) noexcept;

    std::span<const std::string_view> lines_;
    EpochWalkPolicy policy_;
    EpochReaders rd_;
    std::size_t i_ = 0;
    // by_time: the date of the line at i_, already read by the previous step.
    std::optional<DateTime> pending_dt_;
    bool started_ = false;
};

// Calls f(raw) for each of the n satellite fields of a RINEX 2 observation epoch, in list order, twelve
// per line over [first, list_end) (fewer when the list was cut short); raw is v2_field_raw of its line.
template <class F>
void for_each_v2_field(std::span<const std::string_view> lines, const EpochBlock& b, F&& f) {
    int rem = b.flag_n.n;
    for (std::size_t j = b.first; j < b.list_end && rem > 0; ++j) {
        int batch = rem < 12 ? rem : 12;
        for (int k = 0; k < batch; ++k) f(v2_field_raw(lines[j], k));
        rem -= batch;
    }
}

}  // namespace kelvora::engine
