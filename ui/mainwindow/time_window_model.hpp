// The time section's logic: the INTERVAL rule, the bound checks, the snap of the bounds to the epochs a
// save keeps, the epoch preview, the section status and its unsaved-changes test. Plain C++ over the
// loaded values and an epoch index built once per load, so that nothing the user commits walks the
// body of a large file on the UI thread.
//
// Every date-time here is in file time (the file's scale, shown as GPS time); only the displays shift
// what they show.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"
#include "engine/lines.hpp"

namespace kelvora::ui::mainwindow {

// What the loader found of the time values (the window's loaded values).
struct LoadedTimes {
    std::optional<double> interval;        // header INTERVAL, or computed from the first epochs
    std::optional<DateTime> time_first;    // header TIME OF FIRST OBS, or the body's first epoch
    std::optional<DateTime> time_last;
    std::optional<DateTime> data_first;    // first / last observation epoch of the body
    std::optional<DateTime> data_last;
    bool interval_computed = false;
    bool time_first_computed = false;
    bool time_last_computed = false;

    // The bound a display is compared with and reset to: the body's epoch, else the header's value.
    std::optional<DateTime> loaded_first() const { return data_first ? data_first : time_first; }
    std::optional<DateTime> loaded_last() const { return data_last ? data_last : time_last; }
    std::optional<DateTime> loaded_bound(bool is_first) const { return is_first ? loaded_first() : loaded_last(); }
};

// ------------------------------------------------------------------------------------- INTERVAL

struct IntervalCheck {
    bool valid = true;
    std::string error;             // translated message when refused
    std::optional<double> value;   // the number when valid and not empty
};

// The INTERVAL rule: empty is valid (no thinning); otherwise a finite number with a decimal point (no
// comma) greater than 0, at least the file's interval less 1e-6 s, and a multiple of it within 1e-4 of
// the ratio.
IntervalCheck interval_validity(std::string_view text, std::optional<double> orig_interval);

// The text an entry goes back to when a value is refused: the last accepted interval, else the file's,
// with three decimals; empty when there is neither.
std::string interval_restore_text(std::optional<double> last_valid, std::optional<double> orig_interval);

// The INTERVAL text read as a number (trimmed; empty: no thinning). Empty optional inside when empty;
// nullopt outside when it does not read.
std::optional<std::optional<double>> interval_of_text(std::string_view text);

// ------------------------------------------------------------------------------------- bounds

// "" when `dt` may stand as that bound, else the translated message: outside the loaded data range
// (shown in whole seconds, file time), or crossing the other displayed bound.
std::string validate_time_bound(const DateTime& dt, bool is_first, const LoadedTimes& loaded,
                                const std::optional<DateTime>& other_display);

// ----------------------------------------------------------------------------------- epoch index

// The epochs of a loaded body as the time filter of a save groups them: per block, its date (when it has
// one), whether it is an observation epoch and what the epoch counter and the time-bounds reader find in
// its lines. Asking what a window and an interval keep then costs a pass over the blocks, not the body.
class EpochIndex {
public:
    struct Block {
        std::optional<DateTime> dt;
        bool observation = false;
        std::int32_t epochs = 0;                // epoch lines counted in the block
        std::optional<DateTime> first, last;    // observation epoch times found in the block
    };
    struct Kept {
        std::int64_t epochs = 0;
        std::optional<DateTime> first, last;
        bool operator==(const Kept&) const = default;
    };

    EpochIndex() = default;
    static EpochIndex build(std::span<const std::string_view> data_lines, double version);

    // What the time filter of a save keeps for that interval and inclusive window.
    Kept keep(std::optional<double> interval, const std::optional<DateTime>& t1,
              const std::optional<DateTime>& t2) const;
    std::int64_t total_epochs() const { return total_; }
    std::size_t size() const { return blocks_.size(); }

private:
    std::vector<Block> blocks_;
    std::int64_t total_ = 0;
};

// The bound displays after the snap: each set bound moved to the first / last epoch kept by the window
// and the interval. Nothing when the interval text does not read; a side stays when nothing is kept.
struct Snapped {
    std::optional<DateTime> first, last;
};
std::optional<Snapped> snap_bounds(const EpochIndex& index, std::string_view interval_text,
                                   const std::optional<DateTime>& t1, const std::optional<DateTime>& t2);

// ----------------------------------------------------------------------------------- epoch preview

// What the preview filters by: bounds left at the loaded ones and an interval equal to the loaded one
// (within 1e-9 s) are dropped. Nothing when the interval text does not read.
struct PreviewPlan {
    std::optional<double> interval;
    std::optional<DateTime> t1, t2;
    std::set<std::string> disabled_sys;
    std::set<std::string> disabled_sats;
    // Something thins or cuts: an interval other than 0, a bound, or a removal set.
    bool something_set() const;
    bool needs_body() const { return !disabled_sys.empty() || !disabled_sats.empty(); }
};
std::optional<PreviewPlan> preview_plan(std::string_view interval_text, const std::optional<DateTime>& t1,
                                        const std::optional<DateTime>& t2, const LoadedTimes& loaded,
                                        std::set<std::string> disabled_sys, std::set<std::string> disabled_sats);

// The body a save keeps under the plan, by the save's own filters over the whole body (window and
// interval, constellations, emptied epochs, satellites, emptied epochs); the body itself, not looked at,
// when nothing is set. Shared by the epoch preview and the output size estimate.
engine::Lines kept_body(const engine::Lines& data_lines, double version, int record_length, const PreviewPlan& plan);
// The epochs of that body. Runs on a worker when the plan removes constellations or satellites.
std::int64_t count_kept_epochs(const engine::Lines& data_lines, double version, int record_length,
                               const PreviewPlan& plan);

// The preview line: "" when nothing is set and nothing is lost, else "→ n epochs kept / o  (−d)".
std::string preview_text(std::int64_t kept, std::int64_t orig_epoch_count, bool something_set);

// ----------------------------------------------------------------------------------- status, reset

// "", "(selected for export)" or "(computed by reading the source file)".
std::string time_status_text(const LoadedTimes* loaded, std::string_view interval_text,
                             const std::optional<DateTime>& first_display,
                             const std::optional<DateTime>& last_display);

// True when INTERVAL or a bound differs from the loaded values (interval beyond 1e-9 s, a text that is
// not a number, or a text while the file has no interval). False without a file.
bool time_section_data_dirty(const LoadedTimes* loaded, std::string_view interval_text,
                             const std::optional<DateTime>& first_display,
                             const std::optional<DateTime>& last_display);

// The dates' default display: file time (GPS), the custom offset at UTC+00:00.
inline constexpr std::string_view DEFAULT_TIME_MODE = "gps";
inline constexpr std::string_view DEFAULT_CUSTOM_OFFSET = "UTC+00:00";

// True when the time section has something for its Reset button to undo: the data differ from the
// loaded file, the dates are not shown in file time, or the custom offset is not its default (whatever
// the mode). Texts compare exactly.
bool time_section_display_dirty(bool data_dirty, std::string_view time_mode, std::string_view custom_offset);

// The INTERVAL text the reset writes, or nothing when the current text stands (equal within 1e-9 s, or
// no loaded interval).
std::optional<std::string> reset_interval_text(const LoadedTimes& loaded, std::string_view interval_text);

}  // namespace kelvora::ui::mainwindow
