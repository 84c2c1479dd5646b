#include "engine/epoch_consistency.hpp"

#include "base/text.hpp"
#include "engine/body_chunks.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/ordered_parallel.hpp"

namespace kelvora::engine {

namespace {

// A record line begins with its satellite id: one look at its first byte settles nearly every line.
bool is_blank_line(std::string_view line) noexcept {
    if (!line.empty() && !is_ws(line[0])) return false;
    return trim(line).empty();
}

// A RINEX 2 line that reads as an epoch line: a valid date, and the blank columns between its fields,
// which a record line (values from column 2) does not have.
bool looks_like_v2_epoch(std::string_view line) noexcept {
    if (line.size() < 26) return false;
    for (std::size_t c : {0u, 3u, 6u, 9u, 12u})
        if (line[c] != ' ') return false;
    return parse_epoch_header_v2(line).has_value();
}

void v3_epochs(std::span<const std::string_view> lines, std::vector<InconsistentEpoch>& out) {
    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n) {
        auto fn = _epoch_flag_n_v3v4(lines[i]);
        if (!fn) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::int64_t records = 0;
        for (; j < n && (lines[j].empty() || lines[j][0] != '>'); ++j) records += !is_blank_line(lines[j]);
        if (fn->is_observation() && records != fn->n) out.push_back({parse_epoch_header_v3v4(lines[i]), fn->n, records});
        i = j;
    }
}

void v2_epochs(std::span<const std::string_view> lines, int record_length, std::vector<InconsistentEpoch>& out) {
    const std::size_t n = lines.size();
    const std::size_t r = static_cast<std::size_t>(record_length < 1 ? 1 : record_length);
    std::size_t i = 0;
    while (i < n) {
        auto fn = _epoch_flag_n_v2(lines[i]);
        if (!fn) {
            ++i;
            continue;
        }
        const std::size_t sats = fn->n > 0 ? static_cast<std::size_t>(fn->n) : 0;
        if (!fn->is_observation()) {
            i = std::min(n, i + 1 + sats);
            continue;
        }
        const std::size_t list_lines = sats > 12 ? (sats + 11) / 12 : 1;
        std::size_t j = std::min(n, i + list_lines);
        const std::size_t expected = sats * r;
        std::size_t found = 0;
        while (found < expected && j < n && !looks_like_v2_epoch(lines[j])) ++found, ++j;
        if (found < expected)
            out.push_back({parse_epoch_header_v2(lines[i]), fn->n, static_cast<std::int64_t>((found + r - 1) / r)});
        i = j;
    }
}

}  // namespace

std::vector<InconsistentEpoch> find_inconsistent_epochs(std::span<const std::string_view> data_lines, double version,
                                                        int record_length) {
    std::vector<InconsistentEpoch> out;
    if (version < 3.0) {
        v2_epochs(data_lines, record_length, out);
        return out;
    }
    // Every epoch runs to the next ">" line: the body's chunks are looked at on all cores.
    const std::vector<LineRange> chunks = body_chunks(data_lines, version);
    for_each_in_order(
        chunks.size(),
        [&](std::size_t k) {
            std::vector<InconsistentEpoch> part;
            v3_epochs(data_lines.subspan(chunks[k].first, chunks[k].end - chunks[k].first), part);
            return part;
        },
        [&](std::vector<InconsistentEpoch>&& part) { out.insert(out.end(), part.begin(), part.end()); });
    return out;
}

}  // namespace kelvora::engine
