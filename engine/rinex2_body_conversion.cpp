#include "engine/rinex2_body_conversion.hpp"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/epoch_lines.hpp"

namespace kelvora::engine {

namespace {

std::string_view without_line_end(std::string_view s) noexcept {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Field k of a record whose line end is already removed.
std::string_view field_of(std::string_view rec, std::size_t k) noexcept {
    std::size_t start = 3 + 16 * k;
    if (rec.size() <= start) return {};
    return rec.substr(start, 16);
}

void append_right(std::string& out, std::string_view s, std::size_t width) {
    if (s.size() < width) out.append(width - s.size(), ' ');
    out.append(s);
}

void append_int_right(std::string& out, long long v, std::size_t width) {
    char buf[24];
    auto r = fmt::format_to_n(buf, sizeof buf, "{}", v);
    append_right(out, std::string_view(buf, r.size), width);
}

void append_epoch_lines(std::string& out, const std::optional<DateTime>& dt, int flag,
                        std::span<const std::string_view> sat_ids, std::optional<double> clock_offset, int count,
                        std::string_view source_line = {}) {
    if (dt) {
        char buf[64];
        fmt::format_to_n_result<char*> r;
        if (auto sec = source_line.empty() ? std::nullopt : epoch_seconds_text(source_line, 3.0, *dt))
            r = fmt::format_to_n(buf, sizeof buf, " {:02d}{:3d}{:3d}{:3d}{:3d}{:>11}", dt->year() % 100, dt->month(),
                                 dt->day(), dt->hour(), dt->minute(), *sec);
        else
            r = fmt::format_to_n(buf, sizeof buf, " {:02d}{:3d}{:3d}{:3d}{:3d}{:11.7f}", dt->year() % 100,
                                 dt->month(), dt->day(), dt->hour(), dt->minute(),
                                 dt->second() + dt->microsecond() / 1e6);
        out.append(buf, r.size);
    } else {
        out.append(26, ' ');
    }
    append_int_right(out, flag, 3);
    append_int_right(out, count, 3);
    std::size_t n = sat_ids.size();
    std::size_t first = n < 12 ? n : 12;
    std::size_t line_start = out.size() - 32;
    for (std::size_t i = 0; i < first; ++i) {
        out.append(sat_ids[i]);
        if (sat_ids[i].size() < 3) out.append(3 - sat_ids[i].size(), ' ');
    }
    if (clock_offset) {
        std::size_t used = out.size() - line_start;
        if (used < 68) out.append(68 - used, ' ');
        append_right(out, format_fixed(*clock_offset, 9), 12);
    }
    out.push_back('\n');
    for (std::size_t i = first; i < n; i += 12) {
        out.append(32, ' ');
        for (std::size_t k = i; k < n && k < i + 12; ++k) {
            out.append(sat_ids[k]);
            if (sat_ids[k].size() < 3) out.append(3 - sat_ids[k].size(), ' ');
        }
        out.push_back('\n');
    }
}

void append_obs_lines(std::string& out, std::span<const std::string_view> slots) {
    if (slots.empty()) {
        out.push_back('\n');
        return;
    }
    for (std::size_t g = 0; g < slots.size(); g += 5) {
        std::size_t start = out.size();
        for (std::size_t k = g; k < slots.size() && k < g + 5; ++k) {
            out.append(slots[k]);
            if (slots[k].size() < 16) out.append(16 - slots[k].size(), ' ');
        }
        std::size_t end = out.size();
        while (end > start && is_ws(out[end - 1])) --end;
        out.resize(end);
        out.push_back('\n');
    }
}

// Receiver clock offset of a RINEX 3/4 epoch line (columns 42-56), when written and readable.
std::optional<double> clock_offset_v3(std::string_view line) noexcept {
    std::string_view f = trim(col(without_line_end(line), 42, 56));
    if (f.empty()) return std::nullopt;
    return parse_float(f);
}

bool is_blank(std::string_view s) noexcept { return trim(s).empty(); }

// Appends each "\n"-terminated line of `text` to `out` (copied into its arena).
void push_text_lines(Lines& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t p = 0; p < text.size(); ++p)
        if (text[p] == '\n') {
            out.push_new(text.substr(start, p + 1 - start));
            start = p + 1;
        }
}

}  // namespace

std::vector<std::string_view> _extract_v3_obs_values(std::string_view line, std::size_t n_slots) {
    std::string_view rec = without_line_end(line);
    std::vector<std::string_view> out(n_slots);
    for (std::size_t k = 0; k < n_slots; ++k) out[k] = field_of(rec, k);
    return out;
}

std::string _format_v2_epoch_lines(const std::optional<DateTime>& dt, int flag, std::span<const std::string_view> sat_ids,
                                   std::optional<double> clock_offset, std::optional<int> count) {
    std::string out;
    append_epoch_lines(out, dt, flag, sat_ids, clock_offset, count.value_or(static_cast<int>(sat_ids.size())));
    return out;
}

std::string _format_v2_obs_lines(std::span<const std::string_view> slot_values) {
    std::string out;
    append_obs_lines(out, slot_values);
    return out;
}

Lines convert_data_v3_to_v2(const Lines& data_lines, const DowngradePlan& plan, std::int64_t* dropped_epochs) {
    // Per system letter: for each output code, the index of its field in the record, or -1.
    std::array<std::vector<int>, 128> slot_index;
    std::array<std::size_t, 128> n_fields{};
    std::array<bool, 128> has_entry{};
    for (const auto& sys : plan.systems) {
        auto l = static_cast<unsigned char>(sys.letter) & 0x7F;
        has_entry[l] = true;
        n_fields[l] = sys.codes.size();
        for (const auto& code : plan.v2_codes) slot_index[l].push_back(sys.index_of(code));
    }
    const std::size_t n_codes = plan.v2_codes.size();

    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(data_lines.size() + data_lines.size() / 4);
    std::string epoch_text, obs_text;
    std::vector<std::string_view> ids, slots(n_codes);
    std::vector<std::size_t> rec_lines;
    const std::size_t n = data_lines.size();
    std::size_t i = 0;
    while (i < n && (data_lines[i].empty() || data_lines[i][0] != '>')) ++i;  // lines before the first epoch
    while (i < n) {
        std::string_view epoch = data_lines[i];
        std::size_t j = i + 1;
        while (j < n && (data_lines[j].empty() || data_lines[j][0] != '>')) ++j;
        auto fn = _epoch_flag_n_v3v4(epoch);
        int flag = fn ? fn->flag : 0;
        auto dt = parse_epoch_header_v3v4(epoch);
        epoch_text.clear();
        if (is_observation_flag(flag)) {
            if (!dt)
                throw std::invalid_argument("Ligne d'époque illisible : " + std::string(without_line_end(epoch)));
            ids.clear();
            rec_lines.clear();
            for (std::size_t k = i + 1; k < j; ++k) {
                std::string_view rec = without_line_end(data_lines[k]);
                if (is_blank(rec)) continue;
                ids.push_back(rec.substr(0, 3));
                rec_lines.push_back(k);
            }
            if (ids.empty()) {  // emptied by the reduction to the kept systems: no epoch line without data
                if (dropped_epochs) ++*dropped_epochs;
                i = j;
                continue;
            }
            append_epoch_lines(epoch_text, dt, flag, ids, clock_offset_v3(epoch), static_cast<int>(ids.size()), epoch);
            push_text_lines(out, epoch_text);
            for (std::size_t r : rec_lines) {
                std::string_view rec = without_line_end(data_lines[r]);
                auto l = static_cast<unsigned char>(rec[0]) & 0x7F;
                for (std::size_t c = 0; c < n_codes; ++c) {
                    int idx = has_entry[l] ? slot_index[l][c] : -1;
                    slots[c] = (idx >= 0 && static_cast<std::size_t>(idx) < n_fields[l]) ? field_of(rec, static_cast<std::size_t>(idx))
                                                                                     : std::string_view{};
                }
                obs_text.clear();
                append_obs_lines(obs_text, slots);
                push_text_lines(out, obs_text);
            }
        } else {
            append_epoch_lines(epoch_text, dt, flag, {}, std::nullopt, static_cast<int>(j - i - 1), epoch);
            push_text_lines(out, epoch_text);
            for (std::size_t k = i + 1; k < j; ++k) out.push_back(data_lines[k]);
        }
        i = j;
    }
    return out;
}

}  // namespace kelvora::engine
