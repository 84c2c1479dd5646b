/*
 * Converts between calendar fields and one count of microseconds from 0001-01-01 00:00:00, the
 * only state a DateTime holds. from_fields and from_micros refuse anything outside years 1-9999,
 * so the getters can rely on an in-range count. Date getters turn whole days into a date through
 * civil_from_days, and time getters take floor remainders of the count. Shifts check the range
 * again.
 */
#include "base/datetime.hpp"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

#include "base/numbers.hpp"

namespace kelvora {

namespace {

// Microseconds from 0001-01-01 to 1970-01-01.
constexpr std::int64_t EPOCH_OFFSET_DAYS = 719162;
constexpr std::int64_t MIN_US = 0;                                                // 0001-01-01 00:00:00
// One microsecond before 10000-01-01, the last microsecond of 9999-12-31. days_from_civil counts
// from 1970, and adding EPOCH_OFFSET_DAYS makes the count start at year 1.
constexpr std::int64_t MAX_US = (days_from_civil(10000, 1, 1) + EPOCH_OFFSET_DAYS) * DateTime::US_PER_DAY - 1;

struct Ymd {
    std::int64_t y;
    unsigned m, d;
};

// Inverse of days_from_civil: 719468 undoes its shift, and 146097 is the number of days in 400
// Gregorian years. Years run from March, so January and February belong to the next year, which
// the m <= 2 adjustment at the end corrects. Day 0 gives 1970-01-01: z 719468, era 4, doe 135080,
// yoe 369, doy 306, mp 10, d 1, m 1, year 1969 + 1.
constexpr Ymd civil_from_days(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

}  // namespace

std::optional<DateTime> DateTime::from_fields(int year, int month, int day, int hour, int minute, int second,
                                              int microsecond) noexcept {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > days_in_month(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (microsecond < 0 || microsecond > 999'999) return std::nullopt;
    std::int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                        EPOCH_OFFSET_DAYS;
    // The fields were checked first, so the sum stays within MIN_US..MAX_US. hour is widened
    // before multiplying because hours counted in microseconds exceed int.
    std::int64_t us = days * US_PER_DAY + (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * US_PER_SECOND +
                      microsecond;
    return DateTime(us);
}

std::optional<DateTime> DateTime::from_micros(std::int64_t us) noexcept {
    if (us < MIN_US || us > MAX_US) return std::nullopt;
    return DateTime(us);
}

DateTime::Civil DateTime::civil() const noexcept {
    Ymd c = civil_from_days(floor_div(us_, US_PER_DAY) - EPOCH_OFFSET_DAYS);
    return {static_cast<int>(c.y), static_cast<int>(c.m), static_cast<int>(c.d)};
}

int DateTime::year() const noexcept { return civil().y; }
int DateTime::month() const noexcept { return civil().m; }
int DateTime::day() const noexcept { return civil().d; }
int DateTime::hour() const noexcept { return static_cast<int>(floor_mod(us_, US_PER_DAY) / (3600 * US_PER_SECOND)); }
int DateTime::minute() const noexcept { return static_cast<int>(floor_mod(us_, 3600 * US_PER_SECOND) / (60 * US_PER_SECOND)); }
int DateTime::second() const noexcept { return static_cast<int>(floor_mod(us_, 60 * US_PER_SECOND) / US_PER_SECOND); }
int DateTime::microsecond() const noexcept { return static_cast<int>(floor_mod(us_, US_PER_SECOND)); }

int DateTime::day_of_year() const noexcept {
    Civil c = civil();
    return static_cast<int>(days_from_civil(c.y, static_cast<unsigned>(c.m), static_cast<unsigned>(c.d)) -
                            days_from_civil(c.y, 1, 1)) + 1;
}

int DateTime::weekday() const noexcept {
    // 0001-01-01 was a Monday.
    return static_cast<int>(floor_mod(floor_div(us_, US_PER_DAY), 7));
}

std::optional<DateTime> DateTime::plus_micros(std::int64_t us) const noexcept {
    if ((us > 0 && us_ > MAX_US - us) || (us < 0 && us_ < MIN_US - us)) return std::nullopt;
    return from_micros(us_ + us);
}

std::optional<DateTime> DateTime::plus_seconds(double s) const noexcept {
    auto us = round_half_even(s * 1e6);
    // No valid value can shift by more than MAX_US either way and stay in range, so such a shift
    // is refused before plus_micros.
    if (!us || *us > MAX_US || *us < -MAX_US) return std::nullopt;
    return plus_micros(*us);
}

std::string DateTime::to_string() const {
    Civil c = civil();
    std::string out = fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", c.y, c.m, c.d, hour(), minute(), second());
    if (int us = microsecond()) out += fmt::format(".{:06d}", us);
    return out;
}

DateTime local_now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    // A leap second (tm_sec 60) is clamped to 59 because from_fields refuses 60. Nanoseconds
    // become whole microseconds.
    auto dt = DateTime::from_fields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                    tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000));
    // Falls back to 0001-01-01 when the local year is outside 1-9999.
    return dt.value_or(DateTime());
}

}  // namespace kelvora
