/*
 * Collects per-satellite anomaly tallies, epoch times and header facts from an observation file's
 * lines, then turns them into sorted, translated issues. Collector first reads the header for
 * declared codes and interval. For RINEX 3/4 it then builds one check plan per system before the
 * epoch walk, which judges each observation line as it passes. For RINEX 2 the walk only counts
 * epochs, and a second pass reads the multi-line satellite records. qc_issues derives the gap,
 * duplicate and flag issues from the collected times, and run_qc adds the satellite census.
 */
#include "engine/quality_scan.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/observation_value.hpp"
#include "engine/pr_bounds.hpp"
#include "engine/satellite_ids.hpp"
#include "settings/i18n.hpp"

namespace kelvora::engine {

// Indexed by QcTally, so the order must follow the enum; qc_issues uses these texts as issue
// codes.
const std::array<std::string_view, QC_TALLY_COUNT> QC_TALLY_NAMES = {
    "_PRESENT", "FIELD_OVERFLOW", "PR_NEGATIVE",   "PR_OUT_OF_RANGE",
    "PR_ZERO",  "PHASE_NEGATIVE", "SNR_LOW",       "DOPPLER_LARGE",
};

// Binary search, valid because run() leaves sats in ascending key order, which for ids of up to
// three bytes is also their text order, as this comparator assumes.
const SatTallies* QcTallies::find(std::string_view sat) const noexcept {
    auto it = std::lower_bound(sats.begin(), sats.end(), sat,
                               [](const SatTallies& t, std::string_view s) { return t.sat < s; });
    return it != sats.end() && it->sat == sat ? &*it : nullptr;
}

const std::vector<std::string>* QcTallies::codes(std::string_view sys) const noexcept {
    for (const auto& [key, list] : obs_type_map)
        if (key == sys) return &list;
    return nullptr;
}

namespace {

// The line without its trailing carriage returns and line feeds.
std::string_view content_of(std::string_view line) noexcept {
    std::size_t e = line.size();
    while (e > 0 && (line[e - 1] == '\n' || line[e - 1] == '\r')) --e;
    return line.substr(0, e);
}

// An offset at or past the end gives an empty view instead of throwing; a length running past the
// end is cut short by substr.
std::string_view slice(std::string_view s, std::size_t off, std::size_t len) noexcept {
    return off < s.size() ? s.substr(off, len) : std::string_view{};
}

// A satellite id of up to three bytes as one number (bytes, then length), so that numbers order as texts.
std::uint32_t id_key(std::string_view id) noexcept {
    // Shorter ids are padded with zero bytes and the length breaks the tie: "G1" becomes
    // 'G','1',0,2 and "G10" becomes 'G','1','0',3, so "G1" sorts first, as in text order. Bytes
    // past the third do not enter the key.
    std::uint32_t k = 0;
    for (std::size_t i = 0; i < 3; ++i) k = (k << 8) | (i < id.size() ? std::uint8_t(id[i]) : 0u);
    return (k << 8) | std::uint32_t(id.size());
}

// Tallies per satellite in an open-addressing table keyed by id_key.
class TallyTable {
public:
    // The slot count stays a power of two (1024, then doubled), so masking with size − 1 replaces
    // a modulo.
    TallyTable() : slots_(1024, EMPTY) {}

    // Linear probing over slots that hold an index into items_ or EMPTY. The reference returned is
    // valid only until the next call, since a new item may make items_ reallocate.
    std::array<std::int64_t, QC_TALLY_COUNT>& at(std::string_view id) {
        const std::uint32_t key = id_key(id);
        std::size_t mask = slots_.size() - 1;
        std::size_t h = (key * 2654435761u) & mask;
        while (slots_[h] != EMPTY) {
            if (items_[slots_[h]].key == key) return items_[slots_[h]].n;
            h = (h + 1) & mask;
        }
        slots_[h] = static_cast<std::uint32_t>(items_.size());
        items_.push_back({key, std::string(id), {}});
        // Rehashing keeps at most half the slots used, so every probe reaches an empty slot and
        // ends; the 513th item turns 1024 slots into 2048.
        if (items_.size() * 2 > slots_.size()) rehash();
        return items_.back().n;
    }

    // Consumes the table, moving the items out in ascending key order, the order QcTallies::find
    // searches.
    std::vector<SatTallies> sorted() && {
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        std::vector<SatTallies> out;
        out.reserve(items_.size());
        for (auto& it : items_) out.push_back({std::move(it.sat), it.n});
        return out;
    }

private:
    static constexpr std::uint32_t EMPTY = 0xffffffffu;
    struct Item {
        std::uint32_t key;
        std::string sat;
        std::array<std::int64_t, QC_TALLY_COUNT> n;
    };
    void rehash() {
        slots_.assign(slots_.size() * 2, EMPTY);
        std::size_t mask = slots_.size() - 1;
        for (std::uint32_t i = 0; i < items_.size(); ++i) {
            std::size_t h = (items_[i].key * 2654435761u) & mask;
            while (slots_[h] != EMPTY) h = (h + 1) & mask;
            slots_[h] = i;
        }
    }
    std::vector<std::uint32_t> slots_;
    std::vector<Item> items_;
};

// A declared code reduced to what the checks need.
struct JudgedCode {
    std::size_t k;     // field position
    char kind;         // 'C', 'L', 'S' or 'D'
    std::uint16_t band;  // slot of the band among the system's bands
    bool snr_skipped;    // signal strength of an attribute that is never judged
};

struct SystemPlan {
    std::vector<JudgedCode> codes;  // judged kinds only, in field order
    std::size_t bands = 0;
};

// Keeps only pseudorange, phase, strength and Doppler codes. Bands get slots in order of first
// appearance of the code's second character: C1C L1C C2W L2W gives band '1' slot 0 and band '2'
// slot 1, with bands = 2. One-letter codes share the slot of band -1.
SystemPlan plan_of(const std::vector<std::string>& codes) {
    SystemPlan p;
    std::vector<int> band_chars;  // -1 for a code without band
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const std::string& c = codes[k];
        if (c.empty() || (c[0] != 'C' && c[0] != 'L' && c[0] != 'S' && c[0] != 'D')) continue;
        int band = c.size() > 1 ? std::uint8_t(c[1]) : -1;
        auto it = std::find(band_chars.begin(), band_chars.end(), band);
        std::size_t slot = static_cast<std::size_t>(it - band_chars.begin());
        if (it == band_chars.end()) band_chars.push_back(band);
        // The attribute is the third character; the flag is set for every kind but read only for
        // strengths.
        bool skip = c.size() > 2 && SNR_SKIP_SUFFIXES.find(c[2]) != std::string_view::npos;
        p.codes.push_back({k, c[0], static_cast<std::uint16_t>(slot), skip});
    }
    p.bands = band_chars.size();
    return p;
}

// The flag of a dated RINEX 3/4 epoch line: its seventh piece from column 3 on, 0 when it has six.
int v3_token_flag(std::string_view line) noexcept {
    // Starts at index 2, after the '>' and its space; the pieces are year, month, day, hour,
    // minute, second and the flag.
    std::size_t i = 2, n = line.size();
    for (int t = 0; t < 7; ++t) {
        while (i < n && is_ws(line[i])) ++i;
        if (i >= n) return 0;
        std::size_t b = i;
        while (i < n && !is_ws(line[i])) ++i;
        if (t == 6) {
            auto v = read_whole_number_text(line.substr(b, i - b));
            // A flag that does not read as a whole number, or does not fit an int, counts as 0,
            // like a missing one.
            return v && *v >= -2147483647 && *v <= 2147483647 ? static_cast<int>(*v) : 0;
        }
    }
    return 0;
}

int v2_flag(std::string_view line) noexcept {
    // Columns 27–29 of a RINEX 2 epoch line, with the same fallback to 0.
    auto v = read_whole_number_text(slice(line, 26, 3));
    return v && *v >= -2147483647 && *v <= 2147483647 ? static_cast<int>(*v) : 0;
}

class Collector {
public:
    Collector(std::span<const std::string_view> header, std::span<const std::string_view> data, double version)
        : header_(header), data_(data), is_v2_(version < 3.0) {}

    // The header pass must run first, since it fills the code lists that build_plans and the RINEX
    // 2 pass read. Plans must exist before the RINEX 3/4 walk, which judges lines as it meets
    // them.
    QcTallies run() && {
        header_pass();
        if (is_v2_) {
            epoch_walk();
            rinex2_record_pass();
        } else {
            build_plans();
            epoch_walk();
        }
        out_.sats = std::move(tallies_).sorted();
        return std::move(out_);
    }

private:
    std::vector<std::string>& codes_for(std::string_view sys) {
        for (auto& [key, list] : out_.obs_type_map)
            if (key == sys) return list;
        out_.obs_type_map.emplace_back(std::string(sys), std::vector<std::string>{});
        return out_.obs_type_map.back().second;
    }

    void header_pass() {
        std::optional<std::string> current_sys;
        for (std::string_view line : header_) {
            std::string_view raw = line;
            while (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
            // The record label starts at column 61; a shorter line has none and is ignored.
            std::string_view label = raw.size() >= 60 ? trim(raw.substr(60)) : std::string_view{};
            if (label == "SYS / # / OBS TYPES") {
                std::string_view sys = trim(raw.substr(0, 1));
                // A blank system column marks a continuation line, which extends the last system;
                // a continuation before any system line is dropped.
                if (!sys.empty()) current_sys = std::string(sys);
                else if (!current_sys) continue;
                auto& list = codes_for(*current_sys);
                for (std::string_view tok : split_ws(slice(raw, 7, 53))) list.emplace_back(tok);
            } else if (label == "# / TYPES OF OBSERV") {
                auto& list = codes_for("*");
                // Nine six-column code fields from column 7; blank fields are skipped, and
                // continuation lines with the same label extend the same "*" list.
                for (std::size_t f = 0; f < 9; ++f) {
                    std::string_view code = trim(slice(raw, 6 + 6 * f, 6));
                    if (!code.empty()) list.emplace_back(code);
                }
            } else if (label == "INTERVAL") {
                if (auto v = read_number_text(slice(raw, 0, 10))) out_.declared_interval = *v;
            }
        }
    }

    void build_plans() {
        for (const auto& [key, list] : out_.obs_type_map) {
            // Only one-letter keys get a plan, so the RINEX 2 "*" list has none; lines of a system
            // without a plan are only counted for presence and overflow.
            if (key.size() != 1) continue;
            SystemPlan p = plan_of(list);
            max_bands_ = std::max(max_bands_, p.bands);
            plans_[std::uint8_t(key[0])] = std::move(p);
            has_plan_[std::uint8_t(key[0])] = true;
        }
        // Sized once for the system with the most bands, at least one, so every plan's band slot
        // indexes within the buffers.
        last_pr_.assign(std::max<std::size_t>(max_bands_, 1), 0.0);
        has_pr_.assign(std::max<std::size_t>(max_bands_, 1), 0);
    }

    void epoch_walk() {
        bool in_event = false;
        const auto time_of = is_v2_ ? parse_epoch_header_v2 : parse_epoch_header_v3v4;
        for (std::string_view line : data_) {
            auto dt = time_of(line);
            if (dt) {
                int flag = is_v2_ ? v2_flag(line) : v3_token_flag(line);
                // The special count and the observation count are decided separately, so one epoch
                // can enter both.
                if (flag != 0) ++out_.special_epochs;
                if (is_observation_flag(flag)) {
                    ++out_.total_epochs;
                    out_.epoch_times.push_back(*dt);
                }
            }
            if (!is_v2_ && !line.empty() && line[0] == '>') {
                // While the latest '>' line's flag is not an observation one, the lines that
                // follow are event content and are skipped until the next '>' line.
                in_event = !_epoch_flag_n_v3v4(line)->is_observation();
                continue;
            }
            // RINEX 2 lines are never judged here; rinex2_record_pass reads their records after
            // the walk.
            if (dt || is_v2_ || in_event) continue;
            observation_line(line);
        }
    }

    // One RINEX 3/4 line handed over by the walk.
    void observation_line(std::string_view line) {
        const std::string_view content = content_of(line);
        auto& tally = tallies_.at(trim(line.substr(0, 3)));
        ++tally[QC_PRESENT];
        // Column 4 must be blank; anything else means the id ran into the first value. This is
        // added per line, outside the epoch hits.
        if (content.size() > 3 && content[3] != OVERFLOW_CHAR) ++tally[QC_FIELD_OVERFLOW];
        if (line.empty()) return;
        EpochHits n{};
        const std::uint8_t sys = std::uint8_t(line[0]);
        if (!has_plan_[sys]) return;
        const SystemPlan& plan = plans_[sys];
        const PrRange range = PR_RANGE_TABLE.by_byte[sys];
        // Clears only this system's band flags, so a phase is compared only with a pseudorange of
        // the same line.
        std::memset(has_pr_.data(), 0, plan.bands);
        for (const JudgedCode& c : plan.codes) {
            // Each field takes 16 columns from column 4, the value in the first 14. Trailing blank
            // fields may be cut from the line, so the loop stops at the first field past its end.
            const std::size_t off = 3 + 16 * c.k;
            if (off >= content.size()) break;
            auto v = read_observation_value(content.substr(off, 14));
            if (!v) continue;
            const double x = *v;
            switch (c.kind) {
                case 'C':
                    judge_pr(n, x, range);
                    last_pr_[c.band] = x;
                    has_pr_[c.band] = 1;
                    break;
                case 'L':
                    // A negative phase is flagged only after a positive pseudorange of the same
                    // band earlier in the line; with L1C declared before C1C, that phase is never
                    // judged.
                    if (x < 0 && has_pr_[c.band] && last_pr_[c.band] > 0) ++n[QC_PHASE_NEGATIVE];
                    break;
                case 'S':
                    // Strictly between 0 and SNR_WARN, so a zero strength is not counted as low.
                    if (!c.snr_skipped && x > 0 && x < SNR_WARN) ++n[QC_SNR_LOW];
                    break;
                default:  // 'D'
                    if (std::fabs(x) > DOPPLER_MAX) ++n[QC_DOPPLER_LARGE];
                    break;
            }
        }
        add_epoch_hits(tally, n);
    }

    // The anomalies of one record: the tallies count epochs, so a record adds at most one per code.
    using EpochHits = std::array<std::int64_t, QC_TALLY_COUNT>;
    static void add_epoch_hits(std::array<std::int64_t, QC_TALLY_COUNT>& tally, const EpochHits& hits) noexcept {
        // Starts after FIELD_OVERFLOW, since presence and overflow are added per line. Each other
        // code adds 1 when the record had any hit, so three bad pseudoranges in one record still
        // add 1.
        for (int c = QC_FIELD_OVERFLOW + 1; c < QC_TALLY_COUNT; ++c) tally[c] += hits[c] != 0;
    }

    static void judge_pr(EpochHits& n, double x, const PrRange& range) noexcept {
        // The cases exclude each other; a NaN fails every test and is counted nowhere.
        if (x < 0) ++n[QC_PR_NEGATIVE];
        else if (x == 0) ++n[QC_PR_ZERO];
        else if (range.out_of_range(x)) ++n[QC_PR_OUT_OF_RANGE];
    }

    // The satellite records of every RINEX 2 observation epoch, after the walk.
    void rinex2_record_pass() {
        static const std::vector<std::string> none;
        const std::vector<std::string>* found = out_.codes("*");
        const std::vector<std::string>& obs_types = found ? *found : none;
        const std::size_t n_obs = obs_types.size();
        // Five values per record line: 12 codes take (12 + 4) / 5 = 3 lines, and with no codes a
        // record still takes one line.
        const std::size_t n_lps = std::max<std::size_t>(1, (n_obs + 4) / 5);
        const std::size_t size = data_.size();
        std::vector<std::string> ids;  // reused from epoch to epoch
        std::string flat;
        std::size_t j = 0;
        while (j < size) {
            std::string_view line = data_[j];
            if (!parse_epoch_header_v2(line)) {
                ++j;
                continue;
            }
            const EpochFlagN fn = *_epoch_flag_n_v2(line);
            if (!fn.is_observation()) {
                // A negative count must not move the pass backwards (it would never end).
                j = std::min(size, j + 1 + static_cast<std::size_t>(std::max(fn.n, 0)));
                continue;
            }
            // Columns 30–32 hold the satellite count; an unreadable count moves on to the next
            // line.
            auto n_sats = read_whole_number_text(slice(line, 29, 3));
            if (!n_sats) {
                ++j;
                continue;
            }
            std::size_t count = 0;
            std::string_view id_line = line;
            ++j;
            std::int64_t rem = *n_sats;
            while (rem > 0) {
                // Twelve ids per line, the rest on continuation lines; 14 satellites take the
                // header line and one more.
                const int batch = static_cast<int>(std::min<std::int64_t>(rem, 12));
                for (int k = 0; k < batch; ++k) {
                    auto id = v2_field_id(v2_field_raw(id_line, k));
                    if (count == ids.size()) ids.emplace_back();
                    ids[count++].assign(id ? id->view() : std::string_view("G??"));
                }
                rem -= batch;
                if (rem > 0 && j < size) id_line = data_[j++];
            }
            for (std::size_t s = 0; s < count; ++s) {
                const std::string& sat = ids[s];
                auto& tally = tallies_.at(sat);
                ++tally[QC_PRESENT];
                EpochHits n{};
                const PrRange range = PR_RANGE_TABLE[sat[0]];
                flat.clear();
                for (std::size_t r = 0; r < n_lps && j < size; ++r, ++j) {
                    std::string_view c = content_of(data_[j]);
                    flat.append(c);
                    // Each record line is padded to 80 columns so that field k starts at 16 * k in
                    // flat, whatever the line's real length.
                    if (c.size() < 80) flat.append(80 - c.size(), ' ');
                }
                for (std::size_t k = 0; k < n_obs; ++k) {
                    const std::string& code = obs_types[k];
                    // Only pseudorange and strength codes are judged in RINEX 2, with no attribute
                    // skip for strengths.
                    if (code.empty() || (code[0] != 'C' && code[0] != 'S')) continue;
                    auto v = read_observation_value(slice(flat, 16 * k, 14));
                    if (!v) continue;
                    if (code[0] == 'C') judge_pr(n, *v, range);
                    else if (*v > 0 && *v < SNR_WARN) ++n[QC_SNR_LOW];
                }
                add_epoch_hits(tally, n);
            }
        }
    }

    std::span<const std::string_view> header_;
    std::span<const std::string_view> data_;
    bool is_v2_;
    QcTallies out_;
    TallyTable tallies_;
    std::array<SystemPlan, 256> plans_{};
    std::array<bool, 256> has_plan_{};
    std::size_t max_bands_ = 0;
    std::vector<double> last_pr_;
    std::vector<unsigned char> has_pr_;
};

struct Gap {
    DateTime from, to;
    double step;
};

std::string clock_text(const DateTime& t) { return fmt::format("{:02}:{:02}:{:02}", t.hour(), t.minute(), t.second()); }

int level_rank(std::string_view level) noexcept {
    if (level == QC_LEVEL_ERROR) return 0;
    if (level == QC_LEVEL_WARNING) return 1;
    if (level == QC_LEVEL_INFO) return 2;
    return 3;
}

}  // namespace

QcTallies qc_collect(std::span<const std::string_view> header_lines, std::span<const std::string_view> data_lines,
                     double version) {
    return Collector(header_lines, data_lines, version).run();
}

std::string _anomaly_suffix(std::int64_t count, std::string_view lang) {
    return " \u2014 " + settings::T_lang(lang, "qc_anomaly_count", {{"n", count}});
}

std::vector<QualityIssue> qc_issues(const QcTallies& t, std::string_view lang) {
    using settings::T_lang;
    std::vector<QualityIssue> issues;
    const std::int64_t total = t.total_epochs;
    auto add = [&](std::string_view level, std::string_view code, std::string_view sat, std::int64_t count,
                   std::string detail, std::int64_t present) {
        // sys is the first character of sat, empty for whole-file issues; obs stays empty and
        // total is the epoch total.
        issues.push_back({std::string(level), std::string(code), std::string(sat.substr(0, 1)), std::string(sat), {},
                          count, total, std::move(detail), present});
    };

    // Gaps and duplicates among the observation epochs, against the declared or observed interval.
    std::vector<Gap> gaps;
    std::int64_t dups = 0;
    const auto& times = t.epoch_times;
    if (times.size() >= 2) {
        // The reference step is the declared interval, else the median of up to the first nine
        // positive steps; with an even count the upper middle is taken, so steps 30 and 60 give
        // 60.
        std::optional<double> ref = t.declared_interval;
        if (!ref) {
            std::vector<double> steps;
            for (std::size_t j = 0; j < std::min<std::size_t>(9, times.size() - 1); ++j) {
                double s = static_cast<double>(times[j + 1].micros_since(times[j])) / 1e6;
                if (s > 0) steps.push_back(s);
            }
            if (!steps.empty()) {
                std::sort(steps.begin(), steps.end());
                ref = steps[steps.size() / 2];
            }
        }
        for (std::size_t j = 1; j < times.size(); ++j) {
            const std::int64_t us = times[j].micros_since(times[j - 1]);
            const double step = static_cast<double>(us) / 1e6;
            // A zero step is a duplicate; a step over 1.5 times the reference is a gap, so with 30
            // s anything above 45 s. Negative steps and a zero reference give neither.
            if (us == 0) ++dups;
            else if (ref && *ref != 0 && step > 1.5 * *ref) gaps.push_back({times[j - 1], times[j], step});
        }
    }

    for (const SatTallies& s : t.sats) {
        const auto& n = s.n;
        const std::int64_t present = n[QC_PRESENT];
        const char sys = s.sat.empty() ? '\0' : s.sat[0];
        // Presence is never an issue itself; it only travels as the satellite's present count.
        for (int code = QC_FIELD_OVERFLOW; code < QC_TALLY_COUNT; ++code) {
            const std::int64_t c = n[code];
            if (c == 0) continue;
            std::string text;
            std::string_view level = QC_LEVEL_WARNING;
            switch (code) {
                case QC_FIELD_OVERFLOW:
                    level = QC_LEVEL_ERROR;
                    text = T_lang(lang, "qc_field_overflow");
                    break;
                case QC_PR_NEGATIVE:
                    level = QC_LEVEL_ERROR;
                    text = T_lang(lang, "qc_pr_negative");
                    break;
                case QC_PR_OUT_OF_RANGE: {
                    level = QC_LEVEL_ERROR;
                    const PrRange r = pr_range_for(sys);
                    // The bounds are passed in kilometres: for GPS, 18000 and 33000.
                    text = T_lang(lang, "qc_pr_out_of_range", {{"lo", r.min / 1000.0}, {"hi", r.max / 1000.0}});
                    break;
                }
                case QC_PR_ZERO: text = T_lang(lang, "qc_pr_zero"); break;
                case QC_PHASE_NEGATIVE: text = T_lang(lang, "qc_phase_negative"); break;
                case QC_SNR_LOW: {
                    const double pct = total != 0 ? 100.0 * static_cast<double>(c) / static_cast<double>(total) : 0.0;
                    // Reported only above 5% of the epoch total: 12 low epochs of 200 give 6% and
                    // an issue, 10 of 200 give exactly 5% and none. A total of 0 gives a share of
                    // 0.
                    if (!(pct > 5)) continue;
                    text = T_lang(lang, "qc_snr_low", {{"thresh", SNR_WARN}, {"pct", pct}});
                    break;
                }
                default: text = T_lang(lang, "qc_doppler_large", {{"maxv", DOPPLER_MAX}}); break;
            }
            add(level, QC_TALLY_NAMES[code], s.sat, c, text + _anomaly_suffix(c, lang), present);
        }
    }

    if (!gaps.empty()) {
        std::string text = T_lang(lang, "qc_epoch_gap_prefix");
        // Lists the first three gaps as start→end with the step in whole seconds; further gaps are
        // only counted.
        for (std::size_t g = 0; g < std::min<std::size_t>(3, gaps.size()); ++g) {
            if (g) text += ", ";
            text += clock_text(gaps[g].from) + "\u2192" + clock_text(gaps[g].to) + " (" +
                    format_fixed(gaps[g].step, 0) + "s)";
        }
        if (gaps.size() > 3)
            text += T_lang(lang, "qc_epoch_gap_more", {{"n", static_cast<std::int64_t>(gaps.size() - 3)}});
        add(QC_LEVEL_WARNING, "EPOCH_GAP", {}, static_cast<std::int64_t>(gaps.size()), std::move(text), 0);
    }
    if (dups != 0) add(QC_LEVEL_ERROR, "EPOCH_DUPLICATE", {}, dups, T_lang(lang, "qc_epoch_duplicate"), 0);
    if (t.special_epochs != 0)
        add(QC_LEVEL_INFO, "EPOCH_FLAG", {}, t.special_epochs, T_lang(lang, "qc_epoch_flag"), 0);

    // Sorted by level, then satellite, then code; whole-file issues have an empty satellite and so
    // lead their level.
    std::stable_sort(issues.begin(), issues.end(), [](const QualityIssue& a, const QualityIssue& b) {
        int ra = level_rank(a.level), rb = level_rank(b.level);
        if (ra != rb) return ra < rb;
        if (a.sat != b.sat) return a.sat < b.sat;
        return a.code < b.code;
    });
    return issues;
}

QualityScanResult run_qc(std::span<const std::string_view> header_lines, std::span<const std::string_view> data_lines,
                         double version, std::string_view lang) {
    QcTallies t = qc_collect(header_lines, data_lines, version);
    QualityScanResult r;
    r.issues = qc_issues(t, lang);
    r.total_epochs = t.total_epochs;
    r.sat_counts = collect_satellites_by_constellation(data_lines, version);
    return r;
}

QualityScanResult run_qc(std::span<const std::string_view> header_lines, std::span<const std::string_view> data_lines,
                         double version) {
    // Read once into a string so the language stays fixed for the whole scan and the view stays
    // valid.
    const std::string lang = settings::current_lang();
    return run_qc(header_lines, data_lines, version, lang);
}

}  // namespace kelvora::engine
