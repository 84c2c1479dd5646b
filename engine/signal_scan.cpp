/*
 * Counts, for each signal, the observation epochs in which a RINEX body carries a value for it,
 * using one of two scanners chosen by version. Both use a Tally that gives every (system, signal)
 * pair a dense index and marks it once per epoch. scan_v3 maps each record line's first character
 * to the keys of its field positions. scan_v2 maps each RINEX 2 code position, through
 * RINEX2_TO_V3, to a key per system, and walks the satellite list of each epoch line to locate the
 * records. scan_body_signals can also feed the same lines to a constellation finder in the same
 * pass.
 */
#include "engine/signal_scan.hpp"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/constellations_v2.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/fields.hpp"

namespace kelvora::engine {

namespace {

// Copies the given pairs in order into the fixed array and sets count to their number; the longest
// lists in the table have six pairs, the size of the array.
constexpr Rinex2Mapping mapping(std::string_view code, std::initializer_list<SystemSignal> pairs) {
    Rinex2Mapping m{code, {}, 0};
    for (const SystemSignal& p : pairs) m.pairs[m.count++] = p;
    return m;
}

}  // namespace

const std::array<Rinex2Mapping, 26> RINEX2_TO_V3 = {
    mapping("C1", {{'G', "L1C"}, {'R', "L1C"}, {'E', "L1C"}, {'C', "L1I"}, {'J', "L1C"}, {'S', "L1C"}}),
    mapping("C2", {{'G', "L2C"}, {'R', "L2C"}}),
    mapping("C5", {{'G', "L5I"}, {'E', "L5I"}, {'J', "L5I"}, {'S', "L5I"}}),
    mapping("C6", {{'E', "L6C"}, {'J', "L6S"}, {'C', "L6I"}}),
    mapping("C7", {{'E', "L7I"}, {'C', "L7I"}}),
    mapping("C8", {{'E', "L8I"}}),
    mapping("L1", {{'G', "L1C"}, {'R', "L1C"}, {'E', "L1C"}, {'C', "L1I"}, {'J', "L1C"}, {'S', "L1C"}}),
    mapping("L2", {{'G', "L2P"}, {'R', "L2P"}}),
    mapping("L5", {{'G', "L5I"}, {'E', "L5I"}, {'J', "L5I"}, {'S', "L5I"}}),
    mapping("L6", {{'E', "L6C"}, {'J', "L6S"}, {'C', "L6I"}}),
    mapping("L7", {{'E', "L7I"}, {'C', "L7I"}}),
    mapping("L8", {{'E', "L8I"}}),
    mapping("D1", {{'G', "L1C"}, {'R', "L1C"}, {'E', "L1C"}, {'C', "L1I"}, {'J', "L1C"}}),
    mapping("D2", {{'G', "L2P"}, {'R', "L2P"}}),
    mapping("D5", {{'G', "L5I"}, {'E', "L5I"}, {'J', "L5I"}}),
    mapping("D6", {{'E', "L6C"}, {'J', "L6S"}, {'C', "L6I"}}),
    mapping("D7", {{'E', "L7I"}, {'C', "L7I"}}),
    mapping("D8", {{'E', "L8I"}}),
    mapping("S1", {{'G', "L1C"}, {'R', "L1C"}, {'E', "L1C"}, {'C', "L1I"}, {'J', "L1C"}}),
    mapping("S2", {{'G', "L2P"}, {'R', "L2P"}}),
    mapping("S5", {{'G', "L5I"}, {'E', "L5I"}, {'J', "L5I"}}),
    mapping("S6", {{'E', "L6C"}, {'J', "L6S"}, {'C', "L6I"}}),
    mapping("S7", {{'E', "L7I"}, {'C', "L7I"}}),
    mapping("S8", {{'E', "L8I"}}),
    mapping("P1", {{'G', "L1P"}, {'R', "L1P"}}),
    mapping("P2", {{'G', "L2P"}, {'R', "L2P"}}),
};

// Linear, case-sensitive search of the 26 entries. An unknown code gives an empty span, so scan_v2
// leaves that field position without keys and never reads it.
std::span<const SystemSignal> rinex2_to_v3(std::string_view code) noexcept {
    for (const Rinex2Mapping& m : RINEX2_TO_V3)
        if (m.code == code) return m.signals();
    return {};
}

namespace {

// The value test: the text, trimmed, is a number (nan and inf included).
bool value_present(std::string_view field) noexcept {
    field = trim(field);
    // Blanks alone trim to empty and count as no value, so "" and "              " are absent
    // while "0.000" is present.
    return !field.empty() && parse_float(field, NonFinite::accept).has_value();
}

// Signals numbered densely for the scan, with per-epoch marks: a signal is counted once per epoch, the
// first time a value for it is met, and not looked at again in that epoch.
class Tally {
public:
    // A duplicate key returns its existing index. A new key gets the next index, names_.size(),
    // and names_ points at the map's own key, which stays put because std::map nodes never move.
    // last_epoch_ starts at -1 so seen() is false for epoch 0.
    int intern(std::string system, std::string code) {
        auto [it, added] = index_.try_emplace(SignalKey{std::move(system), std::move(code)}, static_cast<int>(names_.size()));
        if (added) {
            names_.push_back(&it->first);
            counts_.push_back(0);
            last_epoch_.push_back(-1);
        }
        return it->second;
    }
    bool seen(int key, std::int64_t epoch) const noexcept { return last_epoch_[key] == epoch; }
    void count(int key, std::int64_t epoch) noexcept {
        last_epoch_[key] = epoch;
        ++counts_[key];
    }
    // Only signals counted at least once are emitted; the out map orders them by key, not by
    // index.
    void collect(SignalCounts& out) const {
        for (std::size_t k = 0; k < names_.size(); ++k)
            if (counts_[k] > 0) out.counts.emplace(*names_[k], counts_[k]);
    }

private:
    std::map<SignalKey, int> index_;
    std::vector<const SignalKey*> names_;
    std::vector<std::int64_t> counts_, last_epoch_;
};

// Lines past an event line: the special records its count announces (a negative count is none).
std::size_t past_event(std::size_t i, int n) noexcept { return i + 1 + static_cast<std::size_t>(std::max(0, n)); }

SignalCounts scan_v3(std::span<const std::string_view> lines, const ObsTypeMap& map) {
    SignalCounts out;
    Tally tally;
    std::array<std::vector<int>, 256> keys_of;  // per first character: the key of each field position
    for (const auto& [sys, codes] : map) {
        if (sys.size() != 1) continue;
        auto& keys = keys_of[static_cast<unsigned char>(sys[0])];
        // Positions follow the code order of the map, so field k of a record belongs to the k-th
        // code. Keys longer than one character, such as "*", are ignored. A code listed twice for
        // a system shares one key, so only its first field with a value counts in an epoch.
        for (const std::string& code : codes) keys.push_back(tally.intern(sys, code));
    }
    bool in_epoch = false;
    std::int64_t epoch = -1;
    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n) {
        const std::string_view line = lines[i];
        if (!line.empty() && line[0] == '>') {
            const EpochFlagN fn = *_epoch_flag_n_v3v4(line);
            // After an event block, in_epoch stays false, so records up to the next readable
            // observation epoch line are ignored.
            if (fn.flag >= 2) {
                in_epoch = false;
                i = past_event(i, fn.n);
                continue;
            }
            // A '>' line that neither starts an event nor parses as an epoch header leaves
            // in_epoch as it was and is then treated as a record line keyed by '>'.
            if (parse_epoch_header_v3v4(line)) {
                in_epoch = true;
                // Epochs are numbered 0, 1, 2… in the order read, which is what the per-epoch
                // marks compare against.
                epoch = out.total_epochs++;
                ++i;
                continue;
            }
        }
        ++i;
        if (!in_epoch || line.empty()) continue;
        const std::vector<int>& keys = keys_of[static_cast<unsigned char>(line[0])];
        if (keys.empty()) continue;
        std::string_view content = strip_eol(line);
        // The first three characters hold the satellite, so field k starts at column 4 + 16k of
        // the line.
        content = content.size() > 3 ? content.substr(3) : std::string_view{};
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (tally.seen(keys[k], epoch)) continue;
            const std::size_t off = 16 * k;
            // A short line ends the record early. With three codes and 20 characters of content
            // after the satellite, field 0 is read, field 1 gets only the 4 characters at offsets
            // 16–19, and field 2 is never reached.
            if (off >= content.size()) break;
            if (value_present(content.substr(off, 14))) tally.count(keys[k], epoch);
        }
    }
    tally.collect(out);
    return out;
}

// RINEX 2: the epoch line and its continuation lines list the satellites, twelve a line in columns
// 33-68; then each satellite's record takes ceil(n_obs / 5) lines, five 16-column fields a line, each
// line read as if filled with blanks to 80 columns.
SignalCounts scan_v2(std::span<const std::string_view> lines, const std::vector<std::string>& obs_types,
                     ConstellationFinderV2* finder) {
    SignalCounts out;
    const std::size_t n_obs = obs_types.size();
    // Without codes nothing is read: zero epochs, no counts, and the finder is never fed.
    if (n_obs == 0) return out;
    // Lines per satellite record are ceil(n_obs / 5); for 7 codes, (7 + 4) / 5 = 2.
    const std::size_t lines_per_sat = std::max<std::size_t>(1, (n_obs + 4) / 5);
    Tally tally;
    std::vector<int> key_for(256 * n_obs, -1);  // [system letter][code position]
    // C1 at position 0 sets keys for G, R, E, C, J and S. Codes that map to the same signal, such
    // as C1 and L1 for G L1C, share a key, so a value under either marks it seen.
    for (std::size_t k = 0; k < n_obs; ++k)
        for (const SystemSignal& p : rinex2_to_v3(obs_types[k]))
            key_for[static_cast<unsigned char>(p.system) * n_obs + k] = tally.intern(std::string(1, p.system), std::string(p.signal));

    const std::size_t n = lines.size();
    std::vector<unsigned char> sats;
    std::string flat;
    std::size_t i = 0, fed = 0;
    // Hands each line before i to the finder exactly once, in order, catching up after every step;
    // i beyond n is clamped.
    auto feed_finder = [&] {
        if (!finder) return;
        for (const std::size_t end = std::min(i, n); fed < end; ++fed) finder->feed(lines[fed]);
    };
    while (i < n) {
        const std::string_view line = lines[i];
        const auto fn = _epoch_flag_n_v2(line);
        if (!fn) {
            ++i;
            feed_finder();
            continue;
        }
        if (fn->flag >= 2) {
            i = past_event(i, fn->n);
            feed_finder();
            continue;
        }
        // The epoch is counted before its satellite count is read, so an epoch line whose count
        // does not read still adds to total_epochs. Its following lines are then tried as epoch
        // lines.
        const std::int64_t epoch = out.total_epochs++;
        const auto n_sats = read_int_field(col(line, 30, 32));
        if (!n_sats) {
            ++i;
            feed_finder();
            continue;
        }
        sats.clear();
        std::string_view src = line;
        std::size_t local_i = i;
        // Satellites come in batches of 12 per line at offset 32 + 3k. The letter is taken only
        // when the whole three-character id fits, and a blank becomes 'G'. For 14 satellites, 12
        // are read from the epoch line and 2 from the next. A continuation past the end gives all
        // 'G'.
        for (long long remaining = *n_sats; remaining > 0;) {
            const long long batch = std::min<long long>(12, remaining);
            for (long long k = 0; k < batch; ++k) {
                const std::size_t at = 32 + 3 * static_cast<std::size_t>(k);
                const char c = at + 3 <= src.size() ? src[at] : ' ';
                sats.push_back(is_ws(c) ? 'G' : static_cast<unsigned char>(c));
            }
            remaining -= batch;
            if (remaining > 0) {
                ++local_i;
                src = local_i < n ? lines[local_i] : std::string_view{};
            }
        }
        i = local_i + 1;
        // Every satellite consumes lines_per_sat lines, even when its record is skipped, so the
        // following records stay aligned.
        for (const unsigned char sys : sats) {
            const std::size_t first = i;
            i += lines_per_sat;
            const int* keys = &key_for[sys * n_obs];
            bool wanted = false;
            // A record is read only if one of its system's keys is still unseen in this epoch;
            // otherwise it costs only these comparisons.
            for (std::size_t k = 0; k < n_obs && !wanted; ++k) wanted = keys[k] >= 0 && !tally.seen(keys[k], epoch);
            if (!wanted || first >= n) continue;
            const std::size_t last = std::min(i, n);
            bool wide = false;
            for (std::size_t j = first; j < last; ++j) wide = wide || strip_eol(lines[j]).size() > 80;
            if (wide) {  // a record line longer than 80 columns shifts the fields of the lines after it
                flat.clear();
                for (std::size_t j = first; j < last; ++j) {
                    std::string_view s = strip_eol(lines[j]);
                    // Longer lines are kept whole. With a first line of 82 characters, field 5
                    // starts at flat offset 80: that line's last two characters followed by the
                    // next line's first twelve.
                    flat += s;
                    if (s.size() < 80) flat.append(80 - s.size(), ' ');
                }
            }
            for (std::size_t k = 0; k < n_obs; ++k) {
                if (keys[k] < 0 || tally.seen(keys[k], epoch)) continue;
                std::string_view field;
                if (wide) {
                    if (16 * k < flat.size()) field = std::string_view(flat).substr(16 * k, 14);
                } else if (first + k / 5 < last) {
                    std::string_view s = strip_eol(lines[first + k / 5]);
                    const std::size_t off = 16 * (k % 5);
                    if (off < s.size()) field = s.substr(off, 14);
                }
                if (value_present(field)) tally.count(keys[k], epoch);
            }
        }
        feed_finder();
    }
    // Feeds the lines left after the last epoch, so the finder sees the whole body.
    feed_finder();
    tally.collect(out);
    return out;
}

// The static empty vector keeps the returned reference valid when the map has no "*" entry.
const std::vector<std::string>& rinex2_codes(const ObsTypeMap& map) {
    static const std::vector<std::string> none;
    auto it = map.find("*");
    return it == map.end() ? none : it->second;
}

}  // namespace

SignalCounts detect_signals_from_body(std::span<const std::string_view> data_lines, double version,
                                      const ObsTypeMap& obs_type_map) {
    if (version < 3.0) return scan_v2(data_lines, rinex2_codes(obs_type_map), nullptr);
    return scan_v3(data_lines, obs_type_map);
}

BodySignalScan scan_body_signals(std::span<const std::string_view> data_lines, double version,
                                 const ObsTypeMap& obs_type_map) {
    BodySignalScan out;
    out.body_empty = data_lines.empty();
    if (version < 3.0) {
        ConstellationFinderV2 finder;
        // constellations_v2 stays empty when there are no RINEX 2 codes, because scan_v2 returns
        // before feeding the finder.
        out.signals = scan_v2(data_lines, rinex2_codes(obs_type_map), &finder);
        out.constellations_v2 = finder.systems();
    } else {
        out.signals = scan_v3(data_lines, obs_type_map);
    }
    return out;
}

}  // namespace kelvora::engine
