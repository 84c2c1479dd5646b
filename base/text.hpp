// Text primitives with exact, locale-free semantics: white space, trimming, splitting, column slicing.
//
// RINEX text is handled as bytes; each byte is one character and columns count bytes from 1.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// White space of the system: blank, \t, \n, \v, \f, \r and the bytes 0x1C-0x1F.
constexpr bool is_ws(char c) noexcept {
    unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x1F);
}

std::string_view trim(std::string_view s) noexcept;
std::string_view trim_left(std::string_view s) noexcept;
std::string_view trim_right(std::string_view s) noexcept;

// Pieces separated by runs of white space; empty pieces are dropped.
std::vector<std::string_view> split_ws(std::string_view s);

// Lines of a text, each keeping its line end. Breaks after \n, \r\n, \r, \v, \f, 0x1C, 0x1D, 0x1E.
// A text without a final line end gives a last line without one; an empty text gives no line.
std::vector<std::string_view> split_lines_keep_ends(std::string_view s);
// The same lines without their ends.
std::vector<std::string_view> split_lines(std::string_view s);

// Columns first..last (1-based, both included). A range past the end gives a short or empty field.
std::string_view col(std::string_view line, std::size_t first, std::size_t last) noexcept;
// Columns from `first` (1-based) to the end of the line.
std::string_view col_from(std::string_view line, std::size_t first) noexcept;

// The line without its line end characters (\n, \r).
std::string_view strip_eol(std::string_view line) noexcept;

// ASCII-only case mapping (bytes above 0x7F unchanged).
std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);
constexpr char ascii_lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool starts_with_ci(std::string_view s, std::string_view prefix) noexcept;
bool equals_ci(std::string_view a, std::string_view b) noexcept;

// Left-aligns `s` in `width` characters (bytes) with blanks; a longer text is kept whole.
std::string ljust(std::string_view s, std::size_t width);
// Right-aligns `s` in `width` characters (bytes) with blanks; a longer text is kept whole.
std::string rjust(std::string_view s, std::size_t width);

}  // namespace kelvora
