// Epoch header lines of a RINEX body: the time, flag and count of an epoch line, for the RINEX 2 layout
// (version below 3.0) and the RINEX 3/4 layout. Every body walker recognises epochs through these readers.
//
// The epoch flag rule: flag 0 (normal) and 1 (power failure before this epoch) are observation epochs
// whose count is the number of satellites; a flag of 2 or more opens an event block whose count is the
// number of special record lines that follow, never satellites nor observations.
//
// RINEX 2 epoch line: column 1 blank, two-digit year 2-3 (below 80: 20xx, else 19xx), month 5-6, day 8-9,
// hour 11-12, minute 14-15, seconds 17-26, flag 27-29, count 30-32; a line is an epoch line only when its
// date and time read completely. RINEX 3/4: ">" in column 1; any such line is an epoch line for the flag
// reader; the time is the first six pieces, separated by white space, from column 3 on; flag 30-32,
// count 33-35.
//
// Seconds become whole seconds (cut toward zero) and microseconds (the rest times 1e6, rounded half to
// even). Microseconds that round to 1,000,000 (29.9999999) carry into the next whole second, so such an
// epoch is read as 30 s rather than lost.
//
// Lines may carry their line end or not. Each reader does a fixed, small amount of work per line and
// allocates nothing; none ever throws.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

struct EpochFlagN {
    int flag = 0;  // epoch flag, as written (blank or unreadable: 0)
    int n = 0;     // satellite count, or number of special records of an event (blank or unreadable: 0)
    bool is_observation() const noexcept { return flag == 0 || flag == 1; }
    bool operator==(const EpochFlagN&) const = default;
};

// True for flags 0 and 1 (observation epochs); 2 and above are events.
constexpr bool is_observation_flag(int flag) noexcept { return flag == 0 || flag == 1; }

std::optional<DateTime> parse_epoch_header_v2(std::string_view line) noexcept;
std::optional<DateTime> parse_epoch_header_v3v4(std::string_view line) noexcept;

// (flag, n) of a RINEX 2 epoch line: only when parse_epoch_header_v2 reads the line.
std::optional<EpochFlagN> _epoch_flag_n_v2(std::string_view line) noexcept;
// (flag, n) of any line that begins with ">".
std::optional<EpochFlagN> _epoch_flag_n_v3v4(std::string_view line) noexcept;

// The reader pair of a layout, chosen once per walk from the file's version.
struct EpochReaders {
    std::optional<DateTime> (*time)(std::string_view) noexcept;
    std::optional<EpochFlagN> (*flag_n)(std::string_view) noexcept;
};
EpochReaders epoch_readers_for(double version) noexcept;

// A RINEX 3/4 epoch line with `count` right-aligned in columns 33-35 (more digits take more columns),
// columns 1-32 and everything from column 36 on (line end included) as they were; a line that stops
// before column 32 is filled with blanks up to it. Built in `arena`.
std::string_view rewrite_v3_epoch_count(LineArena& arena, std::string_view line, std::size_t count);

// The time of an epoch from its fields, by the rules above (seconds as read, possibly fractional);
// nothing when the date or time cannot exist (month 1-12, day of its month, hour 0-23, minute 0-59,
// whole seconds 0-59, nothing negative, year 1-9999). Shared with the header time reader, which
// refuses the carry instead (`carry_full_second` false).
std::optional<DateTime> epoch_time_from_fields(long long year, long long month, long long day, long long hour,
                                               long long minute, double seconds, bool carry_full_second) noexcept;

// The seconds of an epoch line as the source wrote them, in the F11.7 form: whole seconds, a point and
// its one to seven decimals padded with zeros to seven ("15.0002755"); RINEX 2 columns 16-26, RINEX 3/4
// the sixth word. Nothing for any other form, or when the whole seconds differ from `dt`'s, so the caller
// writes the time from `dt` instead. An epoch time copied to another line so keeps the source's digits.
std::optional<std::string> epoch_seconds_text(std::string_view line, double version, const DateTime& dt);

}  // namespace kelvora::engine
