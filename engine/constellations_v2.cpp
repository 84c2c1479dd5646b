/*
 * Collects satellite-system letters from RINEX 2 epoch lines one line at a time. skip_ carries an
 * event's pending special records from one feed() call to the next.
 */
#include "engine/constellations_v2.hpp"

#include <algorithm>

#include "base/text.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/fields.hpp"

namespace kelvora::engine {

void ConstellationFinderV2::feed(std::string_view line) {
    // Lines announced by an event are used up here, before any test of their content.
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (line.size() < 29 || line[0] != ' ') return;
    std::string_view yy = trim(line.substr(1, 2));
    if (yy.empty() || !std::all_of(yy.begin(), yy.end(), [](char c) { return is_ascii_digit(c); })) return;
    auto n_sats = read_int_field(col(line, 30, 32));
    if (!n_sats) return;
    if (auto fn = _epoch_flag_n_v2(line); fn && fn->flag >= 2) {
        // A negative count skips no lines.
        skip_ = std::max<long long>(0, *n_sats);
        return;
    }
    // An epoch line holds at most twelve entries. For example, a count of 15 reads indices 32, 35,
    // …, 65 only.
    const long long entries = std::min<long long>(*n_sats, 12);
    for (long long i = 0; i < entries; ++i) {
        const std::size_t at = 32 + 3 * static_cast<std::size_t>(i);
        // A line shorter than its count says stops the reading early.
        if (at >= line.size()) break;
        const char c = line[at];
        if (c == ' ') systems_.insert('G');
        else if (is_ascii_alpha(c)) systems_.insert(c);
    }
}

std::set<char> detect_constellations_v2(std::span<const std::string_view> data_lines) {
    ConstellationFinderV2 finder;
    for (std::string_view line : data_lines) finder.feed(line);
    return finder.systems();
}

}  // namespace kelvora::engine
