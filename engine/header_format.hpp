// Layout of the header lines the engine writes: the value in columns 1-60, the label in columns 61-80,
// then "\n" (the writer applies the file's own line ending). TIME OF FIRST/LAST OBS lines have a fixed
// inner layout that carries over the time system of the line they replace.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.hpp"

namespace kelvora::engine {

// `value` filled with blanks to 60 characters, `label` filled to 20, then "\n". Nothing is cut: a longer
// value pushes the label to the right (callers that need the 60-column limit cut the value first).
std::string _fmt60(std::string_view value, std::string_view label);

// The label of a header line: columns 61 on, trimmed, when the line (its line end and trailing white
// space removed) has at least 60 characters; otherwise empty.
std::string_view header_label(std::string_view line) noexcept;

// A TIME OF FIRST/LAST OBS line for `dt`: year, month, day, hour, minute right-aligned in 6 columns each,
// the seconds with 7 decimals in 13 columns, 5 blanks, the time system in 3 columns, 9 blanks, then the
// label. The time system is columns 49-51 of `original_line` trimmed (possibly blank) when that line has
// at least 51 characters, else "GPS".
std::string _format_time_obs(const DateTime& dt, std::string_view original_line, std::string_view label);
// The same with the seconds written from `seconds_text` (an F11.7 text of the source, engine/epoch_lines.hpp)
// when given, so that a time copied from an epoch line keeps its digits.
std::string _format_time_obs(const DateTime& dt, std::string_view original_line, std::string_view label,
                             const std::optional<std::string>& seconds_text);

}  // namespace kelvora::engine
