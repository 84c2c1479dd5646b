// Removal of the observation epochs that an earlier filter (constellation, satellite or implausible-record
// removal) left without records: an epoch line followed by nothing but blank lines up to the next epoch
// goes, with those blank lines.
//
// Epoch lines here are the dated ones only (the layout's time reader accepts them); an undated ">" marker
// or an undated RINEX 2 event line is content of the block before it, like records, special records and
// satellite list continuations. Only observation epochs (flag 0 or 1) can be dropped: an event epoch
// carries its meaning in its line alone (an external event or a flag 5 mark with no special record) and
// always stays. Lines before the first epoch line are kept.
#pragma once
#include "engine/lines.hpp"

namespace kelvora::engine {

// The kept lines, unchanged and in order, sharing the storage of `data_lines`.
Lines _drop_empty_epochs(const Lines& data_lines, double version);

}  // namespace kelvora::engine
