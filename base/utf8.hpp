// UTF-8 helpers: text typed by a user arrives as UTF-8, where lengths and columns count code points.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora {

// Number of code points; each malformed byte counts as one.
std::size_t utf8_length(std::string_view s) noexcept;

// Code points of the text; malformed sequences give U+FFFD each.
std::u32string utf8_decode(std::string_view s);
std::string utf8_encode(std::u32string_view s);
void utf8_append(std::string& out, char32_t cp);

// The text with malformed sequences replaced by U+FFFD (valid UTF-8 out).
std::string utf8_sanitize(std::string_view s);

// ASCII text for a RINEX line: each non-ASCII code point (or malformed byte) becomes "?".
std::string to_ascii_qmark(std::string_view utf8);

// Bytes read as single characters (a RINEX line) to UTF-8 for display: bytes 0x80-0xFF become U+FFFD.
std::string bytes_to_display(std::string_view bytes);

// Bytes read as Latin-1 (each byte its own code point) to UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

// C0 controls (NUL included), DEL and the C1 controls U+0080-U+009F.
constexpr bool is_control_char(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Text that becomes a name (a placemark, a file name): valid UTF-8 (malformed sequences give U+FFFD) with
// every control character turned into "_". A tab, NUL or escape in a name is never what the user meant,
// and XML 1.0 and file systems refuse most of them.
std::string controls_to_underscore(std::string_view s);

// A line for a terminal: each control character other than LF and TAB is shown escaped, "\x1B" for the
// C0 controls and DEL, "\u009B" for the C1 controls, so that text from a file cannot drive the terminal.
// Everything else, malformed bytes included, is left as it is.
std::string escape_controls(std::string_view s);

// The first `n` code points of the text.
std::string utf8_prefix(std::string_view s, std::size_t n);

// Unicode NFKD decomposition (valid UTF-8 in and out).
std::string utf8_nfkd(std::string_view s);

}  // namespace kelvora
