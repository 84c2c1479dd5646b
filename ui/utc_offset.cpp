/*
 * Converts between offsets in seconds and "UTC±HH:MM" texts. Formatting rounds to whole minutes
 * and splits the absolute value into hours and minutes, using U+2212 for the minus sign. Parsing
 * strips "UTC", turns that minus sign into ASCII, reads the sign, and requires exactly one colon
 * between two integers.
 */
#include "ui/utc_offset.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace kelvora::ui {

namespace {

constexpr std::string_view MINUS = "\u2212";

// For example, -210 gives "UTC−03:30", 345 gives "UTC+05:45", and 0 gets "+".
std::string format_minutes(std::int64_t total) {
    std::string sign = total >= 0 ? "+" : std::string(MINUS);
    std::int64_t a = total < 0 ? -total : total;
    std::string h = std::to_string(a / 60);
    if (h.size() < 2) h = "0" + h;
    std::string m = std::to_string(a % 60);
    if (m.size() < 2) m = "0" + m;
    return "UTC" + sign + h + ":" + m;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never scanned again.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

}  // namespace

std::int64_t _local_utc_offset() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failure of time or localtime_r gives 0. tm_gmtoff is in seconds east of UTC.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return 0;
    return local.tm_gmtoff;
}

std::string _format_utc_offset(std::int64_t seconds) {
    // Under the default rounding mode, ties go to even: 90 s is 1.5 min and gives 2, while 30 s is
    // 0.5 min and gives 0.
    return format_minutes(static_cast<std::int64_t>(std::nearbyint(static_cast<double>(seconds) / 60.0)));
}

std::vector<std::string> _utc_offset_choices() {
    std::vector<std::string> out;
    // The range is (840 + 720) / 15 + 1 = 105 entries.
    for (int total = -720; total <= 840; total += 15) out.push_back(format_minutes(total));
    return out;
}

std::int64_t _parse_utc_offset_str(std::string_view text) {
    std::string s(trim(text));
    replace_all(s, "UTC", "");
    replace_all(s, MINUS, "-");
    // Only the first character decides the sign. All leading "+" and "-" characters are then
    // dropped, so "--3:00" is negative.
    bool negative = !s.empty() && s[0] == '-';
    std::size_t start = s.find_first_not_of("+-");
    s = start == std::string::npos ? std::string() : s.substr(start);
    std::size_t colon = s.find(':');
    if (colon == std::string::npos || s.find(':', colon + 1) != std::string::npos) {
        throw std::invalid_argument("not an offset: " + std::string(text));
    }
    auto h = parse_int(std::string_view(s).substr(0, colon));
    auto m = parse_int(std::string_view(s).substr(colon + 1));
    if (!h || !m) throw std::invalid_argument("not an offset: " + std::string(text));
    // Minutes are not range-checked, so "5:75" gives (300 + 75) × 60 = 22500.
    std::int64_t total = (*h * 60 + *m) * 60;
    return negative ? -total : total;
}

}  // namespace kelvora::ui
