// Removal of chosen satellites or whole constellations from a body, and the RINEX 2 record length that
// the removal needs from the header.
//
// RINEX 3/4: an observation epoch (flag 0 or 1) runs to the next ">" line; its record lines whose id (or
// first character, for constellations) is selected are dropped, and the epoch line gets the number of
// lines kept in columns 33-35 (an epoch keeping none stays with the count 0). Event blocks are copied
// whole up to the next ">" line.
//
// RINEX 2: an event is copied with exactly its next n lines. An observation epoch pairs the n fields of
// its satellite list with the n records of R lines that follow; the selected satellites go with their
// records, and the epoch is rebuilt: columns 1-29 of the epoch line, the kept count in columns 30-32, up
// to twelve kept fields padded to column 68, the line's own text from column 69 (its clock offset), then
// continuation lines of 32 blanks and twelve fields each, then the kept records. Every observation epoch
// is rebuilt this way, even when nothing is removed from it. An epoch keeping no satellite, or cut short
// by the end of the body inside its list, is left out whole.
//
// Lines that no epoch reader accepts are copied where they stand. Nothing is ever thrown for content.
// Results share the storage of the input; rebuilt epoch lines live in the result's arena.
#pragma once
#include <span>
#include <string_view>

#include "engine/lines.hpp"
#include "engine/satellite_ids.hpp"

namespace kelvora::engine {

// Lines of one satellite's record in a RINEX 2 body: the number of observation types divided by five,
// rounded up, at least 1.
int rinex2_record_length(int observation_types) noexcept;
// The same from the header: the count (columns 1-6) of its first "# / TYPES OF OBSERV" line; 1 when the
// header has none or its count does not read.
int rinex2_record_length(std::span<const std::string_view> header_lines) noexcept;

// `record_length` is used for RINEX 2 bodies only (see rinex2_record_length).
Lines filter_data_by_satellite(const Lines& data_lines, double version, const SatSelection& disabled_sats,
                               int record_length = 1);
Lines filter_data_by_constellation(const Lines& data_lines, double version, const SystemSelection& disabled_sys,
                                   int record_length = 1);

}  // namespace kelvora::engine
