/*
 * Drops RINEX 3/4 records whose pseudoranges are all implausible. pseudorange_fields lists, per
 * system letter, the indices of the codes starting with "C"; all_pseudoranges_bad judges one
 * record line on those fields; filter_aberrant_lines walks the epochs with EpochWalker, keeps the
 * records that pass, and rewrites an epoch line's count only when some of its records went.
 */
#include "engine/implausible_records.hpp"

#include <array>
#include <vector>

#include "engine/epoch_lines.hpp"
#include "engine/epoch_walker.hpp"
#include "engine/observation_value.hpp"
#include "engine/pr_bounds.hpp"
#include "engine/record_line.hpp"

namespace kelvora::engine {

namespace {

// Each observation takes 16 columns, of which the first 14 hold the value read here.
constexpr std::size_t FIELD = 16;
constexpr std::size_t VALUE = 14;

// Indices of the pseudorange fields, per system letter.
using PseudorangeFields = std::array<std::vector<std::size_t>, 256>;

// Indexed by the system letter as an unsigned char; map keys that are not one character long are
// skipped.
PseudorangeFields pseudorange_fields(const ObsTypeMap& obs_type_map) {
    PseudorangeFields fields;
    for (const auto& [system, codes] : obs_type_map) {
        if (system.size() != 1) continue;
        for (std::size_t k = 0; k < codes.size(); ++k)
            if (!codes[k].empty() && codes[k][0] == 'C') fields[static_cast<unsigned char>(system[0])].push_back(k);
    }
    return fields;
}

bool all_pseudoranges_bad(std::string_view line, const PseudorangeFields& fields) noexcept {
    if (line.empty()) return false;
    const auto& ks = fields[static_cast<unsigned char>(line[0])];
    if (ks.empty()) return false;
    const PrRange range = PR_RANGE_TABLE[line[0]];
    const std::string_view text = RecordLine(line).text;
    int present = 0, bad = 0;
    for (std::size_t k : ks) {
        // Three columns of satellite identifier come first, so field k starts at offset 3 + 16k,
        // e.g. field 2 at offset 35.
        const std::size_t at = 3 + FIELD * k;
        if (text.size() < at + VALUE) continue;
        auto v = read_observation_value(text.substr(at, VALUE));
        if (!v) continue;
        ++present;
        if (*v < 0.0 || range.out_of_range(*v)) ++bad;
    }
    // A record with no readable pseudorange is kept, not judged bad.
    return present > 0 && bad == present;
}

}  // namespace

Lines filter_aberrant_lines(const Lines& data_lines, double version, const ObsTypeMap& obs_type_map) {
    if (version < 3.0) return data_lines;
    const PseudorangeFields fields = pseudorange_fields(obs_type_map);
    const auto lines = data_lines.views();
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(lines.size());
    std::vector<std::string_view> kept;  // records kept from the current epoch
    EpochWalker walk(lines, {version, EpochGrouping::by_layout});
    EpochBlock b;
    while (walk.next(b)) {
        if (b.kind == EpochBlock::Kind::event) {
            out.append(lines.subspan(b.first, b.end - b.first));
            continue;
        }
        // Lines before the first epoch line are records too, with no epoch line to bring up to date.
        const bool epoch = b.kind == EpochBlock::Kind::observation;
        kept.clear();
        for (std::size_t i = b.first + (epoch ? 1 : 0); i < b.end; ++i)
            if (!all_pseudoranges_bad(lines[i], fields)) kept.push_back(lines[i]);
        if (epoch) {
            // The lines after the epoch line; when all of them are kept, the epoch line is reused
            // unchanged.
            const std::size_t records = b.end - b.first - 1;
            out.push_back(kept.size() == records ? lines[b.first]
                                                 : rewrite_v3_epoch_count(out.arena(), lines[b.first], kept.size()));
        }
        out.append(kept);
    }
    return out;
}

}  // namespace kelvora::engine
