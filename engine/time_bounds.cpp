/*
 * Finds the earliest and latest observation epoch of a body and counts its observation epochs,
 * splitting the lines into ranges handled through over_ranges and merging the per-range results.
 * The header rebuilds rewrite labelled lines in one shared pass: lines whose label matches are
 * replaced with new text, and all others pass through as the original views.
 * update_header_for_body chains the time, epoch-count and satellite-line steps.
 */
#include "engine/time_bounds.hpp"

#include <fmt/format.h>

#include "engine/epoch_lines.hpp"
#include "engine/header_format.hpp"
#include "engine/ordered_parallel.hpp"

namespace kelvora::engine {

namespace {

// The line less its trailing line feeds (a carriage return stays, as the label rule trims it anyway).
std::string_view without_line_feeds(std::string_view line) noexcept {
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

template <class Rebuild>
Lines rebuild_labelled_lines(const Lines& header_lines, Rebuild rebuild) {
    Lines out;
    // Kept lines are pushed back as views with their own line ends after out shares header_lines'
    // storage; only rebuilt lines go in through push_new.
    out.share_storage_of(header_lines);
    out.reserve(header_lines.size());
    for (std::string_view line : header_lines) {
        std::string_view raw = without_line_feeds(line);
        // The label is read from the line without its line feeds, and the rebuild callback gets
        // that same text to copy from.
        if (auto replacement = rebuild(raw, header_label(raw))) out.push_new(*replacement);
        else out.push_back(line);
    }
    return out;
}

}  // namespace

namespace {

// Lines a worker takes at least: below that, one thread does the whole body faster.
constexpr std::size_t LINES_PER_WORKER = 100'000;

// The earlier of equal times is kept for the first bound, the earlier of equal times for the last too
// (bounds of later lines replace only a strictly earlier first or strictly later last).
void take_bounds(TimeBounds& b, const DateTime& dt, std::string_view line) {
    // The first call fills both bounds from the same line.
    if (!b.first || dt < *b.first) {
        b.first = dt;
        b.first_line = line;
    }
    if (!b.last || dt > *b.last) {
        b.last = dt;
        b.last_line = line;
    }
}

}  // namespace

void merge_time_bounds(TimeBounds& bounds, const TimeBounds& part) {
    // part.first may also become the last bound if it is later than the current one. When
    // part.first and part.last are equal times, last_line then stays at part.first_line, because
    // part.last is not strictly later.
    if (part.first) take_bounds(bounds, *part.first, part.first_line);
    if (part.last) take_bounds(bounds, *part.last, part.last_line);
}

TimeBounds compute_time_bounds(std::span<const std::string_view> data_lines, double version) {
    const EpochReaders rd = epoch_readers_for(version);
    TimeBounds b;
    over_ranges(
        data_lines.size(), LINES_PER_WORKER,
        [&](std::size_t from, std::size_t to) {
            TimeBounds part;
            for (std::string_view line : data_lines.subspan(from, to - from)) {
                auto fn = rd.flag_n(line);
                // Event blocks and non-epoch lines are skipped, and an observation epoch whose
                // time does not read bounds nothing.
                if (!fn || !fn->is_observation()) continue;
                if (auto dt = rd.time(line)) take_bounds(part, *dt, line);
            }
            return part;
        },
        [&](const TimeBounds& part) { merge_time_bounds(b, part); });
    return b;
}

std::int64_t count_epochs(std::span<const std::string_view> data_lines, double version) {
    const EpochReaders rd = epoch_readers_for(version);
    std::int64_t n = 0;
    over_ranges(
        data_lines.size(), LINES_PER_WORKER,
        [&](std::size_t from, std::size_t to) {
            std::int64_t part = 0;
            for (std::string_view line : data_lines.subspan(from, to - from)) {
                auto fn = rd.flag_n(line);
                // Only the flag is read, so epochs with unreadable times still count; the sum does
                // not depend on the order of the parts.
                if (fn && fn->is_observation()) ++part;
            }
            return part;
        },
        [&](std::int64_t part) { n += part; });
    return n;
}

Lines update_time_obs_in_header(const Lines& header_lines, const std::optional<DateTime>& first_dt,
                                const std::optional<DateTime>& last_dt) {
    return rebuild_labelled_lines(header_lines, [&](std::string_view raw, std::string_view label)
                                                    -> std::optional<std::string> {
        // The old raw line is passed in so its time system can carry over. Without a time, the
        // line is kept as it is.
        if (label == "TIME OF FIRST OBS" && first_dt) return _format_time_obs(*first_dt, raw, "TIME OF FIRST OBS");
        if (label == "TIME OF LAST OBS" && last_dt) return _format_time_obs(*last_dt, raw, "TIME OF LAST OBS");
        return std::nullopt;
    });
}

Lines update_time_obs_in_header(const Lines& header_lines, const TimeBounds& bounds, double version) {
    auto seconds = [&](const std::optional<DateTime>& dt, std::string_view line) -> std::optional<std::string> {
        return dt && !line.empty() ? epoch_seconds_text(line, version, *dt) : std::nullopt;
    };
    // Seconds texts are built once, from the epoch lines the bounds came from, and reused for
    // every matching header line. An unknown line gives nullopt.
    const auto first_s = seconds(bounds.first, bounds.first_line), last_s = seconds(bounds.last, bounds.last_line);
    return rebuild_labelled_lines(header_lines, [&](std::string_view raw, std::string_view label)
                                                    -> std::optional<std::string> {
        if (label == "TIME OF FIRST OBS" && bounds.first)
            return _format_time_obs(*bounds.first, raw, "TIME OF FIRST OBS", first_s);
        if (label == "TIME OF LAST OBS" && bounds.last)
            return _format_time_obs(*bounds.last, raw, "TIME OF LAST OBS", last_s);
        return std::nullopt;
    });
}

Lines update_epoch_count_in_header(const Lines& header_lines, std::int64_t epoch_count) {
    return rebuild_labelled_lines(header_lines, [&](std::string_view, std::string_view label)
                                                    -> std::optional<std::string> {
        if (label != "# OF EPOCHS") return std::nullopt;
        // "{:6d}" right-aligns in six columns: 12345 becomes " 12345", and 1234567 takes seven.
        return _fmt60(fmt::format("{:6d}", epoch_count), "# OF EPOCHS");
    });
}

Lines drop_satellite_count_lines(const Lines& header_lines) {
    Lines out;
    out.share_storage_of(header_lines);
    out.reserve(header_lines.size());
    for (std::string_view line : header_lines) {
        const std::string_view label = header_label(without_line_feeds(line));
        if (label != "# OF SATELLITES" && label != "PRN / # OF OBS") out.push_back(line);
    }
    return out;
}

Lines update_header_for_body(const Lines& header_lines, std::span<const std::string_view> data_lines, double version) {
    // Reads the body twice, once for the bounds and once for the count.
    return update_header_for_body(header_lines, compute_time_bounds(data_lines, version), count_epochs(data_lines, version),
                                  version);
}

Lines update_header_for_body(const Lines& header_lines, const TimeBounds& bounds, std::int64_t epoch_count,
                             double version) {
    // Each step touches different labels (time lines, # OF EPOCHS, the satellite count lines), so
    // the order of the steps does not change the result.
    return drop_satellite_count_lines(
        update_epoch_count_in_header(update_time_obs_in_header(header_lines, bounds, version), epoch_count));
}

}  // namespace kelvora::engine
