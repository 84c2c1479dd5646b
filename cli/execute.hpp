// Execution of a checked command: everything that follows the parsing and the cross-checks of a
// command-line run (destinations, reading and checking the source, the editing pipeline, conversion,
// writing, exports). Returns the report lines that run_cli prints when the run succeeds.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"

namespace kelvora::cli {

// Runs the command that parse_cli_tokens and cli_cross_checks produced. Refusals raise CliError; warnings
// are printed at once with cli_warn; report lines are returned in the order they arose.
std::vector<std::string> execute_cli_command(CliCommand& c);

// Prints a warning of the run on standard error: "Avertissement [" + in_path + "] : " + text.
void cli_warn(const CliCommand& c, std::string_view text);

}  // namespace kelvora::cli
