// Epochs whose satellite count does not match the records that follow them: a truncated epoch (the file
// cut inside it) or one whose count was written wrong. The filters keep such an epoch as it is and a
// removal rewrites its count, which would hide the damage, so the command line names them first.
//
// RINEX 3/4: an observation epoch's records are the non-blank lines up to the next ">" line; their number
// is compared with the count of columns 33-35. RINEX 2: an observation epoch's satellite list and its
// n records of R lines are expected after its epoch line; the records present are those before the end
// of the body or before the next line that reads as an epoch line (blank columns 4, 7, 10 and 13, a valid
// date), a partial record counting as present. Event epochs are not judged.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"

namespace kelvora::engine {

struct InconsistentEpoch {
    std::optional<DateTime> time;  // the epoch's time (empty when its date does not read)
    std::int64_t declared = 0;     // satellites its epoch line announces
    std::int64_t present = 0;      // records that follow it
};

// Every inconsistent observation epoch, in body order. `record_length` (lines of one satellite's record)
// is used for RINEX 2 bodies only.
std::vector<InconsistentEpoch> find_inconsistent_epochs(std::span<const std::string_view> data_lines, double version,
                                                        int record_length);

}  // namespace kelvora::engine
