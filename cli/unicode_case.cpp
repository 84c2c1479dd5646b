/*
 * Maps UTF-8 text to lower or upper case one code point at a time through utf8proc. Both case
 * functions share one walk that decodes with next_cp and hands each valid code point to a callback
 * that appends its mapped, re-encoded form. A byte that does not start a valid sequence is copied
 * unchanged and the walk moves on by one byte, so malformed input never stops it.
 */
#include "cli/unicode_case.hpp"

#include <utf8proc.h>

#include "base/unicode_text.hpp"

namespace kelvora::cli {

namespace {

// One code point read at `pos`; `len` receives its byte length. A malformed sequence gives -1 and length 1.
utf8proc_int32_t next_cp(std::string_view s, std::size_t pos, std::size_t& len) noexcept {
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                              static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
    // utf8proc_iterate gives a negative error code for an invalid sequence; the caller's loop
    // bound keeps at least one byte in view.
    if (n <= 0) {
        len = 1;
        return -1;
    }
    len = static_cast<std::size_t>(n);
    return cp;
}

void append_cp(std::string& out, utf8proc_int32_t cp) {
    // Four bytes hold any code point UTF-8 can encode; utf8proc_encode_char returns how many it
    // wrote.
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

template <class Map>
std::string map_case(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t len = 1;
        auto cp = next_cp(s, pos, len);
        // next_cp set len to 1 here, so after copying the stray byte the walk resumes at the very
        // next byte.
        if (cp < 0) out.push_back(s[pos]);
        else map(out, cp);
        pos += len;
    }
    return out;
}

}  // namespace

std::string unicode_lower(std::string_view s) {
    return map_case(s, [](std::string& out, utf8proc_int32_t cp) {
        if (cp == 0x130) {  // capital I with dot: its full lower-case form is i + combining dot above
            out += "i\xCC\x87";
            return;
        }
        append_cp(out, utf8proc_tolower(cp));
    });
}

std::string unicode_upper(std::string_view s) {
    return map_case(s, [](std::string& out, utf8proc_int32_t cp) { append_cp(out, utf8proc_toupper(cp)); });
}

bool starts_with_unicode_space(std::string_view s) noexcept {
    if (s.empty()) return false;
    std::size_t len = 1;
    auto cp = next_cp(s, 0, len);
    // The test cp >= 0 rejects the -1 of a malformed first byte, so invalid text never counts as
    // starting with white space.
    return cp >= 0 && is_unicode_space(static_cast<char32_t>(cp));
}

}  // namespace kelvora::cli
