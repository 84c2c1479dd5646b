// Column separators of free text tables: guessing the separator of a whole table, and cutting one line
// into trimmed fields at a separator or at fixed widths. Lengths count code points; white space and line
// breaks are Unicode's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::geodesy::sources {

// Given in place of a separator, selects cutting at fixed widths.
inline constexpr std::string_view FIXED_MARKER = "__fixed__";

// The separator of the table: ";", "\t", "|", "," or " ". The first of them (in that order: a comma may
// be a decimal comma) that cuts some of the first 30 non-blank-or-blank lines into three pieces or more;
// otherwise the one cutting the most lines into two; "," for a table without data lines.
std::string _detect_separator(std::string_view text);

// The trimmed fields of `line` (no line break): at fixed widths of `fixed_width` code points (at least 1,
// blank chunks dropped) for FIXED_MARKER; at runs of white space for " "; at every occurrence of `sep`
// otherwise, empty fields kept. `sep` must not be empty.
std::vector<std::string> _split_line(std::string_view line, std::string_view sep, long long fixed_width = 0);

}  // namespace kelvora::geodesy::sources
