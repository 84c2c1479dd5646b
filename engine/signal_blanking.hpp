// Blanking of disabled signals in an observation body: the 16-column field of each disabled observation
// (value, loss-of-lock and strength digits) becomes blanks, so that no epoch, record or other value moves.
//
// RINEX 3/4: in a record of system s (its first character), field k is blanked when (s, k-th code of s)
// is disabled. Every record of a system that has codes is written back without its trailing carriage
// returns and line feeds, padded to the end of its last blanked field, then "\r\n" when it ended so and
// "\n" otherwise. Event blocks (an epoch line with a flag other than 0 and 1, up to the next ">" line)
// are copied as they are.
//
// RINEX 2: a column stands for the RINEX 3 signals that RINEX2_TO_V3 lists for its code; it is blanked in
// the record of a satellite whose system (from the epoch's satellite list, a blank letter being GPS) has
// one of those signals disabled, and only there: disabling GLONASS L2P leaves the GPS L2 column alone.
// Once any column can be blanked, every satellite record (max(1, ceil(n_obs / 5)) lines) is written back
// line by line cut to 80 columns, trailing white space removed, with "\r\n" or "\n" as above. Epoch lines,
// satellite list continuations and event blocks (dated or undated, see engine/rinex2_event_line.hpp: the
// event line and its declared special records) are copied as they are.
//
// Lines that need no change stay views into the source; rewritten lines live in storage the result owns
// (engine/bulk_line_storage.hpp).
#pragma once
#include <set>

#include "engine/lines.hpp"
#include "engine/signal_key.hpp"
#include "engine/signal_scan.hpp"

namespace kelvora::engine {

// With no disabled signal, an empty obs-type map, or (RINEX 2) no column to blank, the body comes back
// as it is.
Lines filter_data_by_signals(const Lines& data_lines, double version, const std::set<SignalKey>& disabled_sigs,
                             const ObsTypeMap& obs_type_map);

}  // namespace kelvora::engine
