// Satellite census of a body: per system letter, each satellite id seen in observation epochs (flag 0
// or 1) and the number of such epochs in which it was seen. Event blocks never contribute.
//
// RINEX 3/4: the ids of the record lines of an epoch (up to the next ">" line, whatever the count says),
// each counted once per epoch; a record line whose trimmed first three characters do not begin with a
// letter counts nothing. RINEX 2: the n fields of the satellite list (fields beyond the end of their
// line and blank fields are passed over), each listing counted, an id listed twice counting twice.
// Only what was seen is held.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kelvora::engine {

// system letter -> satellite id -> epoch count (at least 1).
using SatCounts = std::map<char, std::map<std::string, std::int64_t>>;

SatCounts collect_satellites_by_constellation(std::span<const std::string_view> data_lines, double version);

}  // namespace kelvora::engine
