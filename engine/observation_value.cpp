#include "engine/observation_value.hpp"

#include <array>

#include "base/numbers.hpp"
#include "base/text.hpp"

namespace kelvora::engine {

namespace {

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The text with its underscores removed when each stands between two digits; false when one does not.
// Texts longer than the buffer are refused (no number of a file is that long).
bool drop_digit_underscores(std::string_view s, std::array<char, 64>& buf, std::string_view& out) noexcept {
    if (s.find('_') == std::string_view::npos) {
        out = s;
        return true;
    }
    if (s.size() > buf.size()) return false;
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            if (i == 0 || i + 1 == s.size() || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) return false;
            continue;
        }
        buf[n++] = s[i];
    }
    out = std::string_view(buf.data(), n);
    return true;
}

}  // namespace

std::optional<double> read_number_text(std::string_view s) noexcept {
    std::array<char, 64> buf;
    std::string_view t;
    if (!drop_digit_underscores(trim(s), buf, t)) return std::nullopt;
    return parse_float(t, NonFinite::accept);
}

std::optional<std::int64_t> read_whole_number_text(std::string_view s) noexcept {
    std::array<char, 64> buf;
    std::string_view t;
    if (!drop_digit_underscores(trim(s), buf, t)) return std::nullopt;
    return parse_int(t);
}

}  // namespace kelvora::engine
