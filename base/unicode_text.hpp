// White space and line breaks of Unicode text (UTF-8), for text that comes from outside: tables, reports,
// settings typed by the user. The white space set is Unicode's (the ASCII set plus U+0085, the no-break
// spaces, U+1680, U+2000-U+200A, U+2028, U+2029, U+205F and U+3000); positions are byte offsets into
// the UTF-8 text, always on code point boundaries.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace kelvora {

// True for every code point that Unicode counts as white space.
constexpr bool is_unicode_space(char32_t c) noexcept {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The text without Unicode white space at either end.
std::string_view trim_unicode(std::string_view s) noexcept;

// Pieces separated by runs of Unicode white space; empty pieces are dropped.
std::vector<std::string_view> split_unicode_ws(std::string_view s);

// Lines of a text without their breaks. A break is \n, \r, \r\n (one break), \v, \f, U+001C, U+001D,
// U+001E, U+0085, U+2028 or U+2029; a break at the very end adds no empty line; an empty text has no line.
std::vector<std::string_view> split_unicode_lines(std::string_view s);

// The same lines one at a time, for readers that need only the first few of a long text: the line that
// starts at byte `pos`, with `pos` moved past its break; nothing once `pos` is at the end.
std::optional<std::string_view> next_unicode_line(std::string_view s, std::size_t& pos);

}  // namespace kelvora
