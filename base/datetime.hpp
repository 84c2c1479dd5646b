// Naive date-times (no time zone) from year 1 to 9999, to the microsecond.
//
// Stored as microseconds since 0001-01-01 00:00:00; calendar arithmetic by days-from-civil.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace kelvora {

// Days from 1970-01-01 of a proleptic Gregorian date (any year).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr bool is_leap_year(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
constexpr int days_in_month(int y, int m) noexcept {
    constexpr int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && is_leap_year(y)) ? 29 : d[m - 1];
}

class DateTime {
public:
    static constexpr std::int64_t US_PER_SECOND = 1'000'000;
    static constexpr std::int64_t US_PER_DAY = 86'400 * US_PER_SECOND;

    DateTime() = default;  // 0001-01-01 00:00:00

    // Empty when a field is out of range (year 1-9999, real month and day, 0-23, 0-59, 0-59, 0-999999).
    static std::optional<DateTime> from_fields(int year, int month, int day, int hour = 0, int minute = 0,
                                               int second = 0, int microsecond = 0) noexcept;
    // Empty when outside year 1-9999.
    static std::optional<DateTime> from_micros(std::int64_t us) noexcept;

    std::int64_t micros() const noexcept { return us_; }

    int year() const noexcept;
    int month() const noexcept;
    int day() const noexcept;
    int hour() const noexcept;
    int minute() const noexcept;
    int second() const noexcept;
    int microsecond() const noexcept;
    int day_of_year() const noexcept;  // 1-366
    int weekday() const noexcept;      // Monday 0 ... Sunday 6

    // Shifted by a number of microseconds; empty when the result leaves years 1-9999.
    std::optional<DateTime> plus_micros(std::int64_t us) const noexcept;
    std::optional<DateTime> plus_seconds(double s) const noexcept;

    // this - other in microseconds.
    std::int64_t micros_since(const DateTime& other) const noexcept { return us_ - other.us_; }
    double seconds_since(const DateTime& other) const noexcept {
        return static_cast<double>(us_ - other.us_) / 1e6;
    }

    // "YYYY-MM-DD HH:MM:SS", with ".ffffff" only when the microseconds are not zero.
    std::string to_string() const;

    auto operator<=>(const DateTime&) const = default;

private:
    explicit DateTime(std::int64_t us) : us_(us) {}
    struct Civil {
        int y, m, d;
    };
    Civil civil() const noexcept;
    std::int64_t us_ = 0;
};

// Local time now, from the system clock and localtime_r.
DateTime local_now();

}  // namespace kelvora
