/*
 * Builds file-name text: a cleaned short-name string, a RINEX 2 short file name from a marker name
 * and an epoch time, and a name with forbidden characters replaced. Both cleaners turn the
 * characters of FORBIDDEN and control characters into underscores.
 */
#include "engine/file_names.hpp"

#include <fmt/format.h>
#include <utf8proc.h>

#include "base/unicode_text.hpp"
#include "base/utf8.hpp"

namespace kelvora::engine {

namespace {

constexpr std::string_view FORBIDDEN = "\\/:*?\"<>|";

// Only ASCII code points can match, so multibyte characters pass through.
bool forbidden(char32_t c) noexcept { return c < 0x80 && FORBIDDEN.find(static_cast<char>(c)) != std::string_view::npos; }

}  // namespace

std::string clean_short_name_text(std::string_view s) {
    std::u32string out;
    // NFKD splits accented letters into a base letter and combining marks; marks with a nonzero
    // combining class are dropped, so "é" becomes "e".
    for (char32_t c : utf8_decode(utf8_nfkd(trim_unicode(utf8_sanitize(s))))) {
        if (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->combining_class != 0) continue;
        out.push_back(c == U' ' || forbidden(c) || is_control_char(c) ? U'_' : c);
    }
    return utf8_encode(out);
}

std::string rinex2_short_filename(std::string_view marker_name, std::string_view fallback_stem, const DateTime& dt,
                                  std::string_view session_char, std::string_view file_type) {
    std::u32string base = utf8_decode(clean_short_name_text(marker_name));
    if (base.empty()) base = utf8_decode(clean_short_name_text(fallback_stem));
    // The stem is cut or padded with underscores to exactly four code points: "AB" becomes "AB__".
    base.resize(4, U'_');
    // Three-digit day of year, session text, a point, two-digit year and type: base ABCD, day 7,
    // session "0", year ending 03 and type "o" give "ABCD0070.03o".
    return fmt::format("{}{:03}{}.{:02}{}", utf8_encode(base), dt.day_of_year(), session_char, dt.year() % 100,
                       file_type);
}

std::string _safe_filename(std::string_view name, std::string_view fallback) {
    std::string s = controls_to_underscore(name);
    for (char& c : s)
        if (forbidden(static_cast<unsigned char>(c))) c = '_';
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '.')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '.')) --e;
    if (b == e) return std::string(fallback);
    return s.substr(b, e - b);
}

}  // namespace kelvora::engine
