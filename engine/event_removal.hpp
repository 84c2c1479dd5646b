// Removal of event epochs (flag 2 or more: antenna moving, new site, header information, external event,
// cycle slips), each with its whole block, to make a static file of a kinematic recording. Observation
// epochs (flags 0 and 1) and their lines stay untouched.
//
// A block runs from its head line to the next head line, whatever count the head declares. Heads:
// RINEX 3/4, every line beginning with ">" (with or without a date; a blank or unreadable flag is 0);
// RINEX 2, every dated epoch line and every undated event line (engine/rinex2_event_line.hpp), so that
// an event written without a date goes with its special records. Lines before the first head are kept.
#pragma once
#include <cstddef>

#include "engine/lines.hpp"

namespace kelvora::engine {

// The kept lines, unchanged and in order, sharing the storage of `data_lines`.
Lines to_static_file(const Lines& data_lines, double version);

// The number of event blocks (kinematic markers and other events) that to_static_file would drop:
// RINEX 3/4 event epochs; RINEX 2 dated event epochs and undated event lines.
std::size_t count_event_blocks(const Lines& data_lines, double version);

}  // namespace kelvora::engine
