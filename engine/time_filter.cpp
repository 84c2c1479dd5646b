#include "engine/time_filter.hpp"

#include <cmath>
#include <vector>

#include "engine/epoch_walker.hpp"

namespace kelvora::engine {

bool ThinningGrid::keeps(const DateTime& t, std::int64_t& next_k) const {
    const double offset = static_cast<double>(t.micros_since(t0));
    if (offset < 0) return false;
    const double q = offset / grid_us;
    if (q > static_cast<double>(last_k) + 1.0) return false;
    const auto k = static_cast<std::int64_t>(std::nearbyint(q));
    const double distance = k == 0 ? offset : std::fabs(offset - static_cast<double>(k) * grid_us);
    if (k < next_k || distance > tolerance_us) return false;
    next_k = k + 1;
    return true;
}

ThinningGrid ThinningGrid::of(const DateTime* first, const DateTime* second, const DateTime* last, double new_interval) {
    ThinningGrid t;
    if (!first) return t;
    const double orig = second ? second->seconds_since(*first) : new_interval;
    if (!(orig > 0.0 && new_interval > orig)) return t;
    // The grid is the requested interval when it is a whole multiple of the observed one (a receiver
    // whose epochs drift keeps the requested grid); otherwise the multiple of the observed interval
    // nearest to it, which is what thinning by position gives on a file without gaps.
    const double ratio = new_interval / orig;
    const double step = std::max(1.0, std::nearbyint(ratio));
    t.active = true;
    t.t0 = *first;
    t.grid_us = (std::fabs(ratio - step) <= 1e-4 ? new_interval : step * orig) * 1e6;
    t.tolerance_us = orig * 1e6 / 2;
    t.last_k = static_cast<std::int64_t>(std::floor(static_cast<double>(last->micros_since(*first)) / t.grid_us));
    return t;
}

namespace {

ThinningGrid thinning_of(const std::vector<EpochBlock>& blocks, double new_interval) {
    const DateTime* first = nullptr;
    const DateTime* second = nullptr;
    const DateTime* last = nullptr;
    for (const EpochBlock& e : blocks) {
        if (!e.dt || e.kind != EpochBlock::Kind::observation) continue;
        if (!first) first = &*e.dt;
        else if (!second) second = &*e.dt;
        last = &*e.dt;
    }
    return ThinningGrid::of(first, second, last, new_interval);
}

}  // namespace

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

    // Thinning on the time grid t0 + k g, t0 the first observation epoch left, from the observed
    // interval of the first two observation epochs left.
    const ThinningGrid thin = new_interval && !blocks.empty() ? thinning_of(blocks, *new_interval) : ThinningGrid{};

    // Selection: on each grid point the first observation epoch within half the observed interval of it;
    // loose and event blocks pass untested.
    std::int64_t next_k = 0;
    std::size_t kept_lines = 0;
    std::size_t kept_blocks = 0;
    for (const EpochBlock& e : blocks) {
        if (thin.active && e.dt && e.kind == EpochBlock::Kind::observation && !thin.keeps(*e.dt, next_k)) continue;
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
