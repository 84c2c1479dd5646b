/*
 * Checks and interprets the time section's inputs: the INTERVAL text, the first and last bounds
 * against the loaded range, and the tests behind the status line and the Reset button.
 * EpochIndex::build walks the body once per load into blocks grouped by epoch time. keep replays
 * the save's window and thinning decisions over those blocks, and snap_bounds uses it to move the
 * displayed bounds onto kept epochs. For the preview, preview_plan drops inputs that equal the
 * loaded values. kept_body then runs the save's own filters over the whole body, and
 * count_kept_epochs and preview_text turn the result into the preview line.
 */
#include "ui/mainwindow/time_window_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/empty_epochs.hpp"
#include "engine/epoch_walker.hpp"
#include "engine/satellite_ids.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::mainwindow {

namespace {

// Bounds in error messages are shown zero-padded as year-month-day hour:minute:second, with every
// field printed.
std::string whole_seconds(const DateTime& dt) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", dt.year(), dt.month(), dt.day(), dt.hour(), dt.minute(),
                       dt.second());
}

}  // namespace

// ------------------------------------------------------------------------------------- INTERVAL

std::optional<std::optional<double>> interval_of_text(std::string_view text) {
    // Three outcomes: blank text gives an engaged outer optional holding an empty inner one (no
    // thinning), text that does not parse gives nullopt, and a number gives the number. No range
    // check is made here.
    std::string_view t = trim(text);
    if (t.empty()) return std::optional<double>{};
    auto v = parse_float(t);
    if (!v) return std::nullopt;
    return std::optional<double>{*v};
}

// The checks run in a fixed order, so the first failure decides the message: unparsable, then
// below the file's interval, then not positive, then not a multiple. With a file interval, a
// negative value therefore reports err_must_ge, not err_interval_positive.
IntervalCheck interval_validity(std::string_view text, std::optional<double> orig_interval) {
    IntervalCheck out;
    std::string_view t = trim(text);
    if (t.empty()) return out;
    // Finite numbers only: "nan", "inf" and overflowing texts are no interval.
    auto v = parse_float(t);
    if (!v) {
        out.valid = false;
        out.error = settings::T("err_invalid_num");
        return out;
    }
    const double value = *v;
    // The 1e-6 s slack lets a value equal to the file's interval pass even when it was rounded on
    // its way to and from text.
    if (orig_interval && value < *orig_interval - 1e-6) {
        out.valid = false;
        out.error = settings::T("err_must_ge", {{"v", *orig_interval}});
        return out;
    }
    // An interval of zero or less thins nothing and would write a meaningless INTERVAL line.
    if (value <= 0.0) {
        out.valid = false;
        out.error = settings::T("err_interval_positive");
        return out;
    }
    // The guard on a positive file interval keeps the ratio from dividing by zero. For a file
    // interval of 30 and a text of 45, the ratio is 1.5 and sits 0.5 from the nearest integer, so
    // it is refused with lo = 30 and hi = 60. A text of 60.00001 gives a ratio within 1e-4 of 2
    // and passes.
    if (orig_interval && *orig_interval > 0.0) {
        const double ratio = value / *orig_interval;
        if (std::fabs(ratio - std::nearbyint(ratio)) > 1e-4) {
            const double k = std::trunc(ratio);
            out.valid = false;
            out.error = settings::T("err_must_mult", {{"v", *orig_interval},
                                                      {"lo", k * *orig_interval},
                                                      {"hi", (k + 1) * *orig_interval}});
            return out;
        }
    }
    out.value = value;
    return out;
}

std::string interval_restore_text(std::optional<double> last_valid, std::optional<double> orig_interval) {
    if (last_valid) return format_fixed(*last_valid, 3);
    if (orig_interval) return format_fixed(*orig_interval, 3);
    return {};
}

// ------------------------------------------------------------------------------------- bounds

std::string validate_time_bound(const DateTime& dt, bool is_first, const LoadedTimes& loaded,
                                const std::optional<DateTime>& other_display) {
    // The range checks come before the crossing checks, so an out-of-range date reports the range.
    // The comparison with the other bound is strict, so equal first and last bounds are accepted.
    auto start = loaded.loaded_first();
    auto end = loaded.loaded_last();
    if (start && dt < *start) return settings::T("err_before_start", {{"d", whole_seconds(*start)}});
    if (end && dt > *end) return settings::T("err_after_end", {{"d", whole_seconds(*end)}});
    if (is_first && other_display && dt > *other_display) return settings::T("err_first_gt_last");
    if (!is_first && other_display && dt < *other_display) return settings::T("err_last_lt_first");
    return {};
}

// ----------------------------------------------------------------------------------- epoch index

EpochIndex EpochIndex::build(std::span<const std::string_view> data_lines, double version) {
    EpochIndex index;
    // Grouping by time makes the blocks match the time filter of a save, which keep relies on to
    // reproduce its decisions.
    engine::EpochWalker walk(data_lines, {version, engine::EpochGrouping::by_time, 0});
    engine::EpochBlock b;
    while (walk.next(b)) {
        auto lines = data_lines.subspan(b.first, b.end - b.first);
        Block block;
        block.dt = b.dt;
        // A block only counts as an observation when it also has a date, so keep can dereference
        // dt for every observation block.
        block.observation = b.dt && b.kind == engine::EpochBlock::Kind::observation;
        block.epochs = static_cast<std::int32_t>(engine::count_epochs(lines, version));
        // Time bounds are read only from blocks that contain epochs; other blocks leave first and
        // last empty.
        if (block.epochs > 0) {
            auto tb = engine::compute_time_bounds(lines, version);
            block.first = tb.first;
            block.last = tb.last;
        }
        index.total_ += block.epochs;
        index.blocks_.push_back(block);
    }
    return index;
}

// Two passes are made over the blocks. The first collects the first, second and last observation
// dates inside the window to build the thinning grid. The second adds up the epochs of each kept
// block and tracks the earliest first and latest last time among them.
EpochIndex::Kept EpochIndex::keep(std::optional<double> interval, const std::optional<DateTime>& t1,
                                  const std::optional<DateTime>& t2) const {
    // The same decisions as the save's time filter, block by block.
    auto in_window = [&](const Block& b) {
        // Undated blocks are always in the window. Dated blocks are kept when t1 <= dt <= t2, and
        // a missing bound does not limit that side.
        return !b.dt || !((t1 && *b.dt < *t1) || (t2 && *b.dt > *t2));
    };
    engine::ThinningGrid grid;
    if (interval) {
        const DateTime* first = nullptr;
        const DateTime* second = nullptr;
        const DateTime* last = nullptr;
        for (const Block& b : blocks_) {
            if (!in_window(b) || !b.observation) continue;
            // The pointers refer into blocks_, which this const method never changes, so they stay
            // valid while the grid is built.
            if (!first) first = &*b.dt;
            else if (!second) second = &*b.dt;
            last = &*b.dt;
        }
        grid = engine::ThinningGrid::of(first, second, last, *interval);
    }
    Kept out;
    // next_k starts at zero on each call and is handed to the grid with each observation block in
    // block order.
    std::int64_t next_k = 0;
    for (const Block& b : blocks_) {
        if (!in_window(b)) continue;
        if (grid.active && b.observation && !grid.keeps(*b.dt, next_k)) continue;
        out.epochs += b.epochs;
        if (b.first && (!out.first || *b.first < *out.first)) out.first = b.first;
        if (b.last && (!out.last || *b.last > *out.last)) out.last = b.last;
    }
    return out;
}

// Only a side the user set is moved, and only when something is kept on it. With no thinning and
// epochs at 0, 30 and 60 s, a first bound of 10 s snaps to 30 s. An unreadable interval text
// returns nothing, and a blank one means no thinning.
std::optional<Snapped> snap_bounds(const EpochIndex& index, std::string_view interval_text,
                                   const std::optional<DateTime>& t1, const std::optional<DateTime>& t2) {
    auto interval = interval_of_text(interval_text);
    if (!interval) return std::nullopt;
    Snapped out{t1, t2};
    const EpochIndex::Kept kept = index.keep(*interval, t1, t2);
    if (t1 && kept.first) out.first = kept.first;
    if (t2 && kept.last) out.last = kept.last;
    return out;
}

// ----------------------------------------------------------------------------------- epoch preview

bool PreviewPlan::something_set() const {
    // An interval of exactly 0 counts as unset, like no interval at all.
    return (interval && *interval != 0.0) || t1 || t2 || !disabled_sys.empty() || !disabled_sats.empty();
}

std::optional<PreviewPlan> preview_plan(std::string_view interval_text, const std::optional<DateTime>& t1,
                                        const std::optional<DateTime>& t2, const LoadedTimes& loaded,
                                        std::set<std::string> disabled_sys, std::set<std::string> disabled_sats) {
    auto interval = interval_of_text(interval_text);
    if (!interval) return std::nullopt;
    PreviewPlan plan;
    plan.interval = *interval;
    // A bound left at its loaded value cuts nothing, so it is dropped and does not count as set.
    plan.t1 = t1 == loaded.loaded_first() ? std::nullopt : t1;
    plan.t2 = t2 == loaded.loaded_last() ? std::nullopt : t2;
    // An interval equal to the file's (within 1e-9 s) thins nothing, so it is dropped as well.
    if (plan.interval && loaded.interval && std::fabs(*plan.interval - *loaded.interval) < 1e-9)
        plan.interval.reset();
    plan.disabled_sys = std::move(disabled_sys);
    plan.disabled_sats = std::move(disabled_sats);
    return plan;
}

engine::Lines kept_body(const engine::Lines& data_lines, double version, int record_length, const PreviewPlan& plan) {
    // The time filter runs first. Each removal is then followed by dropping emptied epochs, so an
    // epoch that lost all its satellites is not counted as kept.
    engine::Lines kept = engine::filter_data(data_lines, version, plan.interval, plan.t1, plan.t2);
    if (!plan.disabled_sys.empty()) {
        kept = engine::filter_data_by_constellation(kept, version, engine::SystemSelection::of(plan.disabled_sys),
                                                    record_length);
        kept = engine::_drop_empty_epochs(kept, version);
    }
    if (!plan.disabled_sats.empty()) {
        kept = engine::filter_data_by_satellite(kept, version, engine::SatSelection::of(plan.disabled_sats),
                                                record_length);
        kept = engine::_drop_empty_epochs(kept, version);
    }
    return kept;
}

std::int64_t count_kept_epochs(const engine::Lines& data_lines, double version, int record_length,
                               const PreviewPlan& plan) {
    return engine::count_epochs(kept_body(data_lines, version, record_length, plan), version);
}

std::string preview_text(std::int64_t kept, std::int64_t orig_epoch_count, bool something_set) {
    // "(−d)" with a typographic minus appears only when epochs are lost. For example, 80 kept of
    // 120 gives "  (−40)", while more kept than the original gives no suffix.
    if (kept == orig_epoch_count && !something_set) return {};
    std::string d = orig_epoch_count > kept ? fmt::format("  (\u2212{})", orig_epoch_count - kept) : std::string();
    return settings::T("epochs_preview", {{"n", kept}, {"o", orig_epoch_count}, {"d", d}});
}

// ----------------------------------------------------------------------------------- status, reset

std::string time_status_text(const LoadedTimes* loaded, std::string_view interval_text,
                             const std::optional<DateTime>& first_display,
                             const std::optional<DateTime>& last_display) {
    if (!loaded) return {};
    // Unlike time_section_data_dirty, an unparsable interval text does not count as modified here.
    // The tolerance is 1e-6 s rather than 1e-9 s.
    bool modified = false;
    if (auto v = parse_float(trim(interval_text)); v && loaded->interval)
        modified = std::fabs(*v - *loaded->interval) > 1e-6;
    auto lf = loaded->loaded_first();
    auto ll = loaded->loaded_last();
    if (lf && first_display && *lf != *first_display) modified = true;
    if (ll && last_display && *ll != *last_display) modified = true;
    // An export change takes precedence over values that were computed from the body.
    if (modified) return fmt::format("({})", settings::T("time_status_export"));
    if (loaded->interval_computed || loaded->time_first_computed || loaded->time_last_computed)
        return fmt::format("({})", settings::T("time_status_computed"));
    return {};
}

bool time_section_data_dirty(const LoadedTimes* loaded, std::string_view interval_text,
                             const std::optional<DateTime>& first_display,
                             const std::optional<DateTime>& last_display) {
    if (!loaded) return false;
    std::string_view t = trim(interval_text);
    // A blank text alone never makes the section dirty. Any text is dirty when the file has no
    // interval, and so is a text that does not parse.
    if (!t.empty()) {
        if (!loaded->interval) return true;
        auto v = parse_float(t);
        if (!v || std::fabs(*v - *loaded->interval) > 1e-9) return true;
    }
    // The bounds compare as optionals, so a cleared display against a loaded bound also counts as
    // dirty.
    return first_display != loaded->loaded_first() || last_display != loaded->loaded_last();
}

bool time_section_display_dirty(bool data_dirty, std::string_view time_mode, std::string_view custom_offset) {
    return data_dirty || time_mode != DEFAULT_TIME_MODE || custom_offset != DEFAULT_CUSTOM_OFFSET;
}

std::optional<std::string> reset_interval_text(const LoadedTimes& loaded, std::string_view interval_text) {
    // A blank text is replaced by the loaded interval. With a loaded 30, a text of "15" gives
    // "30.000", while "30.0000000001" leaves the text as it is.
    if (!loaded.interval) return std::nullopt;
    std::string_view t = trim(interval_text);
    auto v = t.empty() ? std::nullopt : parse_float(t);
    if (v && std::fabs(*v - *loaded.interval) <= 1e-9) return std::nullopt;
    return format_fixed(*loaded.interval, 3);
}

}  // namespace kelvora::ui::mainwindow
