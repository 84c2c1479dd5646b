/*
 * The picker's logic without widgets, all in displayed time. month_matrix lays a month out in
 * Monday-first weeks, and calendar_cells turns those weeks into 42 styled cells checked against
 * the bounds. shifted moves a file-time value into displayed time and is used for the start value
 * and both bounds. The model keeps the shown year, month and selected day; paging clamps that day
 * to the new month. confirm parses the time fields, checks their ranges, builds the date-time,
 * checks it against the bounds and only then subtracts the offset to give a file-time result.
 */
#include "ui/date_picker_model.hpp"

#include "base/numbers.hpp"

#include <fmt/format.h>

namespace kelvora::ui {

std::vector<std::array<int, 7>> month_matrix(int year, int month) {
    // Weekday of the 1st, Monday 0; 1970-01-01 was a Thursday (3).
    int first = static_cast<int>(floor_mod(days_from_civil(year, static_cast<unsigned>(month), 1) + 3, 7));
    int days = days_in_month(year, month);
    std::vector<std::array<int, 7>> rows;
    std::array<int, 7> row{};
    // Example: a 31-day month whose 1st is a Sunday (first = 6) gives a first row holding only day
    // 1 in column 6, full weeks 2-8, 9-15, 16-22 and 23-29, and a last row with 30 and 31, so six
    // rows in all.
    int col = first;
    for (int d = 1; d <= days; ++d) {
        row[static_cast<std::size_t>(col)] = d;
        // A row is pushed when its week fills or the month ends; resetting it to zeros leaves the
        // columns after the last day empty.
        if (++col == 7 || d == days) {
            rows.push_back(row);
            row = {};
            col = 0;
        }
    }
    return rows;
}

std::array<DayCell, 42> calendar_cells(int year, int month, int sel_day, const std::optional<DateTime>& min_dt,
                                       const std::optional<DateTime>& max_dt) {
    std::array<DayCell, 42> cells{};
    // A year outside 1 to 9999 or a month outside 1 to 12 leaves all 42 cells empty.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return cells;
    auto rows = month_matrix(year, month);
    auto date_of = [](const DateTime& d) { return std::tuple(d.year(), d.month(), d.day()); };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < 7; ++c) {
            int d = rows[r][c];
            if (d == 0) continue;
            // Row r and column c map to index r * 7 + c; month_matrix gives at most 6 rows, so the
            // index stays below 42.
            DayCell& cell = cells[r * 7 + c];
            cell.day = d;
            auto date = std::tuple(year, month, d);
            // The tuples compare year first, then month, then day.
            if ((min_dt && date < date_of(*min_dt)) || (max_dt && date > date_of(*max_dt))) {
                cell.look = DayLook::out_of_bounds;
            } else if (d == sel_day) {
                cell.look = DayLook::selected;
            } else {
                // With Monday in column 0, columns 5 and 6 are Saturday and Sunday.
                cell.look = c >= 5 ? DayLook::weekend : DayLook::normal;
            }
        }
    }
    return cells;
}

std::optional<DateTime> shifted(const std::optional<DateTime>& dt, std::optional<std::int64_t> offset_s) {
    if (!dt || !offset_s || *offset_s == 0) return dt;
    auto moved = dt->plus_micros(*offset_s * DateTime::US_PER_SECOND);
    return moved ? moved : dt;
}

DatePickerModel::DatePickerModel(std::optional<DateTime> initial, std::optional<DateTime> min_dt,
                                 std::optional<DateTime> max_dt, double orig_interval,
                                 std::optional<std::int64_t> offset_s)
    : min_(shifted(min_dt, offset_s)), max_(shifted(max_dt, offset_s)), orig_interval_(orig_interval),
      offset_(offset_s) {
    // Dereferencing is sound because shifted, given a present value, returns either the moved
    // value or that same value.
    DateTime start = *shifted(initial ? *initial : local_now(), offset_s);
    year_ = start.year();
    month_ = start.month();
    sel_day_ = start.day();
    // Centiseconds are the microseconds divided by 10000, for example 456789 µs gives "45".
    start_fields_ = {fmt::format("{:02}", start.hour()), fmt::format("{:02}", start.minute()),
                     fmt::format("{:02}", start.second()), fmt::format("{:02}", start.microsecond() / 10000)};
}

void DatePickerModel::clamp_day() {
    // Example: 31 January paged to February of a non-leap year becomes the 28th; if paging leaves
    // years 1 to 9999, the day is kept as it is.
    if (year_ >= 1 && year_ <= 9999) sel_day_ = std::min(sel_day_, days_in_month(year_, month_));
}

void DatePickerModel::prev_month() {
    if (month_ == 1) {
        month_ = 12;
        --year_;
    } else {
        --month_;
    }
    clamp_day();
}

void DatePickerModel::next_month() {
    if (month_ == 12) {
        month_ = 1;
        ++year_;
    } else {
        ++month_;
    }
    clamp_day();
}

PickerOutcome DatePickerModel::confirm(const std::string& h, const std::string& m, const std::string& s,
                                       const std::string& cs) const {
    PickerOutcome out;
    struct Field {
        const char* name;
        const std::string* text;
        int max;
    };
    const Field fields[] = {{"hour", &h, 23}, {"minute", &m, 59}, {"second", &s, 59}, {"centisecond", &cs, 99}};
    // Every text is read first, then the ranges are checked: the first failure in that order is told.
    std::optional<std::int64_t> values[4] = {0, 0, 0, 0};
    // With three fields, values[3] stays 0, so the centiseconds text is ignored and the time has
    // zero centiseconds.
    const int count = centiseconds_editable() ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        values[i] = parse_int(*fields[i].text);
        if (!values[i]) {
            out.detail = fmt::format("{}: \"{}\" is not a whole number", fields[i].name, *fields[i].text);
            return out;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (*values[i] < 0 || *values[i] > fields[i].max) {
            out.detail = fmt::format("{} {} is outside 0 to {}", fields[i].name, *values[i], fields[i].max);
            return out;
        }
    }
    // Centiseconds become microseconds, for example 45 gives 450000.
    auto chosen = DateTime::from_fields(year_, month_, sel_day_, static_cast<int>(*values[0]), static_cast<int>(*values[1]),
                                        static_cast<int>(*values[2]), static_cast<int>(*values[3]) * 10000);
    // This fails, for example, when paging has moved the year outside 1 to 9999.
    if (!chosen) {
        out.detail = fmt::format("{:04}-{:02}-{:02} is not a date of years 1 to 9999", year_, month_, sel_day_);
        return out;
    }
    // Unlike the day cells, this compares full date-times, so a bound's own day can still give
    // below_min or above_max from its time of day; these outcomes carry no detail text.
    if (min_ && *chosen < *min_) return {PickerOutcome::below_min, std::nullopt, {}};
    if (max_ && *chosen > *max_) return {PickerOutcome::above_max, std::nullopt, {}};
    std::optional<DateTime> result = chosen;
    if (has_offset()) {
        // Subtracting the offset returns to file time: with an offset of 3600 s, a displayed 12:00
        // becomes 11:00.
        result = chosen->plus_micros(-*offset_ * DateTime::US_PER_SECOND);
        if (!result) {
            out.detail = "the date-time in file time would leave years 1 to 9999";
            return out;
        }
    }
    return {PickerOutcome::ok, result, {}};
}

}  // namespace kelvora::ui
