// The source file of a command-line run, read once and whole, and the checks that need its content: the
// conversion target against the source version, then the requested values against the file (native
// interval, whole-day bounds, fractions of a second, antenna type and height, antenna offsets, MARKER
// TYPE on RINEX 2, TIME OF FIRST/LAST OBS taken from the data, a window outside the file, epochs whose
// satellite count does not match their records).
#pragma once
#include <optional>

#include "cli/command.hpp"
#include "engine/header_values.hpp"
#include "engine/rinex_file.hpp"

namespace kelvora::cli {

struct CliSource {
    engine::RinexFile file;     // text, header and data lines, version, line ending
    engine::HeaderValues orig;  // the source's header values
};

// Reads `c.in_path`. Any failure of reading, version detection or header split is refused as
// "Lecture RINEX impossible : " + reason. The header values are read outside that guard.
CliSource read_cli_source(const CliCommand& c);

// The target of --rnx/--rnxx rounded to two decimals (the value tested, converted to and reported).
std::optional<double> rounded_target(const std::optional<double>& target);

// Refuses a target (already rounded) that is not strictly below the source version or not accepted.
void check_conversion_target(const CliCommand& c, double source_version);

// The antenna offset triple to write (height, east, north) when the command asks for an offset, the
// file's values (`orig`) filling the axes not given.
std::optional<engine::Triple> antenna_offsets(const CliEdits& cfg, const engine::HeaderValues& orig);

// The checks against the file, in their order. May set c.cfg.time_first / time_last (whole-day bounds
// resolved, --tfo+/--tlo+); prints its warnings at once. Returns the antenna offset triple to write
// (height, east, north) when an offset was requested, the file's values filling the axes not given.
std::optional<engine::Triple> check_against_file(CliCommand& c, const CliSource& src);

}  // namespace kelvora::cli
