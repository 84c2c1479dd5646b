// Time offsets of the display (local civil time minus UTC) and their texts "UTC+05:45", "UTC−03:30"
// (U+2212 for negative offsets), as the time section offers and shows them. Offsets are in seconds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::ui {

// The local time zone's offset at this instant (daylight saving included); 0 when it cannot be told.
std::int64_t _local_utc_offset();
// "UTC", sign, hours (two digits at least), ":", minutes; minutes rounded half to even.
std::string _format_utc_offset(std::int64_t seconds);
// The 105 texts from -12:00 to +14:00 in 15-minute steps, ascending.
std::vector<std::string> _utc_offset_choices();
// The offset of a text in the forms above (with or without "UTC", "+", or with an ASCII "-");
// throws std::invalid_argument when it is not hours and minutes.
std::int64_t _parse_utc_offset_str(std::string_view s);

}  // namespace kelvora::ui
