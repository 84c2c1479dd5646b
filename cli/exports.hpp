// Position exports of a command-line run: KML/KMZ placemarks (GRS80) and one-line coordinate text files
// in degrees-minutes-seconds or decimal degrees (WGS84 or GRS80), written after the RINEX output.
//
// The refusals that depend only on the command and the source (no position, a position the plausibility
// check rejects, a double quote inside a placemark name) are made by check_exports before the RINEX
// output is written, so a refused command writes nothing.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.hpp"

namespace kelvora::cli {

using Xyz = std::array<double, 3>;

// The message of the first error result of the position plausibility check for a position (already
// translated), or nothing when the position passes.
using PositionErrorCheck = std::function<std::optional<std::string>(const Xyz&)>;

// Refuses the exports of `c` when they cannot be made. Does nothing when no export is asked.
void check_exports(const CliCommand& c, const std::optional<Xyz>& effective_xyz,
                   const PositionErrorCheck& position_error);

// Writes the placemark files, then the coordinate text files, each group in command-line order, and
// appends one report line per file. `check_exports` must have passed.
void write_exports(const CliCommand& c, const Xyz& xyz, const std::string& effective_marker,
                   std::vector<std::string>& log_lines);

}  // namespace kelvora::cli
