/*
 * Counts, for each satellite id, the observation epochs of a body that list it. The body is split
 * into chunks that never split an epoch, and each chunk is counted on its own into a map keyed by
 * SatId::key. The partial maps are merged in chunk order, and only the merged keys are unpacked
 * into a system letter and an id text, by to_census. RINEX 3/4 epochs count each distinct record
 * id once; RINEX 2 epochs count each non-blank list field.
 */
#include "engine/satellite_census.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/text.hpp"
#include "engine/body_chunks.hpp"
#include "engine/epoch_walker.hpp"
#include "engine/ordered_parallel.hpp"
#include "engine/satellite_ids.hpp"

namespace kelvora::engine {

namespace {

SatCounts to_census(const std::unordered_map<std::uint32_t, std::int64_t>& counts) {
    SatCounts out;
    for (const auto& [key, n] : counts) {
        // Unpacks SatId::key: the top three bytes are the characters and the low byte is the
        // length, so "G05" packs as 'G'<<24 | '0'<<16 | '5'<<8 | 3 and comes back as letter 'G',
        // text "G05".
        char c[3] = {char(key >> 24), char(key >> 16), char(key >> 8)};
        // Only the first len bytes form the text, so the zero bytes of a shorter id never reach
        // the string.
        std::size_t len = key & 0xff;
        out[c[0]][std::string(c, len)] += n;
    }
    return out;
}

}  // namespace

namespace {

using KeyCounts = std::unordered_map<std::uint32_t, std::int64_t>;

void count_satellites(std::span<const std::string_view> data_lines, double version, KeyCounts& counts) {
    EpochWalker walk(data_lines, {version, EpochGrouping::by_layout, 0});
    EpochBlock b;
    std::vector<std::uint32_t> seen;
    while (walk.next(b)) {
        if (b.kind != EpochBlock::Kind::observation) continue;
        if (version >= 3.0) {
            seen.clear();
            for (std::size_t j = b.first + 1; j < b.end; ++j) {
                auto id = v3_record_id(data_lines[j]);
                if (!id || !is_ascii_alpha(id->system())) continue;
                // Collects the epoch's distinct keys, so an id on several record lines of one
                // epoch adds only one to its count.
                if (std::find(seen.begin(), seen.end(), id->key()) == seen.end()) seen.push_back(id->key());
            }
            for (std::uint32_t k : seen) ++counts[k];
        } else {
            for_each_v2_field(data_lines, b, [&](std::string_view raw) {
                if (raw.size() < 3) return;  // the field lies beyond the end of its line
                if (auto id = v2_field_id(raw)) ++counts[id->key()];
            });
        }
    }
}

}  // namespace

SatCounts collect_satellites_by_constellation(std::span<const std::string_view> data_lines, double version) {
    KeyCounts counts;
    // The counts of the body's chunks (epochs are never split) add up to those of the whole body.
    const std::vector<LineRange> chunks = body_chunks(data_lines, version);
    for_each_in_order(
        chunks.size(),
        [&](std::size_t k) {
            KeyCounts part;
            // Each chunk's lines are passed re-based to the chunk's start, so the walker indexes
            // them from zero.
            count_satellites(data_lines.subspan(chunks[k].first, chunks[k].end - chunks[k].first), version, part);
            return part;
        },
        [&](KeyCounts&& part) {
            // The first part to arrive is moved in whole, which saves the per-key additions; each
            // later part is added key by key.
            if (counts.empty()) counts = std::move(part);
            else
                for (const auto& [key, n] : part) counts[key] += n;
        });
    return to_census(counts);
}

}  // namespace kelvora::engine
