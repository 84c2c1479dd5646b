// Conversion of an observation file in memory to a strictly lower RINEX version.
//
// Between versions of one layout (4.0x to a lower 4.0x or 3.0x, 3.xx to a lower 3.0x) only the header is
// tidied: the version line rewritten and the labels the target does not know dropped. From 2.11 to 2.10
// the observation types and satellite systems that RINEX 2.11 added (C2, the bands 5 to 8, Galileo) are
// removed as well, from the header and the records, epochs left empty dropped, one warning per removed
// code or system. From 3.xx/4.xx to 2.10/2.11 the file is reduced to GPS and GLONASS and rewritten in the
// RINEX 2 layout through the conversion plan (engine/downgrade_plan.hpp); epochs the reduction empties
// are dropped and the header's times and epoch count then follow what is kept. Refusals are std::invalid_argument whose
// message (French, untranslated) is shown to the user unchanged; warnings are French texts too.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.hpp"

namespace kelvora::engine {

// Accepted targets: 2.10, 2.11, 3.00-3.05, 4.00-4.02.
inline constexpr double RNX_VALID_TARGETS[] = {2.10, 2.11, 3.00, 3.01, 3.02, 3.03, 3.04, 3.05, 4.00, 4.01, 4.02};

// True when `target` rounded to two decimals (half to even on its exact value) is an accepted target.
bool is_valid_rnx_target(double target);
// "2.10, 2.11, 3.00, ..., 4.02".
std::string rnx_valid_targets_text();

struct DowngradeResult {
    Lines header;
    Lines data;
    std::vector<std::string> warnings;
};

// `channel_priority` ranks competing codes in a conversion to RINEX 2 (best first).
DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version, std::string_view channel_priority);
// The same with the channel priority read afresh from the settings file.
DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version);

}  // namespace kelvora::engine
