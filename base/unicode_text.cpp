/*
 * Unicode versions of trimming, splitting and line splitting: each walks the UTF-8 text one code
 * point at a time through decode_at, so a multi-byte space such as U+3000 or a U+2028 break is
 * recognised and every offset stays on a code point boundary. A malformed byte is stepped over
 * alone as U+FFFD, which is neither space nor break, so it stays inside its piece or line.
 * split_unicode_lines calls next_unicode_line until it returns nothing.
 */
#include "base/unicode_text.hpp"

namespace kelvora {

namespace {

// Decodes the code point starting at s[i] and sets `len` to its byte length. A malformed byte decodes
// as U+FFFD of length 1, which is no white space and no line break.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) noexcept {
    const auto b0 = static_cast<unsigned char>(s[i]);
    len = 1;
    if (b0 < 0x80) return b0;
    std::size_t need;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) { need = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { need = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { need = 3; cp = b0 & 0x07; }
    else return 0xFFFD;
    // The need continuation bytes sit at i+1..i+need, so i+need must be a valid index; a two-byte
    // lead as the last byte gives U+FFFD of length 1.
    if (i + need >= s.size()) return 0xFFFD;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t min_of[] = {0, 0x80, 0x800, 0x10000};
    // min_of is indexed by the number of continuation bytes: C0 80 decodes to 0, below 0x80, and
    // is rejected as overlong.
    if (cp < min_of[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;  // overlong or no scalar
    len = need + 1;
    return cp;
}

bool is_unicode_line_break(char32_t c) noexcept {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x1C || c == 0x1D || c == 0x1E ||
           c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string_view trim_unicode(std::string_view s) noexcept {
    std::size_t first = 0;
    while (first < s.size()) {
        std::size_t len;
        if (!is_unicode_space(decode_at(s, first, len))) break;
        first += len;
    }
    // If the text is all white space, last stays at first and the result is empty.
    std::size_t last = first;  // end of the last code point that is not white space
    for (std::size_t i = first; i < s.size();) {
        std::size_t len;
        const char32_t c = decode_at(s, i, len);
        i += len;
        if (!is_unicode_space(c)) last = i;
    }
    return s.substr(first, last - first);
}

std::vector<std::string_view> split_unicode_ws(std::string_view s) {
    std::vector<std::string_view> out;
    // npos marks that no piece is open.
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        const bool space = is_unicode_space(decode_at(s, i, len));
        if (space && start != std::string_view::npos) {
            out.push_back(s.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = i;
        }
        i += len;
    }
    if (start != std::string_view::npos) out.push_back(s.substr(start));
    return out;
}

std::optional<std::string_view> next_unicode_line(std::string_view s, std::size_t& pos) {
    if (pos >= s.size()) return std::nullopt;
    const std::size_t start = pos;
    while (pos < s.size()) {
        std::size_t len;
        const char32_t c = decode_at(s, pos, len);
        if (!is_unicode_line_break(c)) {
            pos += len;
            continue;
        }
        const std::string_view line = s.substr(start, pos - start);
        pos += len;
        // Comparing the raw byte is enough because a '\n' byte can never be part of a multi-byte
        // sequence.
        if (c == '\r' && pos < s.size() && s[pos] == '\n') ++pos;
        return line;
    }
    return s.substr(start);
}

std::vector<std::string_view> split_unicode_lines(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (const auto line = next_unicode_line(s, pos)) out.push_back(*line);
    return out;
}

}  // namespace kelvora
