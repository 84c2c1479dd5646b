/*
 * Recognises lines that open a RINEX 2 block: the dated epoch-line reader is tried first, then a
 * line with 26 blank date columns and a flag of at least 2 in columns 27-29.
 */
#include "engine/rinex2_event_line.hpp"

#include "base/text.hpp"
#include "engine/fields.hpp"

namespace kelvora::engine {

std::optional<EpochFlagN> rinex2_undated_event(std::string_view line) noexcept {
    if (line.size() < 29) return std::nullopt;
    for (std::size_t i = 0; i < 26; ++i)
        if (!is_ws(line[i])) return std::nullopt;
    auto flag = read_int_field(line.substr(26, 3));
    // The upper bound keeps the cast to int exact.
    if (!flag || *flag < 2 || *flag > 2147483647LL) return std::nullopt;
    return EpochFlagN{static_cast<int>(*flag), read_flag_field(col(line, 30, 32))};
}

std::optional<EpochFlagN> rinex2_block_head(std::string_view line) noexcept {
    if (auto fn = _epoch_flag_n_v2(line)) return fn;
    return rinex2_undated_event(line);
}

}  // namespace kelvora::engine
