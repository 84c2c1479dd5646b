#include "engine/time_filter.hpp"

#include <cmath>
#include <vector>

#include "engine/epoch_walker.hpp"

namespace kelvora::engine {

Lines filter_data(const Lines& data_lines, double version, std::optional<double> new_interval,
                  const std::optional<DateTime>& time_first, const std::optional<DateTime>& time_last) {
    if (!new_interval && !time_first && !time_last) return derive_lines(data_lines);

    // Grouping and window in one pass.
    std::vector<EpochBlock> blocks;
    EpochWalker walk(data_lines, {version, EpochGrouping::by_time, 0});
    EpochBlock b;
    const bool windowed = time_first || time_last;
    while (walk.next(b)) {
        if (windowed && b.dt && ((time_first && *b.dt < *time_first) || (time_last && *b.dt > *time_last))) continue;
        blocks.push_back(b);
    }

    // Step from the observed interval of the first two observation epochs left.
    std::int64_t step = 1;
    if (new_interval && !blocks.empty()) {
        const DateTime* first = nullptr;
        const DateTime* second = nullptr;
        std::int64_t observations = 0;
        for (const EpochBlock& e : blocks) {
            if (!e.dt || e.kind != EpochBlock::Kind::observation) continue;
            ++observations;
            if (!first) first = &*e.dt;
            else if (!second) second = &*e.dt;
        }
        const double orig = second ? second->seconds_since(*first) : *new_interval;
        if (orig > 0.0 && *new_interval > orig) {
            const double ratio = *new_interval / orig;
            if (ratio >= static_cast<double>(observations)) step = observations;
            else step = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::nearbyint(ratio)));
        }
    }

    // Selection: every step-th observation epoch by position; loose and event blocks pass uncounted.
    std::int64_t count = 0;
    std::size_t kept_lines = 0;
    std::size_t kept_blocks = 0;
    for (const EpochBlock& e : blocks) {
        if (e.dt && e.kind == EpochBlock::Kind::observation && count++ % step != 0) continue;
        kept_lines += e.end - e.first;
        blocks[kept_blocks++] = e;
    }
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(kept_lines);
    const auto views = data_lines.views();
    for (std::size_t k = 0; k < kept_blocks; ++k) out.append(views.subspan(blocks[k].first, blocks[k].end - blocks[k].first));
    return out;
}

}  // namespace kelvora::engine
