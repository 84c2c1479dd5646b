// The rules of a command line that involve more than one switch, applied once every token has been read
// and before any file is read: stray quotes in paths, the imposed order of --int/--tfo/--tlo/--tfo+/--tlo+,
// the required --in, the exclusive pairs, a destination named once, and an existing source file.
#pragma once
#include "cli/command.hpp"

namespace kelvora::cli {

// Checks the command in the fixed rule order (the first failing rule raises CliError), then settles the
// conversion request (rnx_target_version, rnx_force) and moves the optional name of --rnx / --rnxx into
// out_path / outx_path.
void cli_cross_checks(CliCommand& c);

}  // namespace kelvora::cli
