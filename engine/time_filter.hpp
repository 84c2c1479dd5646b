// Time window and interval thinning of a body, epoch block by epoch block: a block is kept or dropped
// whole, no line is changed. Header lines are not touched (the epoch count and time lines are brought up
// to date afterwards, engine/time_bounds.hpp).
//
// Blocks run from one line that the layout's time reader dates to the next (lines before the first form
// a leading block, always kept). The window keeps dated blocks whose time lies within both given bounds,
// inclusive, to the microsecond, events included. Thinning keeps every step-th observation epoch counted
// from the first one left by the window, events passing through uncounted: step = the nearest integer
// (halves to even) to new_interval / observed interval, at least 1, where the observed interval is the
// time from the first to the second observation epoch left. Nothing is thinned unless that interval is
// positive and smaller than the requested one. A ratio beyond the number of observation epochs (a huge
// or infinite interval) is capped there: only the first observation epoch survives.
#pragma once
#include <optional>

#include "base/datetime.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

// The kept lines (sharing the storage of `data_lines`). With no interval and no bound the body comes back
// as it is, not even looked at.
Lines filter_data(const Lines& data_lines, double version, std::optional<double> new_interval,
                  const std::optional<DateTime>& time_first, const std::optional<DateTime>& time_last);

}  // namespace kelvora::engine
