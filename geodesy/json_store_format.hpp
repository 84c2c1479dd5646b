// Text layout and tolerant parsing of the small JSON stores kept in the config folder
// ("custom_projections.json", "last_projection_zone.json").
//
// Layout: members and elements one per line, indentation step two spaces, ": " after a key, "," directly
// after every element but the last, "[]" and "{}" for empty containers, characters outside ASCII written
// as UTF-8, numbers as the shortest text that reads back to the same double (".0" on whole values,
// exponent form below 1e-4 and from 1e16), the platform's text line end, none after the last brace.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::geodesy {

#ifdef _WIN32
inline constexpr std::string_view TEXT_LINE_END = "\r\n";
#else
inline constexpr std::string_view TEXT_LINE_END = "\n";
#endif

// The whole file text of `value` in the layout above. A non-finite number, which JSON cannot hold, is
// written as null so that the file stays readable; malformed UTF-8 in a text becomes U+FFFD.
std::string json_store_text(const nlohmann::ordered_json& value);

// Parses a store file's bytes (a leading byte order mark skipped). A number too large for a double, and
// the non-standard literals NaN, Infinity and -Infinity, read as null, so that they spoil only the
// element holding them and not the whole file. Nothing when the text is not JSON or not valid UTF-8.
std::optional<nlohmann::ordered_json> parse_json_store(std::string_view bytes);

}  // namespace kelvora::geodesy
