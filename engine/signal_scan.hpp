// The body signal scan: for every signal, the number of observation epochs in which at least one
// satellite carries a value for it, and the number of observation epochs read. The header only declares
// the codes a file may hold; the scan tells which of them have data and how often.
//
// One linear pass over the data lines, reading every epoch, allocating nothing per line: a worker can run
// it on the shared lines of a loaded file. A signal already seen in an epoch is not looked at again in that
// epoch, so most records cost a few comparisons.
//
// Keys: for RINEX 3/4 (version 3.0 and up) the first character of the record line and the observation
// code as listed in the obs-type map; for RINEX 2 the satellite's system letter (blank: G) and the
// RINEX 3 signal that RINEX2_TO_V3 gives for the RINEX 2 code. A value is present when its first 14
// characters (the F14.3 part of the 16-column field; the loss-of-lock and strength digits never count),
// trimmed, read as a number; 0.000 is a value; "nan" and "inf" read as numbers. Event blocks (flag 2 or
// more) are passed over with their special records and never counted.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/signal_key.hpp"

namespace kelvora::engine {

// Observation codes in header order, per system letter (RINEX 3/4), or under the single key "*" holding
// the "# / TYPES OF OBSERV" codes (RINEX 2). A code's position is the position of its field in a record.
using ObsTypeMap = std::map<std::string, std::vector<std::string>>;

// One RINEX 3 signal that a RINEX 2 code may stand for.
struct SystemSignal {
    char system;
    std::string_view signal;  // named by its carrier-phase code, whatever the observation type
};

// A RINEX 2 observation code and the signals a value under it stands for, at most one per system.
struct Rinex2Mapping {
    std::string_view code;
    std::array<SystemSignal, 6> pairs;
    std::size_t count;
    std::span<const SystemSignal> signals() const noexcept { return {pairs.data(), count}; }
};

// The 26 RINEX 2 codes that stand for RINEX 3 signals, in their stored order.
extern const std::array<Rinex2Mapping, 26> RINEX2_TO_V3;

// The signals of a RINEX 2 code; empty for a code not in the table.
std::span<const SystemSignal> rinex2_to_v3(std::string_view code) noexcept;

struct SignalCounts {
    std::map<SignalKey, std::int64_t> counts;  // only signals counted at least once
    std::int64_t total_epochs = 0;             // observation epochs read (flag 0 or 1)
    bool operator==(const SignalCounts&) const = default;
};

// The scan. RINEX 2 without a "*" entry, or with an empty one, gives nothing without reading the body.
SignalCounts detect_signals_from_body(std::span<const std::string_view> data_lines, double version,
                                      const ObsTypeMap& obs_type_map);

// What the signal panel needs from one load, from a single pass over the body: the signal counts and,
// for a RINEX 2 body, the constellations of its epoch lines (as detect_constellations_v2 finds them).
// Compute it once per loaded file and reuse it (engine/signal_presence.hpp).
struct BodySignalScan {
    SignalCounts signals;
    std::set<char> constellations_v2;  // RINEX 2 only, and only when the obs-type map has codes
    bool body_empty = true;            // the body holds no line at all
};

BodySignalScan scan_body_signals(std::span<const std::string_view> data_lines, double version,
                                 const ObsTypeMap& obs_type_map);

}  // namespace kelvora::engine
