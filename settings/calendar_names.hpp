// Weekday and month names of the date picker in each interface language.
#pragma once
#include <array>
#include <string_view>

namespace kelvora::settings {

// Short weekday names, Monday first, for `lang` (the English names for a code with no entry).
const std::array<std::string_view, 7>& day_names(std::string_view lang);
// Month names indexed by month number: an empty text at 0, then January to December
// (the English names for a code with no entry).
const std::array<std::string_view, 13>& month_names(std::string_view lang);

}  // namespace kelvora::settings
