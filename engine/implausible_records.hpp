// Removal of observation records whose pseudoranges are all implausible, an optional cleaning step of a
// save (the emptied epochs are removed afterwards, engine/empty_epochs.hpp).
//
// RINEX 3/4: a record of system s is judged on its pseudorange fields (the codes of s beginning with "C"):
// each 14-column value that reads as a number counts as present, and is bad when negative or outside the
// range of s (engine/pr_bounds.hpp). The record goes when it has at least one present pseudorange and all
// of them are bad; a record without any (blank fields, no "C" code, a system the map does not list) stays.
// A field cut short by the end of its line counts as blank; "nan" is present and plausible, "inf" bad.
// Event blocks (a ">" line with a flag other than 0 and 1, up to the next ">" line) are copied unexamined;
// lines before the first ">" line are judged as records. When records of an observation epoch go, its
// satellite count (columns 33-35) is rewritten to the number of lines kept in the epoch, right-aligned,
// the rest of the line unchanged, as the satellite removal does; an epoch that loses nothing is not
// touched.
//
// RINEX 2 bodies come back unchanged.
#pragma once
#include "engine/lines.hpp"
#include "engine/signal_scan.hpp"

namespace kelvora::engine {

// The kept lines in order; unchanged lines share the storage of `data_lines`, rewritten epoch lines live
// in the result's arena.
Lines filter_aberrant_lines(const Lines& data_lines, double version, const ObsTypeMap& obs_type_map);

}  // namespace kelvora::engine
