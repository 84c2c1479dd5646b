// The plan of a conversion from RINEX 3/4 down to RINEX 2.10/2.11, settled from the header alone: which
// systems survive (GPS and GLONASS), which RINEX 2 observation codes the output carries and in which
// order, and which RINEX 3/4 field of each system fills each RINEX 2 slot.
//
// Mapping of one code (type, band, channel letter): bands 1, 2 and 5 only; "C" with a precise-code channel
// (P W Y M N) gives "P1"/"P2" (nothing on band 5), any other "C" gives "C<band>"; "L", "D", "S" give the
// type and band whatever the channel. Where several codes of one system map to the same RINEX 2 slot,
// the channel priority (a text of channel letters, best first) ranks them; a letter missing from it
// ranks 999; ties keep the declared order.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::engine {

// Systems a conversion to RINEX 2 keeps: GPS and GLONASS.
inline constexpr std::string_view V2_KEPT_SYSTEMS = "GR";

// The blocking message of a header without GPS or GLONASS observation types.
inline constexpr std::string_view V2_NO_GPS_GLONASS_MESSAGE =
    "Ce fichier ne comprend pas d'enregistrement GPS ni GLONASS et ne peut pas être converti.";

// The RINEX 2 code of a RINEX 3/4 observation code, or nothing when RINEX 2 has no equivalent.
std::optional<std::string> _v3_obs_code_to_v2(std::string_view code);

// The members of `codes` that have a canonical position, in the order
// C1 P1 L1 D1 S1 C2 P2 L2 D2 S2 C5 P5 L5 D5 S5.
std::vector<std::string> _v2_canonical_order(std::span<const std::string> codes);

struct DowngradePlan {
    // One kept system: its declared codes as written (repetitions kept) and, per RINEX 2 code it can
    // fill, the index of the chosen code in `codes` (in the order the RINEX 2 codes first arise).
    struct System {
        char letter = 0;
        std::vector<std::string> codes;
        std::vector<std::pair<std::string, int>> v2_to_v3idx;
        // The index mapped to `v2_code`, or -1.
        int index_of(std::string_view v2_code) const noexcept;
    };
    std::vector<std::string> v2_codes;  // output codes, canonical order
    std::vector<System> systems;        // sys_v3_lists / sys_v2_to_v3idx, in order of first appearance
    std::vector<std::string> warnings;  // French texts, untranslated
    bool refused = false;               // no kept system declares observation types

    const System* system(char letter) const noexcept;
};

// The plan from the header lines of a RINEX 3/4 file. `keep_sys` holds the kept system letters;
// `channel_priority` the ranking letters, best first.
DowngradePlan _build_v2_downgrade_plan(std::span<const std::string_view> header_lines,
                                       std::string_view channel_priority, std::string_view keep_sys = V2_KEPT_SYSTEMS);

}  // namespace kelvora::engine
