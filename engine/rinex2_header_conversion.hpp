// Header of a RINEX 3/4 file rebuilt for RINEX 2.10/2.11: the version line rewritten, the per-system
// observation type lists replaced, in place of the first one, by one "# / TYPES OF OBSERV" list, and the
// lines without a RINEX 2 counterpart dropped. Every other line passes through unchanged.
//
// "PRN / # OF OBS" and "# OF SATELLITES" are dropped as well: their counts follow the source's types and
// systems, which the conversion changes, so carried over they would contradict the new header.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.hpp"

namespace kelvora::engine {

// Labels without a RINEX 2 counterpart.
inline constexpr std::string_view V2_UNSUPPORTED_LABELS[] = {
    "SYS / # / OBS TYPES", "SYS / SCALE FACTOR",   "SYS / PHASE SHIFT",   "SYS / DCBS APPLIED",
    "SYS / PCVS APPLIED",  "GLONASS SLOT / FRQ #", "GLONASS COD/PHS/BIS", "MARKER TYPE",
};
// Labels that exist only from RINEX 4.00 on.
inline constexpr std::string_view V4_ONLY_HEADER_LABELS[] = {"STATION INFORMATION", "DOI", "LICENSE OF USE"};
// Counts tied to the source's observation types and systems, dropped by a conversion to RINEX 2.
inline constexpr std::string_view V2_STALE_COUNT_LABELS[] = {"PRN / # OF OBS", "# OF SATELLITES"};

bool is_v4_only_label(std::string_view label) noexcept;

// A "RINEX VERSION / TYPE" line for `target_version` and the system letter (G: GPS, R: GLONASS, M: MIXED;
// another letter stands for itself). `raw` is the line it replaces; it is not read.
std::string _rewrite_version_line_v2(std::string_view raw, double target_version, std::string_view sys_letter);

// The "# / TYPES OF OBSERV" lines of `v2_codes`: nine codes a line, the count on the first.
std::vector<std::string> _rinex2_obs_types_lines(std::span<const std::string> v2_codes);

// The RINEX 2 header. `kept_sys` holds at least one letter (throws std::invalid_argument otherwise).
Lines downgrade_header_to_v2(const Lines& header_lines, std::span<const std::string> v2_codes, std::string_view kept_sys,
                             double target_version);

}  // namespace kelvora::engine
