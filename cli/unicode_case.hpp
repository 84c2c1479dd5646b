// Unicode case mapping of tokens typed on the command line (UTF-8): switch names are compared in lower
// case, --del values in upper case.
#pragma once
#include <string>
#include <string_view>

namespace kelvora::cli {

// Lower / upper case by the Unicode case mapping, code point by code point. Bytes that are not valid
// UTF-8 are kept as they are.
std::string unicode_lower(std::string_view s);
std::string unicode_upper(std::string_view s);

// True when the text begins with a Unicode white-space character.
bool starts_with_unicode_space(std::string_view s) noexcept;

}  // namespace kelvora::cli
