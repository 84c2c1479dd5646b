// One-line descriptions of the eleven RINEX 3/4 channel letters that rank competing codes in a conversion
// to RINEX 2, per interface language ("pt_br" shows the European Portuguese texts; any other language
// the English ones).
#pragma once
#include <string>
#include <string_view>

namespace kelvora::engine {

// The description of `letter` (any case) in `lang`; the capital letter alone when it has none.
std::string _v2_channel_label(char letter, std::string_view lang);
// The same in the current interface language.
std::string _v2_channel_label(char letter);

}  // namespace kelvora::engine
