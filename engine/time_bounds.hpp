// Time bounds and epoch count of a body, and the header lines that state them (TIME OF FIRST OBS,
// TIME OF LAST OBS, # OF EPOCHS). Only observation epochs (flag 0 or 1) count or bound the time; event
// blocks (flag 2 or more) never move them. Each body line is offered to the flag reader of the layout, so
// recognising epoch lines is entirely the readers' task (engine/epoch_lines.hpp).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/datetime.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

struct TimeBounds {
    std::optional<DateTime> first;  // earliest observation epoch, by value (not by line order)
    std::optional<DateTime> last;   // latest
    // The epoch lines they were read from (empty when not known), whose seconds a header line copies.
    std::string_view first_line{}, last_line{};
    bool operator==(const TimeBounds& o) const noexcept { return first == o.first && last == o.last; }
};

// `part`, the bounds of a later piece of the same body, taken into `bounds`: only a strictly earlier
// first or a strictly later last replaces what `bounds` holds, so pieces merged in body order give the
// bounds of the whole body.
void merge_time_bounds(TimeBounds& bounds, const TimeBounds& part);

// Both empty when the body has no dated observation epoch.
TimeBounds compute_time_bounds(std::span<const std::string_view> data_lines, double version);

// Observation epoch lines (flag 0 or 1); a RINEX 3/4 epoch line whose time does not read still counts.
std::int64_t count_epochs(std::span<const std::string_view> data_lines, double version);

// The header with every TIME OF FIRST OBS line rebuilt from `first_dt` and every TIME OF LAST OBS line from
// `last_dt` (each kept when its time is empty); the old line's time system carries over. New lines end in
// "\n"; other lines keep their own ends. Nothing is inserted when a label is missing.
Lines update_time_obs_in_header(const Lines& header_lines, const std::optional<DateTime>& first_dt,
                                const std::optional<DateTime>& last_dt);
// The same from bounds found in a body of `version`: the seconds keep the digits of their epoch lines.
Lines update_time_obs_in_header(const Lines& header_lines, const TimeBounds& bounds, double version);

// The header with every # OF EPOCHS line rebuilt: the count right-aligned in columns 1-6 (more digits take
// more columns), the label from column 61. Nothing is inserted when the label is missing.
Lines update_epoch_count_in_header(const Lines& header_lines, std::int64_t epoch_count);

// The header without its "# OF SATELLITES" and "PRN / # OF OBS" lines, whose counts no longer hold once
// the body has lost epochs, satellites or observation types.
Lines drop_satellite_count_lines(const Lines& header_lines);

// The header brought up to date with a body that changed: TIME OF FIRST/LAST OBS and # OF EPOCHS from
// the body (where the header has those lines), the satellite count lines dropped.
Lines update_header_for_body(const Lines& header_lines, std::span<const std::string_view> data_lines, double version);
// The same from the bounds and the observation epoch count of that body.
Lines update_header_for_body(const Lines& header_lines, const TimeBounds& bounds, std::int64_t epoch_count,
                             double version);

}  // namespace kelvora::engine
