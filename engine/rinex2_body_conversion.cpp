/*
 * Rewrites a RINEX 3/4 body in the RINEX 2 layout. convert_data_v3_to_v2 walks the body block by
 * block, a block being a line starting with '>' and the lines up to the next such line. For an
 * observation block it writes the epoch lines with append_epoch_lines and then each satellite
 * record as observation lines with append_obs_lines; for any other block it writes an epoch line
 * and copies the records. All output goes into one LineTextBuilder text, which is told after each
 * write where the new lines end, so that finish can cut the text back into lines.
 */
#include "engine/rinex2_body_conversion.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/epoch_lines.hpp"

namespace kelvora::engine {

namespace {

// Strips every trailing \n and \r, so "x\r\n", "x\n\r" and "x\r" all give "x"; records are cut
// into fields only after this, so a line end never lands in a field.
std::string_view without_line_end(std::string_view s) noexcept {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Field k of a record whose line end is already removed.
std::string_view field_of(std::string_view rec, std::size_t k) noexcept {
    // Field k starts at offset 3 + 16k because the first three characters are the satellite id.
    // Example: k = 2 starts at offset 35; a record 40 long gives the 5 characters at offsets
    // 35-39, and one 30 long gives an empty field.
    std::size_t start = 3 + 16 * k;
    if (rec.size() <= start) return {};
    return rec.substr(start, 16);
}

// Pads on the left up to `width`; a longer text is written whole, not cut.
void append_right(std::string& out, std::string_view s, std::size_t width) {
    if (s.size() < width) out.append(width - s.size(), ' ');
    out.append(s);
}

void append_int_right(std::string& out, long long v, std::size_t width) {
    // 24 bytes hold any long long in decimal (at most 20 characters with the sign), so format_to_n
    // never truncates here.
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
        // With a source line, the seconds are the text epoch_seconds_text takes from it,
        // right-aligned in 11 columns; without one, or when it gives nothing, they come from dt
        // with seven decimals, e.g. 30 s and 500000 µs give " 30.5000000".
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
    // The count written is whatever the caller passes, not necessarily sat_ids.size().
    append_int_right(out, flag, 3);
    append_int_right(out, count, 3);
    std::size_t n = sat_ids.size();
    // At most 12 satellites go on the first line; the rest go to continuation lines after its
    // newline.
    std::size_t first = n < 12 ? n : 12;
    // The epoch line began 32 bytes back (26 date columns plus the two 3-wide fields); `out` may
    // already hold earlier lines, so columns are measured from here rather than from 0.
    std::size_t line_start = out.size() - 32;
    for (std::size_t i = 0; i < first; ++i) {
        out.append(sat_ids[i]);
        if (sat_ids[i].size() < 3) out.append(3 - sat_ids[i].size(), ' ');
    }
    if (clock_offset) {
        std::size_t used = out.size() - line_start;
        // Pads to 68 columns so the 12-wide offset fills columns 69-80: with 5 satellites 32 + 15
        // = 47 are used and 21 blanks follow, with 12 satellites 68 are used and none follow. The
        // offset goes on the first line only.
        if (used < 68) out.append(68 - used, ' ');
        append_right(out, format_fixed(*clock_offset, 9), 12);
    }
    out.push_back('\n');
    // Each continuation line is 32 blanks and up to 12 ids padded to 3: 30 satellites give 12 on
    // the first line, then lines of 12 and 6.
    for (std::size_t i = first; i < n; i += 12) {
        out.append(32, ' ');
        for (std::size_t k = i; k < n && k < i + 12; ++k) {
            out.append(sat_ids[k]);
            if (sat_ids[k].size() < 3) out.append(3 - sat_ids[k].size(), ' ');
        }
        out.push_back('\n');
    }
}

// `line_ended()` is called after each line end written.
template <class LineEnded>
void append_obs_lines(std::string& out, std::span<const std::string_view> slots, LineEnded&& line_ended) {
    // No slots still gives one empty line, so every record yields at least one line.
    if (slots.empty()) {
        out.push_back('\n');
        line_ended();
        return;
    }
    // Fields of at most 16 characters fit the 80-byte stack line (5 × 16); a longer field takes
    // the other path, where it is appended whole and pushes the fields after it to the right.
    const bool short_fields = std::all_of(slots.begin(), slots.end(), [](std::string_view f) { return f.size() <= 16; });
    for (std::size_t g = 0; g < slots.size(); g += 5) {
        const std::size_t n = std::min<std::size_t>(5, slots.size() - g);
        if (short_fields) {  // the usual case: the line laid out in place, then trimmed
            char line[80];
            // An empty field stays 16 blanks, keeping later fields in their columns; only trailing
            // blanks are trimmed, so a group of all-empty fields becomes an empty line.
            std::memset(line, ' ', 16 * n);
            for (std::size_t k = 0; k < n; ++k)
                if (!slots[g + k].empty()) std::memcpy(line + 16 * k, slots[g + k].data(), slots[g + k].size());
            std::size_t end = 16 * n;
            while (end > 0 && is_ws(line[end - 1])) --end;
            out.append(line, end);
        } else {
            std::size_t start = out.size();
            for (std::size_t k = g; k < g + n; ++k) {
                out.append(slots[k]);
                if (slots[k].size() < 16) out.append(16 - slots[k].size(), ' ');
            }
            std::size_t end = out.size();
            while (end > start && is_ws(out[end - 1])) --end;
            out.resize(end);
        }
        out.push_back('\n');
        line_ended();
    }
}

// Receiver clock offset of a RINEX 3/4 epoch line (columns 42-56), when written and readable.
std::optional<double> clock_offset_v3(std::string_view line) noexcept {
    std::string_view f = trim(col(without_line_end(line), 42, 56));
    if (f.empty()) return std::nullopt;
    return parse_float(f);
}

bool is_blank(std::string_view s) noexcept { return trim(s).empty(); }

// The converted lines of one body, written end to end into one text as they are made (no per-line copy,
// no second pass to join them), with the end of every line recorded so that the list keeps the lines
// exactly as they were made, source lines with a rarer line end among them.
class LineTextBuilder {
public:
    // The text comes from `recycler` when one is given, else a fresh string; reserving up front
    // limits regrowth while lines are appended.
    LineTextBuilder(std::size_t reserve_bytes, TextRecycler* recycler)
        : text_(recycler ? recycler->take(reserve_bytes) : std::make_shared<std::string>()) {
        text_->reserve(reserve_bytes);
    }
    std::string& text() noexcept { return *text_; }
    // Records the lines appended to the text since the last call, each ended by "\n".
    void end_formatted_lines() {
        const std::string& t = *text_;
        const char* base = t.data();
        // Scans from `marked_` for each \n and records the offset just past it; a tail after the
        // last \n is not recorded. Example: marked_ 100 and "a\nbc\n" appended give ends 102 and
        // 105.
        for (const char* p = base + marked_; p < base + t.size();) {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(base + t.size() - p));
            if (!nl) break;
            p = static_cast<const char*>(nl) + 1;
            ends_.push_back(static_cast<std::size_t>(p - base));
        }
        marked_ = t.size();
    }
    // Records the end of the line just appended to the text (which ends it with "\n").
    void line_ended() {
        // Only valid right after the \n is appended, since the current size is taken as the line's
        // end.
        marked_ = text_->size();
        ends_.push_back(marked_);
    }
    // Appends one source line as it stands, whatever ends it.
    void copy_line(std::string_view line) {
        // The line keeps whatever end it has (\r\n, or none on a last line); its end is recorded
        // as an offset, so finish gives it back unchanged.
        text_->append(line);
        marked_ = text_->size();
        ends_.push_back(marked_);
    }
    // Views are cut only here, after all appends: an append may reallocate the text, which is why
    // ends are kept as offsets. keep_alive ties the shared text to the returned Lines so the views
    // stay valid.
    Lines finish() {
        Lines out;
        out.keep_alive(text_);
        out.reserve(ends_.size());
        const char* base = text_->data();
        std::size_t start = 0;
        for (std::size_t end : ends_) {
            out.push_back(std::string_view(base + start, end - start));
            start = end;
        }
        return out;
    }

private:
    std::shared_ptr<std::string> text_;
    // Offset just past each recorded line, in output order.
    std::vector<std::size_t> ends_;
    // How far the text has been accounted for in ends_.
    std::size_t marked_ = 0;
};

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
    // Without `count`, the number written is the number of ids; with no source line, the seconds
    // come from dt.
    append_epoch_lines(out, dt, flag, sat_ids, clock_offset, count.value_or(static_cast<int>(sat_ids.size())));
    return out;
}

std::string _format_v2_obs_lines(std::span<const std::string_view> slot_values) {
    std::string out;
    append_obs_lines(out, slot_values, [] {});
    return out;
}

Lines convert_data_v3_to_v2(const Lines& data_lines, const DowngradePlan& plan, std::int64_t* dropped_epochs,
                            TextRecycler* recycler) {
    // Per system letter: for each output code, the index of its field in the record, or -1.
    std::array<std::vector<int>, 128> slot_index;
    // Tables indexed by the system letter masked to 7 bits; a letter with no plan entry leaves
    // has_entry false, so its records get all-empty slots and come out as empty lines.
    std::array<std::size_t, 128> n_fields{};
    std::array<bool, 128> has_entry{};
    for (const auto& sys : plan.systems) {
        auto l = static_cast<unsigned char>(sys.letter) & 0x7F;
        has_entry[l] = true;
        n_fields[l] = sys.codes.size();
        // For each RINEX 2 code in plan order, the position of that code among this system's
        // fields, so slot c of every record lines up with v2_codes[c].
        for (const auto& code : plan.v2_codes) slot_index[l].push_back(sys.index_of(code));
    }
    const std::size_t n_codes = plan.v2_codes.size();

    // The converted text is about as long as the source or shorter (fields dropped, RINEX 2 lines trimmed).
    std::size_t source_bytes = 0;
    for (std::string_view line : data_lines) source_bytes += line.size();
    LineTextBuilder out(source_bytes + source_bytes / 8, recycler);
    std::string& text = out.text();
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
        // An epoch line whose flag cannot be read is taken as flag 0.
        int flag = fn ? fn->flag : 0;
        auto dt = parse_epoch_header_v3v4(epoch);
        if (is_observation_flag(flag)) {
            if (!dt)
                throw std::invalid_argument("Ligne d'époque illisible : " + std::string(without_line_end(epoch)));
            ids.clear();
            rec_lines.clear();
            for (std::size_t k = i + 1; k < j; ++k) {
                std::string_view rec = without_line_end(data_lines[k]);
                if (is_blank(rec)) continue;
                // The id is the record's first three characters, or fewer if the record is
                // shorter.
                ids.push_back(rec.substr(0, 3));
                rec_lines.push_back(k);
            }
            if (ids.empty()) {  // emptied by the reduction to the kept systems: no epoch line without data
                if (dropped_epochs) ++*dropped_epochs;
                i = j;
                continue;
            }
            // The count written is the number of non-blank records, not the count in the source
            // epoch line.
            append_epoch_lines(text, dt, flag, ids, clock_offset_v3(epoch), static_cast<int>(ids.size()), epoch);
            out.end_formatted_lines();
            for (std::size_t r : rec_lines) {
                std::string_view rec = without_line_end(data_lines[r]);
                auto l = static_cast<unsigned char>(rec[0]) & 0x7F;
                for (std::size_t c = 0; c < n_codes; ++c) {
                    // A code the system lacks (-1) or an index past the system's field count gives
                    // an empty slot.
                    int idx = has_entry[l] ? slot_index[l][c] : -1;
                    slots[c] = (idx >= 0 && static_cast<std::size_t>(idx) < n_fields[l]) ? field_of(rec, static_cast<std::size_t>(idx))
                                                                                     : std::string_view{};
                }
                append_obs_lines(text, slots, [&] { out.line_ended(); });
            }
        } else {
            // An event keeps every line of its block, blank ones included, and the count written
            // is that number of lines; an empty dt gives blank date columns.
            append_epoch_lines(text, dt, flag, {}, std::nullopt, static_cast<int>(j - i - 1), epoch);
            out.end_formatted_lines();
            // Copied with their own line ends, unlike the formatted lines, which end in \n.
            for (std::size_t k = i + 1; k < j; ++k) out.copy_line(data_lines[k]);
        }
        i = j;
    }
    return out.finish();
}

}  // namespace kelvora::engine
