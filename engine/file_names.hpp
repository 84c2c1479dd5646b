// File names made from free text: the RINEX 2 short name "ssssdddf.yyT" of a file converted down to
// RINEX 2, and a name Windows accepts made from a marker name. Both turn each of the nine characters
// Windows forbids in names (\ / : * ? " < > |) into "_", and so every control character (a tab, NUL or
// escape from a header would give a name that cannot be created or shown).
#pragma once
#include <string>
#include <string_view>

#include "base/datetime.hpp"

namespace kelvora::engine {

// The station part of a short name before its cut to four characters: Unicode white space trimmed at both
// ends, compatibility decomposition (NFKD) with its combining marks dropped (é -> e, the fi ligature -> fi,
// full-width letters -> ASCII), every space (U+0020), control character (a tab inside) and forbidden
// character turned into "_". Letters without a decomposition (ß, Ø) and other white space inside stay.
std::string clean_short_name_text(std::string_view s);

// Station (first four characters of the cleaned marker name, else of the cleaned fallback stem, padded
// with "_"; "____" when both are empty), day of year on three digits, `session_char`, ".", year modulo
// 100 on two digits, `file_type`. The extension never comes from the source file.
std::string rinex2_short_filename(std::string_view marker_name, std::string_view fallback_stem, const DateTime& dt,
                                  std::string_view session_char = "1", std::string_view file_type = "O");

// `name` (made valid UTF-8) with each forbidden and control character replaced by "_" and spaces and
// dots removed at both ends (Windows drops them); `fallback` when nothing is left.
std::string _safe_filename(std::string_view name, std::string_view fallback);

}  // namespace kelvora::engine
