#include "engine/signal_blanking.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/text.hpp"
#include "engine/bulk_line_storage.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/epoch_walker.hpp"
#include "engine/record_line.hpp"
#include "engine/rinex2_event_line.hpp"
#include "engine/satellite_ids.hpp"

namespace kelvora::engine {

namespace {

constexpr std::size_t FIELD = 16;

// Field indices to blank, per system letter.
using ColumnsBySystem = std::array<std::vector<std::size_t>, 256>;

bool is_disabled(const std::set<SignalKey>& disabled, char system, std::string_view code) {
    return disabled.count(SignalKey{std::string(1, system), std::string(code)}) != 0;
}

// A RINEX 3/4 record with the disabled fields of its system blanked; the line itself when that changes
// nothing (no field to blank, and a "\n" or "\r\n" end).
std::string_view blank_v3_record(BulkLineStorage& store, std::string_view line, const std::array<bool, 256>& has_codes,
                                 const ColumnsBySystem& columns) {
    const auto s = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
    if (!has_codes[s]) return line;
    const RecordLine rec(line);
    const auto& cols = columns[s];
    if (cols.empty() && rec.keeps_its_end()) return line;
    std::size_t width = rec.text.size();
    for (std::size_t k : cols) width = std::max(width, 3 + FIELD * k + FIELD);
    char* p = store.allocate(width + rec.end.size());
    std::memcpy(p, rec.text.data(), rec.text.size());
    std::memset(p + rec.text.size(), ' ', width - rec.text.size());
    for (std::size_t k : cols) std::memset(p + 3 + FIELD * k, ' ', FIELD);
    std::memcpy(p + width, rec.end.data(), rec.end.size());
    return {p, width + rec.end.size()};
}

Lines blank_v3(const Lines& data_lines, const std::set<SignalKey>& disabled, const ObsTypeMap& obs_type_map) {
    ColumnsBySystem columns;
    std::array<bool, 256> has_codes{};
    for (const auto& [system, codes] : obs_type_map) {
        if (system.size() != 1 || codes.empty()) continue;
        const auto s = static_cast<unsigned char>(system[0]);
        has_codes[s] = true;
        for (std::size_t k = 0; k < codes.size(); ++k)
            if (is_disabled(disabled, system[0], codes[k])) columns[s].push_back(k);
    }

    const auto lines = data_lines.views();
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(lines.size());
    BulkLineStorage store(out);
    EpochWalker walk(lines, {3.0, EpochGrouping::by_layout});
    EpochBlock b;
    while (walk.next(b)) {
        if (b.kind == EpochBlock::Kind::event) {
            out.append(lines.subspan(b.first, b.end - b.first));
            continue;
        }
        std::size_t i = b.first;
        if (b.kind == EpochBlock::Kind::observation) out.push_back(lines[i++]);
        for (; i < b.end; ++i) out.push_back(blank_v3_record(store, lines[i], has_codes, columns));
    }
    return out;
}

// One line of a RINEX 2 satellite record written back: cut to 80 columns, the fields of `cols` that lie
// on record line `j` blanked, trailing white space removed. A line that this leaves as it was stays the
// source's view.
std::string_view rewrite_v2_record_line(BulkLineStorage& store, std::string_view line, std::size_t j,
                                        const std::vector<std::size_t>& cols) {
    constexpr std::size_t WIDTH = 80;
    const RecordLine rec(line);
    const std::size_t cut = std::min(rec.text.size(), WIDTH);
    bool blanks = false;
    for (std::size_t k : cols) blanks = blanks || (k / 5 == j && FIELD * (k % 5) < cut);
    if (!blanks) {
        std::size_t len = cut;
        while (len > 0 && is_ws(rec.text[len - 1])) --len;
        if (len == rec.text.size() && rec.keeps_its_end()) return line;
        char* p = store.allocate(len + rec.end.size());
        std::memcpy(p, rec.text.data(), len);
        std::memcpy(p + len, rec.end.data(), rec.end.size());
        return {p, len + rec.end.size()};
    }
    char* p = store.reserve(WIDTH + 2);
    std::memcpy(p, rec.text.data(), cut);
    for (std::size_t k : cols)
        if (k / 5 == j && FIELD * (k % 5) < cut) std::memset(p + FIELD * (k % 5), ' ', std::min(FIELD, cut - FIELD * (k % 5)));
    std::size_t len = cut;
    while (len > 0 && is_ws(p[len - 1])) --len;
    std::memcpy(p + len, rec.end.data(), rec.end.size());
    store.commit(len + rec.end.size());
    return {p, len + rec.end.size()};
}

// The RINEX 2 walk reads records in groups of `n_lines` after each observation epoch for as long as no
// block head comes, however many satellites the epoch listed, and it must stop at undated events: it keeps
// its own loop over the block heads of engine/rinex2_event_line.hpp.
Lines blank_v2(const Lines& data_lines, const std::set<SignalKey>& disabled, const ObsTypeMap& obs_type_map) {
    static const std::vector<std::string> none;
    const auto it = obs_type_map.find("*");
    const std::vector<std::string>& obs_types = it == obs_type_map.end() ? none : it->second;
    ColumnsBySystem columns;
    bool any = false;
    for (std::size_t k = 0; k < obs_types.size(); ++k)
        for (const SystemSignal& p : rinex2_to_v3(obs_types[k]))
            if (is_disabled(disabled, p.system, p.signal)) {
                columns[static_cast<unsigned char>(p.system)].push_back(k);
                any = true;
            }
    if (!any) return data_lines;

    const std::size_t n_lines = std::max<std::size_t>(1, (obs_types.size() + 4) / 5);
    const auto lines = data_lines.views();
    const std::size_t n = lines.size();
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(n);
    BulkLineStorage store(out);
    std::vector<unsigned char> systems;  // of the satellites listed by the current observation epoch
    std::size_t record = 0;              // records met since that epoch line
    std::size_t i = 0;
    while (i < n) {
        const std::string_view line = lines[i];
        if (auto fn = rinex2_block_head(line)) {
            systems.clear();
            record = 0;
            std::size_t follow = 0;
            if (fn->is_observation()) {
                const int count = std::max(fn->n, 0);
                follow = static_cast<std::size_t>((count + 11) / 12 - (count > 0 ? 1 : 0));
                int rem = count;
                for (std::size_t j = i; j < n && j <= i + follow && rem > 0; ++j) {
                    const int batch = std::min(rem, 12);
                    for (int k = 0; k < batch; ++k)
                        systems.push_back(static_cast<unsigned char>(v2_field_system(v2_field_raw(lines[j], k))));
                    rem -= batch;
                }
            } else {
                follow = static_cast<std::size_t>(std::max(fn->n, 0));
            }
            const std::size_t end = std::min(n, i + 1 + follow);
            out.append(lines.subspan(i, end - i));
            i = end;
            continue;
        }
        static const std::vector<std::size_t> no_columns;
        const auto& cols = record < systems.size() ? columns[systems[record]] : no_columns;
        ++record;
        for (std::size_t j = 0; j < n_lines && i < n; ++j, ++i) out.push_back(rewrite_v2_record_line(store, lines[i], j, cols));
    }
    return out;
}

}  // namespace

Lines filter_data_by_signals(const Lines& data_lines, double version, const std::set<SignalKey>& disabled_sigs,
                             const ObsTypeMap& obs_type_map) {
    if (disabled_sigs.empty() || obs_type_map.empty()) return data_lines;
    if (version >= 3.0) return blank_v3(data_lines, disabled_sigs, obs_type_map);
    return blank_v2(data_lines, disabled_sigs, obs_type_map);
}

}  // namespace kelvora::engine
