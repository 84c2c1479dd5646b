/*
 * Byte-level text helpers for RINEX lines: trimming and splitting on the is_ws set, line splitting
 * that takes \r\n as one break, 1-based column slicing that returns an empty view instead of
 * throwing, ASCII case mapping and blank padding. Every string_view result points into the
 * caller's text, so that text must outlive it; only the case and padding functions build new
 * strings.
 */
#include "base/text.hpp"

namespace kelvora {

std::string_view trim_left(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size() && is_ws(s[i])) ++i;
    // An all-white-space text leaves i at size() and gives an empty view.
    return s.substr(i);
}

std::string_view trim_right(std::string_view s) noexcept {
    std::size_t n = s.size();
    while (n > 0 && is_ws(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string_view trim(std::string_view s) noexcept { return trim_right(trim_left(s)); }

std::vector<std::string_view> split_ws(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_ws(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !is_ws(s[i])) ++i;
        // The check drops the empty piece that trailing white space would give: "a  b " yields "a"
        // and "b" and nothing more.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

namespace {
// Line breaks of text: \n, \r (with a following \n taken together), \v, \f, 0x1C, 0x1D, 0x1E.
constexpr bool is_line_break(char c) noexcept {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x1c' || c == '\x1d' || c == '\x1e';
}

template <bool KeepEnds>
std::vector<std::string_view> lines_of(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0, i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (!is_line_break(c)) {
            ++i;
            continue;
        }
        std::size_t content_end = i;
        ++i;
        // Taking the \n with its \r keeps "a\r\nb" at two lines, "a" and "b" (or "a\r\n" and "b"
        // with ends kept), instead of three with an empty one between.
        if (c == '\r' && i < s.size() && s[i] == '\n') ++i;
        out.push_back(s.substr(start, (KeepEnds ? i : content_end) - start));
        start = i;
    }
    // A text ending in a break leaves start at size(), so no empty last line is added.
    if (start < s.size()) out.push_back(s.substr(start));
    return out;
}
}  // namespace

std::vector<std::string_view> split_lines_keep_ends(std::string_view s) { return lines_of<true>(s); }
std::vector<std::string_view> split_lines(std::string_view s) { return lines_of<false>(s); }

std::string_view col(std::string_view line, std::size_t first, std::size_t last) noexcept {
    if (first < 1) first = 1;
    // Example: col("ABCDEF", 3, 5) reads substr(2, 3) = "CDE"; col("AB", 2, 10) gives "B";
    // col("AB", 3, 4) gives an empty field.
    if (last < first || first > line.size()) return {};
    std::size_t len = last - first + 1;
    return line.substr(first - 1, len);  // substr clamps the length at the end of the line
}

std::string_view col_from(std::string_view line, std::size_t first) noexcept {
    if (first < 1) first = 1;
    if (first > line.size()) return {};
    return line.substr(first - 1);
}

std::string_view strip_eol(std::string_view line) noexcept {
    std::size_t n = line.size();
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    return line.substr(0, n);
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

bool equals_ci(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool starts_with_ci(std::string_view s, std::string_view prefix) noexcept {
    return s.size() >= prefix.size() && equals_ci(s.substr(0, prefix.size()), prefix);
}

std::string ljust(std::string_view s, std::size_t width) {
    std::string out(s);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string rjust(std::string_view s, std::size_t width) {
    std::string out;
    if (s.size() < width) out.append(width - s.size(), ' ');
    out.append(s);
    return out;
}

}  // namespace kelvora
