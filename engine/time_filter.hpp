// Time window and interval thinning of a body, epoch block by epoch block: a block is kept or dropped
// whole, no line is changed. Header lines are not touched (the epoch count and time lines are brought up
// to date afterwards, engine/time_bounds.hpp).
//
// Blocks run from one line that the layout's time reader dates to the next (lines before the first form
// a leading block, always kept). The window keeps dated blocks whose time lies within both given bounds,
// inclusive, to the microsecond, events included. Thinning works on the time grid t0 + k g: t0 is the
// first observation epoch left by the window, g the requested interval (or, when that is not a whole
// multiple of the observed interval, the multiple nearest to it, halves to even, at least one); on each
// grid point the first observation epoch within half the observed interval of it is kept, so the kept
// epochs stay on the grid across gaps and on a receiver whose epochs drift. Events pass untested. The
// observed interval is the time from the first to the second observation epoch left; nothing is thinned
// unless it is positive and smaller than the requested one. A huge or infinite interval keeps only the
// first observation epoch.
#pragma once
#include <cstdint>
#include <optional>

#include "base/datetime.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

// The grid of a thinning: points t0 + k * grid_us from the first observation epoch, an epoch within
// tolerance_us (half the observed interval) of a point standing for it. Shared with the window's epoch
// preview, so that both keep the same epochs.
struct ThinningGrid {
    bool active = false;  // false: nothing is thinned
    DateTime t0;
    double grid_us = 0;
    double tolerance_us = 0;
    std::int64_t last_k = 0;  // the last point the epochs reach (0 for a huge or infinite interval)

    // From the first, second and last observation epochs left by the window (null when there are none).
    static ThinningGrid of(const DateTime* first, const DateTime* second, const DateTime* last, double new_interval);
    // Whether the observation epoch at `t` (epochs taken in file order) is the first one on a grid point
    // not yet taken, from next_k on; advances next_k past the point it takes.
    bool keeps(const DateTime& t, std::int64_t& next_k) const;
};

// The kept lines (sharing the storage of `data_lines`). With no interval and no bound the body comes back
// as it is, not even looked at.
Lines filter_data(const Lines& data_lines, double version, std::optional<double> new_interval,
                  const std::optional<DateTime>& time_first, const std::optional<DateTime>& time_last);

}  // namespace kelvora::engine
