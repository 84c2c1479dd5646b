/*
 * Rebuilds a body without the selected satellites or systems. Both public filters hand two
 * predicates to remove_records, which walks the epoch blocks. Event blocks are copied. RINEX 3/4
 * epochs keep their unselected record lines and get a rewritten count. RINEX 2 epochs get a
 * satellite list rebuilt from the kept fields, followed by the kept satellites' records. Output
 * lines are views sharing the input's storage, except rebuilt epoch lines, which are written into
 * the result's arena.
 */
#include "engine/satellite_removal.hpp"

#include <fmt/format.h>


#include <vector>

#include "base/text.hpp"
#include "engine/epoch_walker.hpp"
#include "engine/fields.hpp"
#include "engine/header_format.hpp"

namespace kelvora::engine {

namespace {

std::string_view without_line_end(std::string_view line) noexcept {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// A kept RINEX 2 field as written back: its text up to the line end, filled with blanks to three.
void append_field(std::string& list, std::string_view raw) {
    std::size_t n = 0;
    while (n < raw.size() && raw[n] != '\n' && raw[n] != '\r') ++n;
    // Only the text before the first line-end character is kept, so a field cut by the line end,
    // such as "G0\n", is written back as "G0 ".
    list.append(raw.data(), n);
    list.append(3 - n, ' ');
}

// The rebuilt epoch line and continuation lines of a RINEX 2 epoch keeping `m` satellites whose fields
// are `list` (three characters each).
void push_v2_epoch_lines(Lines& out, std::string_view epoch_line, std::size_t m, std::string_view list,
                         std::string& scratch) {
    scratch.clear();
    std::string_view text = without_line_end(epoch_line);
    scratch.append(text.substr(0, std::min<std::size_t>(text.size(), 29)));
    // Columns 1-29 are copied and padded with blanks when the line is shorter, so the count always
    // lands in columns 30-32.
    scratch.resize(29, ' ');
    // Right-aligned in three columns: 5 kept satellites give "  5".
    fmt::format_to(std::back_inserter(scratch), "{:3d}", m);
    // The epoch line carries at most twelve fields (36 characters), padded so that the copied tail
    // starts at column 69.
    std::string_view first = list.substr(0, std::min<std::size_t>(list.size(), 36));
    scratch.append(first);
    scratch.append(36 - first.size(), ' ');
    // The line's text from column 69 on is kept, its line end included; a line of 68 characters or
    // fewer gets only "\n".
    if (epoch_line.size() > 68) scratch.append(epoch_line.substr(68));
    else scratch.push_back('\n');
    out.push_new(scratch);
    // Each further group of twelve fields goes on its own continuation line of 32 blanks: 15 kept
    // fields give one continuation line holding the last three.
    for (std::size_t offset = 36; offset < list.size(); offset += 36) {
        scratch.assign(32, ' ');
        std::string_view part = list.substr(offset, 36);
        scratch.append(part);
        scratch.append(36 - part.size(), ' ');
        scratch.push_back('\n');
        out.push_new(scratch);
    }
}

// The shared walk of both removals: `drop_record(line)` for a RINEX 3/4 record line, `drop_field(raw)` for
// a RINEX 2 satellite field.
template <class DropRecord, class DropField>
Lines remove_records(const Lines& data_lines, double version, int record_length, DropRecord drop_record,
                     DropField drop_field) {
    const auto lines = data_lines.views();
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(lines.size());
    // A record length of zero or less is read as 1.
    const int R = record_length > 0 ? record_length : 1;
    EpochWalker walk(lines, {version, EpochGrouping::by_layout, R});
    EpochBlock b;
    std::string list, scratch;
    std::vector<std::size_t> kept;  // RINEX 2: list positions of the kept satellites
    while (walk.next(b)) {
        if (b.kind != EpochBlock::Kind::observation) {
            out.append(lines.subspan(b.first, b.end - b.first));
            continue;
        }
        if (version >= 3.0) {
            std::size_t epoch_at = out.size();
            // The count is known only after the records are filtered, so the epoch line's slot is
            // reserved here and replaced afterwards.
            out.push_back(lines[b.first]);  // placeholder for the rewritten epoch line
            std::size_t n_kept = 0;
            for (std::size_t j = b.first + 1; j < b.end; ++j) {
                if (drop_record(lines[j])) continue;
                out.push_back(lines[j]);
                ++n_kept;
            }
            out.set(epoch_at, rewrite_v3_epoch_count(out.arena(), lines[b.first], n_kept));
            continue;
        }
        if (!b.list_complete) continue;  // cut off inside its list: no record can follow
        // The number of R-line records actually present after the list, rounded up: with R=2 and
        // five lines after the list, groups is (5+1)/2 = 3, so only list positions 0-2 can be
        // kept, however many the list names.
        const std::size_t groups = (b.end - b.list_end + static_cast<std::size_t>(R) - 1) / static_cast<std::size_t>(R);
        list.clear();
        kept.clear();
        std::size_t pos = 0;
        for_each_v2_field(lines, b, [&](std::string_view raw) {
            // pos advances for every field, kept or not, so kept holds each satellite's list
            // position, and that position locates its record.
            if (pos < groups && !drop_field(raw)) {
                append_field(list, raw);
                kept.push_back(pos);
            }
            ++pos;
        });
        // An epoch with no kept satellite writes nothing, neither its epoch line nor any record.
        if (kept.empty()) continue;
        push_v2_epoch_lines(out, lines[b.first], kept.size(), list, scratch);
        for (std::size_t k : kept) {
            // Record k starts k*R lines after the list; b.end may cut the last one short.
            std::size_t from = b.list_end + k * static_cast<std::size_t>(R);
            std::size_t to = std::min(from + static_cast<std::size_t>(R), b.end);
            out.append(lines.subspan(from, to - from));
        }
    }
    return out;
}

}  // namespace

int rinex2_record_length(int observation_types) noexcept {
    if (observation_types <= 5) return 1;
    // Five observations fit on a record line: 7 types give (7+4)/5 = 2 lines.
    return (observation_types + 4) / 5;
}

int rinex2_record_length(std::span<const std::string_view> header_lines) noexcept {
    for (std::string_view line : header_lines) {
        if (header_label(line) != "# / TYPES OF OBSERV") continue;
        auto n = read_int_field(col(line, 1, 6));
        // Counts above a million are treated as unreadable, which keeps the int cast and the +4
        // within range.
        if (!n || *n > 1'000'000) return 1;
        return rinex2_record_length(static_cast<int>(*n));
    }
    return 1;
}

Lines filter_data_by_satellite(const Lines& data_lines, double version, const SatSelection& disabled_sats,
                               int record_length) {
    // With nothing selected the walk is skipped, so RINEX 2 epochs are not rebuilt either.
    if (disabled_sats.empty()) return derive_lines(data_lines);
    return remove_records(
        data_lines, version, record_length,
        [&](std::string_view line) {
            auto id = v3_record_id(line);
            return id && disabled_sats.contains(*id);
        },
        [&](std::string_view raw) {
            auto id = v2_field_id(raw);
            return id && disabled_sats.contains(*id);
        });
}

Lines filter_data_by_constellation(const Lines& data_lines, double version, const SystemSelection& disabled_sys,
                                   int record_length) {
    if (disabled_sys.empty()) return derive_lines(data_lines);
    return remove_records(
        data_lines, version, record_length,
        [&](std::string_view line) { return !line.empty() && disabled_sys.contains(line[0]); },
        [&](std::string_view raw) { return disabled_sys.contains(v2_field_system(raw)); });
}

}  // namespace kelvora::engine
