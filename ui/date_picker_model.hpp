// The logic of the date and time picker without widgets: the month grid, the look of each day cell,
// paging between months and the confirmation that checks the chosen date-time against the bounds.
// Everything is in displayed time (file time plus a non-zero display offset); only the confirmed result
// is taken back to file time.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/datetime.hpp"

namespace kelvora::ui {

// The weeks of a month, Monday first, 0 for the cells outside it; 4 to 6 rows.
std::vector<std::array<int, 7>> month_matrix(int year, int month);

enum class DayLook { empty, out_of_bounds, selected, weekend, normal };
struct DayCell {
    int day = 0;   // 0: no day in this cell
    DayLook look = DayLook::empty;
};
// The 42 cells (6 rows of 7) of the shown month. Only calendar dates are compared with the bounds, so
// a bound's own day is never out of bounds; the bound test comes before the selection.
std::array<DayCell, 42> calendar_cells(int year, int month, int sel_day, const std::optional<DateTime>& min_dt,
                                       const std::optional<DateTime>& max_dt);

// A date-time shifted by a display offset in seconds (none or zero: unchanged; unchanged when the
// shift would leave years 1-9999).
std::optional<DateTime> shifted(const std::optional<DateTime>& dt, std::optional<std::int64_t> offset_s);

struct PickerOutcome {
    enum Kind { ok, invalid, below_min, above_max } kind = invalid;
    std::optional<DateTime> result;   // in file time when ok
    std::string detail;               // what failed, for the invalid case
};

class DatePickerModel {
public:
    // Values in file time, as the caller holds them; `initial` none means the local time now.
    DatePickerModel(std::optional<DateTime> initial, std::optional<DateTime> min_dt, std::optional<DateTime> max_dt,
                    double orig_interval, std::optional<std::int64_t> offset_s);

    int year() const { return year_; }
    int month() const { return month_; }
    int sel_day() const { return sel_day_; }
    const std::optional<DateTime>& min_dt() const { return min_; }   // displayed time
    const std::optional<DateTime>& max_dt() const { return max_; }
    const std::optional<std::int64_t>& offset() const { return offset_; }
    bool has_offset() const { return offset_ && *offset_ != 0; }
    bool centiseconds_editable() const { return orig_interval_ < 1.0; }
    // The starting time fields, two digits each: hours, minutes, seconds, centiseconds (cut, not rounded).
    const std::array<std::string, 4>& start_fields() const { return start_fields_; }

    void select_day(int day) { sel_day_ = day; }
    void prev_month();
    void next_month();
    std::array<DayCell, 42> cells() const { return calendar_cells(year_, month_, sel_day_, min_, max_); }
    // Reads the four fields and checks the date-time; the centiseconds count only when editable.
    PickerOutcome confirm(const std::string& h, const std::string& m, const std::string& s, const std::string& cs) const;

private:
    void clamp_day();
    std::optional<DateTime> min_, max_;
    double orig_interval_;
    std::optional<std::int64_t> offset_;
    int year_ = 1, month_ = 1, sel_day_ = 1;
    std::array<std::string, 4> start_fields_;
};

}  // namespace kelvora::ui
