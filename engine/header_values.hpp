// The editable values of a RINEX header (marker, observer and agency, receiver, antenna, approximate
// position, antenna offsets, interval, first and last observation times), read from the file's text.
//
// A value is present only when the header has its line: a text whenever the line is there (possibly
// empty), a number, triple or date-time only when it also converts (a triple all three or none). When a
// label repeats, the last line that converts wins. Reading stops at the first line holding
// "END OF HEADER"; a text without it is read to its end.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.hpp"

namespace kelvora::engine {

using Triple = std::array<double, 3>;

struct HeaderValues {
    std::optional<std::string> marker_name;    // MARKER NAME, columns 1-60
    std::optional<std::string> marker_number;  // MARKER NUMBER, 1-60
    std::optional<std::string> marker_type;    // MARKER TYPE, 1-20
    std::optional<std::string> observer;       // OBSERVER / AGENCY, 1-20
    std::optional<std::string> agency;         // OBSERVER / AGENCY, 21-40
    std::optional<std::string> rec_number;     // REC # / TYPE / VERS, 1-20
    std::optional<std::string> rec_type;       // 21-40
    std::optional<std::string> rec_vers;       // 41-60
    std::optional<std::string> ant_number;     // ANT # / TYPE, 1-20
    std::optional<std::string> ant_type;       // 21-40
    std::optional<Triple> xyz;                 // APPROX POSITION XYZ, metres
    std::optional<Triple> delta;               // ANTENNA: DELTA H/E/N (height, east, north), metres
    std::optional<double> interval;            // INTERVAL, seconds
    std::optional<DateTime> time_first;        // TIME OF FIRST OBS (no time scale kept)
    std::optional<DateTime> time_last;         // TIME OF LAST OBS

    bool operator==(const HeaderValues&) const = default;
};

// Reads the header values of `content`, the whole text of a file (or its header). Lines break at "\r\n",
// "\n", "\r", "\v", "\f", 0x1C, 0x1D and 0x1E; bytes 0x80-0xFF are single characters. Numbers are
// decimal (the words nan and inf are accepted, a D exponent is not); date-time fields are integers and
// the seconds a number whose microseconds must not round to 1,000,000. Never throws on content.
HeaderValues read_header_values(std::string_view content);

// The seconds of a header time line turned into a date-time; nothing when a field does not read or the
// date or time cannot exist. Shared by the reader and the header editor.
std::optional<DateTime> read_header_time(std::string_view line) noexcept;

}  // namespace kelvora::engine
