/*
 * UTF-8 decoding, encoding and display conversions built on one strict decoder, decode_one, that
 * rejects truncated, overlong, surrogate and out-of-range sequences. for_each_code_point walks the
 * text with it and passes length 0 for a malformed byte, leaving each caller to count it, replace
 * it with U+FFFD, copy it unchanged or turn it into "?". utf8_sanitize is decode then encode, and
 * utf8_nfkd sanitizes before handing the text to utf8proc, so the library always gets valid UTF-8.
 */
#include "base/utf8.hpp"

#include <fmt/format.h>
#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace kelvora {

namespace {

// Decodes one code point at s[i]; returns its length, or 0 for a malformed sequence (one byte is then consumed).
std::size_t decode_one(std::string_view s, std::size_t i, char32_t& cp) noexcept {
    // b(k) for k >= 1 is only called after the bounds check below, so it never reads past the end.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // E0 80 80 decodes to 0, below min 0x800, and ED A0 80 to the surrogate 0xD800; both are
    // rejected.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Calls f(code point, byte length) for each code point; a malformed byte comes as length 0 (one byte used).
template <class F>
void for_each_code_point(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        std::size_t len = decode_one(s, i, cp);
        f(cp, len);
        // Stepping one byte on a malformed sequence lets a valid code point right after a bad lead
        // byte still be read.
        i += len ? len : 1;
    }
}

}  // namespace

std::size_t utf8_length(std::string_view s) noexcept {
    std::size_t n = 0;
    for_each_code_point(s, [&](char32_t, std::size_t) { ++n; });
    return n;
}

void utf8_append(std::string& out, char32_t cp) {
    // Replacing invalid scalars first keeps the output valid UTF-8 whatever the input.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0 | 0x03 = C3 and 0x80 | 0x29 = A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u32string utf8_decode(std::string_view s) {
    std::u32string out;
    // A text never has more code points than bytes.
    out.reserve(s.size());
    for_each_code_point(s, [&](char32_t cp, std::size_t len) { out.push_back(len ? cp : U'\uFFFD'); });
    return out;
}

std::string utf8_encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) utf8_append(out, cp);
    return out;
}

std::string utf8_sanitize(std::string_view s) { return utf8_encode(utf8_decode(s)); }

std::string controls_to_underscore(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for_each_code_point(s, [&](char32_t cp, std::size_t len) {
        if (!len) out += "\uFFFD";
        else if (is_control_char(cp)) out.push_back('_');
        else utf8_append(out, cp);
    });
    return out;
}

std::string escape_controls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // i follows the byte offset of each code point, so everything not escaped is copied as its
    // original bytes, malformed ones included.
    std::size_t i = 0;
    for_each_code_point(s, [&](char32_t cp, std::size_t len) {
        if (len && is_control_char(cp) && cp != U'\n' && cp != U'\t')
            out += cp < 0x80 ? fmt::format("\\x{:02X}", static_cast<unsigned>(cp))
                             : fmt::format("\\u{:04X}", static_cast<unsigned>(cp));
        else out.append(s.substr(i, len ? len : 1));
        i += len ? len : 1;
    });
    return out;
}

std::string to_ascii_qmark(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Only an ASCII byte decodes with length 1; a multi-byte code point gives a single "?" and a
    // malformed byte gives one too.
    for_each_code_point(utf8, [&](char32_t cp, std::size_t len) { out.push_back(len == 1 ? static_cast<char>(cp) : '?'); });
    return out;
}

std::string bytes_to_display(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Each byte is judged alone, so a valid two-byte sequence becomes two U+FFFD.
        if (static_cast<unsigned char>(c) < 0x80) out.push_back(c);
        else out += "\uFFFD";
    }
    return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) utf8_append(out, static_cast<unsigned char>(c));
    return out;
}

std::string utf8_prefix(std::string_view s, std::size_t n) {
    std::size_t i = 0, count = 0;
    // A malformed byte counts as one code point here, as in utf8_length, so the cut always falls
    // after a whole step.
    while (i < s.size() && count < n) {
        char32_t cp;
        std::size_t len = decode_one(s, i, cp);
        i += len ? len : 1;
        ++count;
    }
    return std::string(s.substr(0, i));
}

std::string utf8_nfkd(std::string_view s) {
    std::string clean = utf8_sanitize(s);
    // With its length given, the text is decomposed whole: a NUL inside is one more character, not its end.
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(clean.data()), static_cast<utf8proc_ssize_t>(clean.size()),
                     &out, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT));
    // If utf8proc fails, the sanitized text is returned undecomposed.
    if (n < 0 || !out) return clean;
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> guard(out, &std::free);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

}  // namespace kelvora
