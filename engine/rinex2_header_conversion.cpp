/*
 * Rebuilds a RINEX 3/4 header for RINEX 2 in one pass over its lines: the version line is replaced
 * by _rewrite_version_line_v2, the _rinex2_obs_types_lines list goes where the first SYS / # / OBS
 * TYPES line stood, lines whose labels are in the three tables are dropped, and the rest pass
 * through as views of the source text.
 */
#include "engine/rinex2_header_conversion.hpp"

#include <algorithm>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/header_format.hpp"

namespace kelvora::engine {

namespace {

template <std::size_t N>
bool in_table(const std::string_view (&table)[N], std::string_view label) noexcept {
    return std::find(std::begin(table), std::end(table), label) != std::end(table);
}

std::string cut60(std::string s) {
    if (s.size() > 60) s.resize(60);
    return s;
}

}  // namespace

bool is_v4_only_label(std::string_view label) noexcept { return in_table(V4_ONLY_HEADER_LABELS, label); }

std::string _rewrite_version_line_v2(std::string_view /*raw*/, double target_version, std::string_view sys_letter) {
    std::string name;
    if (sys_letter == "G") name = "GPS";
    else if (sys_letter == "R") name = "GLONASS";
    else if (sys_letter == "M") name = "MIXED";
    else name = std::string(sys_letter);
    // Version right-aligned in 9 columns with two decimals (2.11 gives "     2.11"), 11 blanks,
    // "OBSERVATION DATA" in 20, then the letter at column 41 and its name, e.g. "M (MIXED)"; an
    // empty letter leaves a blank there. The value is cut to 60 before _fmt60 adds the label.
    std::string value = rjust(format_fixed(target_version, 2), 9) + std::string(11, ' ') + ljust("OBSERVATION DATA", 20) +
                        (sys_letter.empty() ? std::string(" ") : std::string(sys_letter)) + " (" + name + ")";
    return _fmt60(cut60(std::move(value)), "RINEX VERSION / TYPE");
}

std::vector<std::string> _rinex2_obs_types_lines(std::span<const std::string> v2_codes) {
    std::vector<std::string> out;
    std::size_t n = v2_codes.size();
    std::size_t i = 0;
    // The do/while writes at least one line, so no codes give a single line with count 0. The
    // 6-wide count plus nine 6-wide codes fill 60 columns; 11 codes give 9 on the first line and 2
    // on the second.
    do {
        std::string value = out.empty() ? rjust(std::to_string(n), 6) : std::string(6, ' ');
        for (std::size_t k = 0; k < 9 && i < n; ++k, ++i) value += rjust(v2_codes[i], 6);
        out.push_back(_fmt60(cut60(std::move(value)), "# / TYPES OF OBSERV"));
    } while (i < n);
    return out;
}

Lines downgrade_header_to_v2(const Lines& header_lines, std::span<const std::string> v2_codes, std::string_view kept_sys,
                             double target_version) {
    if (kept_sys.empty()) throw std::invalid_argument("no kept system for the RINEX 2 header");
    // More than one kept system makes the file mixed (M).
    std::string letter = kept_sys.size() > 1 ? "M" : std::string(kept_sys);
    Lines out;
    // Shares the source storage, so the lines passed through stay valid as views into it.
    out.share_storage_of(header_lines);
    bool types_written = false;
    for (std::string_view line : header_lines) {
        std::string_view label = header_label(line);
        if (label == "RINEX VERSION / TYPE") {
            out.push_new(_rewrite_version_line_v2(line, target_version, letter));
        } else if (label == "SYS / # / OBS TYPES") {
            // Every later SYS / # / OBS TYPES line, continuation lines included, is dropped; a
            // header without such a line gets no types list at all.
            if (!types_written) {
                for (const auto& l : _rinex2_obs_types_lines(v2_codes)) out.push_new(l);
                types_written = true;
            }
        } else if (in_table(V2_UNSUPPORTED_LABELS, label) || is_v4_only_label(label) ||
                   in_table(V2_STALE_COUNT_LABELS, label)) {
            continue;
        } else {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace kelvora::engine
